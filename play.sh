#!/usr/bin/env bash
# Sets up, builds and starts the game on the demo data set. Until the game has a display it
# shows a whole game instead: the computer plays both sides of the introduction scenario.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
exec ./build/bin/autoplay "$@" intro.scn
