#!/usr/bin/env bash
# Sets up, builds and starts the game on the demo data set in its window. Where no display
# can be opened it says so and shows a whole game instead: the computer plays both sides, of
# the introduction scenario unless the arguments name another game (./play.sh river.scn,
# ./play.sh --campaign liberty.cam, ./play.sh --load my.sav); other autoplay options are
# passed on as given. Arguments given with a display go to autoplay too: they ask for it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
if [ $# = 0 ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "play.sh: no display to open the game's window on; the computer plays the introduction instead"
  else
    # 3: the program found no display it could open (it says so itself).
    code=0
    ./build/game/tolvar2 || code=$?
    [ $code = 3 ] || exit $code
    echo "play.sh: the computer plays the introduction instead"
  fi
fi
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
