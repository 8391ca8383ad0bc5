#!/usr/bin/env bash
# Fresh Debian 12: install what is missing, build, and start the game. Extra arguments go to it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target riftsquad
exec ./build/riftsquad "$@"
