#!/usr/bin/env bash
# Fails when code outside platform/ (engine, game, app) reaches past the
# platform layer:
#  - a header that belongs to it (SDL, iconv, FreeType, fontconfig, curl,
#    POSIX files, threads and sockets);
#  - a name of what the platform's stand-ins exist to hide: file streams and
#    stdio files, threads, the system clocks, the environment, SDL.
# Names are looked for in code only: comments and string literals are
# skipped. Each finding names the stand-in to use.
set -euo pipefail
root=${1:-.}
cd "$root"
folders=(engine game app)
status=0

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2?/|SDL\.h|iconv\.h|ft2build\.h|freetype/|fontconfig/|curl/|unistd\.h|fcntl\.h|dirent\.h|sys/|netinet/|arpa/|netdb\.h|pthread\.h|mpg123\.h|fluidsynth|libav)'
hits=$(grep -rnE "$pattern" --include='*.cpp' --include='*.h' --include='*.hpp' \
        "${folders[@]}" 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Platform headers included outside platform/:" >&2
  echo "$hits" >&2
  status=1
fi

existing=()
for folder in "${folders[@]}"; do [ -d "$folder" ] && existing+=("$folder"); done
[ ${#existing[@]} -gt 0 ] || exit "$status"
find "${existing[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0 | sort -z |
  xargs -0 -r perl -e '
    use strict;
    use warnings;
    # Each rule: a name in code, and the stand-in to use instead.
    my @rules = (
      [qr/\bstd::(?:basic_)?[io]?fstream\b|\bstd::(?:basic_)?filebuf\b/,
       "file streams: use CreateFileA & co. (platform/files/files.h) or the library file table (engine/core/files/file_table.h)"],
      [qr/\bFILE\s*\*|\b(?:fopen|fopen64|freopen|fdopen|tmpfile|fclose|fread|fwrite|fseeko?|ftello?|rewind|fgets|fgetc|fileno)\s*\(/,
       "stdio files: use CreateFileA & co. (platform/files/files.h) or the library file table (engine/core/files/file_table.h)"],
      [qr/\bstd::j?thread\b/, "threads: use CreateThread (platform/kernel/kernel.h)"],
      [qr/\bstd::this_thread\b/, "sleeping or yielding: use Sleep (platform/kernel/kernel.h)"],
      [qr/\b(?:system_clock|steady_clock|high_resolution_clock)\b|\b(?:clock_gettime|gettimeofday)\s*\(/,
       "clocks: use the replaceable clock (platform/kernel/clock.h) through timeGetTime & co. (platform/kernel/kernel.h)"],
      [qr/\b(?:secure_getenv|getenv|setenv|unsetenv|putenv|clearenv)\s*\(/,
       "the environment: read it in platform/ behind a stand-in (as GetTempPathA in platform/files/files.h does)"],
      [qr/\bSDL_\w+/,
       "SDL: use the window, display and hook stand-ins (platform/window/window.h, platform/display/display_output.h, platform/hooks.h)"],
    );
    my $found = 0;
    for my $file (@ARGV) {
      open(my $in, "<", $file) or die "$file: $!";
      local $/;
      my $text = <$in>;
      close $in;
      # Digit separators (1'\''000) are no character literals.
      $text =~ s/(?<=[0-9])\x27(?=[0-9A-Fa-f])//g;
      # Comments and literals become blanks; their line ends stay, so line
      # numbers do not move.
      $text =~ s{(//[^\n]*)|(/\*.*?\*/)|("(?:\\.|[^"\\\n])*")|(\x27(?:\\.|[^\x27\\\n])*\x27)}{
        my $m = $&; (defined $3 || defined $4) ? "\"\"" : ($m =~ tr/\n//cdr)
      }gse;
      my $line = 0;
      for my $code (split /\n/, $text, -1) {
        ++$line;
        for my $rule (@rules) {
          next unless $code =~ $rule->[0];
          print STDERR "$file:$line: \"$&\" outside platform/; $rule->[1]\n";
          $found = 1;
        }
      }
    }
    exit $found;
  ' || status=1

exit "$status"
