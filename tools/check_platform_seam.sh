#!/usr/bin/env bash
# Fails when code outside platform/ includes a header that belongs to the
# platform layer (SDL, iconv, FreeType, fontconfig, curl, POSIX files and
# sockets). Everything above platform/ reaches these through platform/.
set -euo pipefail
root=${1:-.}
cd "$root"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2?/|SDL\.h|iconv\.h|ft2build\.h|freetype/|fontconfig/|curl/|unistd\.h|fcntl\.h|dirent\.h|sys/|netinet/|arpa/|netdb\.h|pthread\.h|mpg123\.h|fluidsynth|libav)'
hits=$(grep -rnE "$pattern" --include='*.cpp' --include='*.h' --include='*.hpp' \
        engine game app 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Platform headers included outside platform/:" >&2
  echo "$hits" >&2
  exit 1
fi
