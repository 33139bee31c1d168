#!/usr/bin/env bash
# Whole-game checks of autoplay on the demo data set (run by ctest).
#   check.sh determinism|replay|savegame|digests|badinput AUTOPLAY FIXTURE
set -uo pipefail
check=$1 autoplay=$2 fixture=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
last_digest() { grep '^digest: ' "$1" | tail -1; }
scenarios="intro.scn river.scn landing.scn large.scn ridge.scn"

case $check in
determinism)
  # The same scenario and seed: byte-identical output and replay on every run.
  for s in $scenarios; do
    for run in 1 2; do
      "$autoplay" --seed 42 --digest --record "$work/$s.$run.rpy" "$s" > "$work/$s.$run.out" ||
        fail "$s run $run exited with $?"
    done
    cmp -s "$work/$s.1.out" "$work/$s.2.out" || fail "$s: the two runs printed differently"
    cmp -s "$work/$s.1.rpy" "$work/$s.2.rpy" || fail "$s: the two replays differ"
    grep -q '^result: side=[01] level=[0-3] turns=[0-9]*$' "$work/$s.1.out" ||
      fail "$s: no decided result: $(tail -1 "$work/$s.1.out")"
  done
  # Another seed plays another game.
  "$autoplay" --seed 43 --digest intro.scn > "$work/other.out"
  cmp -s "$work/intro.scn.1.out" "$work/other.out" && fail "seeds 42 and 43 played the same game"
  ;;
replay)
  # Playing a replay back through the apply functions ends where the recording game ended,
  # whether the game ended inside a turn (a captured victory hex) or at the turn limit.
  for s in $scenarios; do
    for seed in 3 5; do
      "$autoplay" --seed $seed --digest --record "$work/g.rpy" "$s" > "$work/rec.out" || fail "$s: exit $?"
      "$autoplay" --digest --replay "$work/g.rpy" > "$work/play.out" || fail "$s: replay exit $?"
      [ "$(last_digest "$work/rec.out")" = "$(last_digest "$work/play.out")" ] ||
        fail "$s seed $seed: the replay ends with $(last_digest "$work/play.out"), the game with $(last_digest "$work/rec.out")"
    done
  done
  ;;
savegame)
  # Everything the digest covers survives a save and a load, at the end and mid-game; a
  # loaded game plays on to its end.
  for s in $scenarios; do
    for turns in 3 1000; do
      "$autoplay" --seed 9 --turns $turns --digest --save "$work/g.sav" "$s" > "$work/save.out" || fail "$s: exit $?"
      "$autoplay" --load "$work/g.sav" --turns 0 --digest > "$work/load.out" || fail "$s: load exit $?"
      [ "$(last_digest "$work/save.out")" = "$(head -1 "$work/load.out")" ] ||
        fail "$s after $turns turns: loaded $(head -1 "$work/load.out"), saved $(last_digest "$work/save.out")"
    done
  done
  "$autoplay" --seed 9 --turns 2 --save "$work/g.sav" river.scn > /dev/null
  "$autoplay" --load "$work/g.sav" > "$work/on.out" || fail "a loaded game did not play on"
  grep -q '^result: side=[01] level=[0-3]' "$work/on.out" || fail "a loaded game did not end: $(tail -1 "$work/on.out")"
  ;;
digests)
  # The regression fixture: rerun every game it names and compare.
  "$here/digests.sh" "$autoplay" > "$work/now.txt" || fail "digests.sh exit $?"
  if ! diff -u "$fixture" "$work/now.txt"; then
    fail "the demo games no longer reach the digests of $fixture (regenerate with tools/autoplay/regen-digests.sh when meant)"
  fi
  ;;
badinput)
  # A missing or malformed file: one line on stderr naming it, exit code 2, never a crash.
  printf 'not a game' > "$work/junk"
  head -c 20000 /dev/urandom > "$work/noise"
  expect_bad() {
    local what=$1 file=$2; shift 2
    "$autoplay" "$@" > "$work/out" 2> "$work/err"
    local rc=$?
    [ $rc -eq 2 ] || fail "$what: exit $rc, not 2"
    [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$what: stderr is not one line: $(cat "$work/err")"
    grep -qF "$file" "$work/err" || fail "$what: the message does not name $file: $(cat "$work/err")"
  }
  expect_bad "missing scenario" "$work/none.scn" "$work/none.scn"
  expect_bad "short scenario" "$work/junk" "$work/junk"
  expect_bad "noise scenario" "$work/noise" "$work/noise"
  expect_bad "missing save" "$work/none.sav" --load "$work/none.sav"
  expect_bad "junk save" "$work/junk" --load "$work/junk"
  expect_bad "noise save" "$work/noise" --load "$work/noise"
  expect_bad "missing replay" "$work/none.rpy" --replay "$work/none.rpy"
  expect_bad "junk replay" "$work/junk" --replay "$work/junk"
  expect_bad "noise replay" "$work/noise" --replay "$work/noise"
  expect_bad "missing campaign" "$work/none.cam" --campaign "$work/none.cam"
  expect_bad "junk campaign" "$work/junk" --campaign "$work/junk"
  expect_bad "missing game folder" "$work/nogame" --game "$work/nogame" intro.scn
  expect_bad "empty game folder" "$work" --game "$work" intro.scn
  # A scenario cut short by one unit record.
  scn=$(dirname "$autoplay")/../game/scenario/river.scn
  head -c $(( $(stat -c %s "$scn") - 10 )) "$scn" > "$work/cut.scn"
  expect_bad "cut scenario" "$work/cut.scn" "$work/cut.scn"
  ;;
*)
  echo "unknown check $check"; exit 2 ;;
esac
exit $failed
