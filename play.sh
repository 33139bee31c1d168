#!/usr/bin/env bash
# Sets up, builds and starts the game on the demo data set. Until the game has a display it
# shows a whole game instead: the computer plays both sides, of the introduction scenario
# unless the arguments name another game (./play.sh river.scn, ./play.sh --campaign
# liberty.cam, ./play.sh --load my.sav); other autoplay options are passed on as given.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
# Do the arguments name a game? Options that take a value skip it.
named=0 skip=0
for a in "$@"; do
  if [ $skip = 1 ]; then skip=0; continue; fi
  case $a in
    --campaign|--load|--replay) named=1; skip=1 ;;
    --game|--seed|--turns|--record|--save) skip=1 ;;
    -*) ;;
    *) named=1 ;;
  esac
done
[ $named = 1 ] || set -- "$@" intro.scn
exec ./build/bin/autoplay "$@"
