#!/usr/bin/env bash
# Installs the Debian packages that building and playing need (run as root, or with sudo
# available); with --test also those only the test suite uses.
#   tools/install-deps.sh          build and play
#   tools/install-deps.sh --test   and test: GoogleTest, Benchmark, Xvfb, xdotool, ImageMagick,
#                                  clang with the sanitizer runtime, desktop-file-utils
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config ccache ca-certificates
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
      nlohmann-json3-dev
      libopenal-dev libsndfile1-dev libmpg123-dev libmp3lame-dev
      fonts-dejavu-core fonts-symbola
      lld)  # links faster; the build uses it when it is there
case "${1:-}" in
  "") ;;
  --test)
    PKGS+=(libgtest-dev libgmock-dev libbenchmark-dev
           xvfb xdotool imagemagick desktop-file-utils
           openbox  # the real-window test's full-screen check
           clang libclang-rt-14-dev)  # the sanitizer build and the fuzz targets (libFuzzer)
    ;;
  *) echo "usage: tools/install-deps.sh [--test]" >&2; exit 2 ;;
esac
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
