# Sourced by ./play, ./test, bench/run and tools/fuzz/run: installs the Debian packages the
# build needs when any of them is missing.

# Packages every build needs. Add a package here when code starts to use it.
KARU_BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev
  libpng-dev libjpeg-dev libjpeg62-turbo-dev zlib1g-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  libpixman-1-dev
  xvfb libx11-dev
  xfonts-base   # the X server's fonts: without them no message box can be drawn on it
  libmpg123-dev   # MPEG audio for the compression manager stand-in
  libmp3lame-dev  # tests: MPEG audio fixtures encoded from generated tones
  libvorbis-dev libogg-dev  # Ogg Vorbis sounds (libvorbisfile); tests encode theirs with libvorbisenc
  libfluidsynth-dev timgm6mb-soundfont  # the MIDI player's synthesiser and its General MIDI SoundFont
  libibus-1.0-dev ibus dbus-daemon  # the IME over an IBus bus; tests start a private bus and daemon
  libcurl4-openssl-dev ca-certificates  # downloads over HTTP and HTTPS
  libssl-dev  # tests: the local HTTPS server and its self-signed certificate
  clang-format  # tests: every source file follows the tree's .clang-format
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev  # movies; tests write theirs with libavcodec
)

# Prints the packages among the arguments that are not installed, one a line.
# One query asks for all of them: it prints the packages it knows (a package
# of several architectures once for each) and exits non-zero when it knows
# not all, so a package is missing unless a line says it is installed
# ("<wanted> ok installed": held or marked for removal, it is still there).
karu_missing_packages() {
  [ $# -eq 0 ] && return 0
  local -A installed=()
  local name status p
  while IFS=$'\t' read -r name status; do
    if [[ "$status" == *' ok installed' ]]; then installed[$name]=1; fi
  done < <(dpkg-query -W -f='${Package}\t${Status}\n' "$@" 2>/dev/null || true)
  for p in "$@"; do
    [ -n "${installed[$p]-}" ] || printf '%s\n' "$p"
  done
}

karu_ensure_packages() {
  local missing
  mapfile -t missing < <(karu_missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

karu_jobs() {
  nproc 2>/dev/null || echo 2
}
