#!/usr/bin/env bash
# Installs the Debian packages the build needs (run as root, or with sudo available).
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config ccache
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
      nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
      libopenal-dev libsndfile1-dev libmpg123-dev libmp3lame-dev
      fonts-dejavu-core fonts-symbola
      xvfb xdotool imagemagick
      lld  # links the test binaries fast
      clang libclang-rt-14-dev)  # the sanitizer build and the fuzz targets (libFuzzer)
# The header and subtitle faces come from the npm registry during configure; any npm will do.
command -v npm >/dev/null 2>&1 || PKGS+=(npm)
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
