#!/usr/bin/env bash
# Whole-game checks of autoplay on the demo data set (run by ctest).
#   check.sh determinism|replay|savegame|digests|sound|balance|options|badinput AUTOPLAY FIXTURE
set -uo pipefail
check=$1 autoplay=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") fixture=$3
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
    grep -q '^result: .* (side=[01] level=[0-3] turns=[0-9]*)$' "$work/$s.1.out" ||
      fail "$s: no decided result: $(tail -1 "$work/$s.1.out")"
    [ "$(grep -c '^digest: ' "$work/$s.1.out")" = "$(grep -c '^turn ' "$work/$s.1.out")" ] ||
      fail "$s: not one digest for each turn"
  done
  # Another seed plays another game.
  "$autoplay" --seed 43 --digest intro.scn > "$work/other.out"
  cmp -s "$work/intro.scn.1.out" "$work/other.out" && fail "seeds 42 and 43 played the same game"
  ;;
replay)
  # Playing a replay back through the apply functions prints what the recording game
  # printed, turn lines, digests and result, whether the game ended inside a turn (a
  # captured victory hex) or at the turn limit: every game, nothing is allowed to differ.
  # Twelve seeds a scenario: a state that only the recording machine keeps shows first in
  # the digest of a game decided inside a turn.
  replay_scenario() {
    local s=$1 dir="$work/replay-$1"
    mkdir -p "$dir"
    for seed in $(seq 1 12); do
      "$autoplay" --seed $seed --digest --record "$dir/g.rpy" "$s" > "$dir/rec.out" || echo "FAIL: $s: exit $?"
      "$autoplay" --digest --replay "$dir/g.rpy" > "$dir/play.out" || echo "FAIL: $s: replay exit $?"
      diff -u "$dir/rec.out" "$dir/play.out" > "$dir/diff" ||
        echo "FAIL: $s seed $seed: the replay prints otherwise than its game: $(head -8 "$dir/diff")"
    done
  }
  for s in $scenarios; do replay_scenario "$s" > "$work/replay-$s.log" & done
  wait
  for s in $scenarios; do
    if grep -q '^FAIL' "$work/replay-$s.log"; then cat "$work/replay-$s.log"; failed=1; fi
  done
  ;;
savegame)
  # Everything the digest covers survives a save and a load at the end of a game.
  for s in $scenarios; do
    "$autoplay" --seed 9 --digest --save "$work/g.sav" "$s" > "$work/save.out" || fail "$s: exit $?"
    "$autoplay" --load "$work/g.sav" --turns 0 --digest > "$work/load.out" || fail "$s: load exit $?"
    [ "$(grep '^digest: ' "$work/save.out" | tail -1)" = "$(head -1 "$work/load.out")" ] ||
      fail "$s at its end: loaded $(head -1 "$work/load.out"), saved $(grep '^digest: ' "$work/save.out" | tail -1)"
  done
  # A game saved after some turns and loaded plays on exactly as the game that was not
  # interrupted; a loaded game saved and recorded again goes on the same way.
  for s in $scenarios; do
    for seed in 1 4; do
      "$autoplay" --seed $seed --digest "$s" > "$work/whole.out" || fail "$s: exit $?"
      for turns in 2 4; do
        "$autoplay" --seed $seed --turns $turns --digest --save "$work/a.sav" "$s" > "$work/a.out" || fail "$s: exit $?"
        "$autoplay" --load "$work/a.sav" --digest > "$work/b.out" || fail "$s: load exit $?"
        { head -n -1 "$work/a.out"; cat "$work/b.out"; } > "$work/joined.out"
        diff -u "$work/whole.out" "$work/joined.out" > "$work/diff" ||
          fail "$s seed $seed saved after $turns turns plays on otherwise: $(head -8 "$work/diff")"
      done
      "$autoplay" --load "$work/a.sav" --turns 1 --digest --save "$work/b.sav" --record "$work/b.rpy" > "$work/b1.out" ||
        fail "$s: load and save exit $?"
      "$autoplay" --load "$work/b.sav" --digest > "$work/b2.out" || fail "$s: second load exit $?"
      { head -n -1 "$work/a.out"; head -n -1 "$work/b1.out"; cat "$work/b2.out"; } > "$work/joined.out"
      cmp -s "$work/whole.out" "$work/joined.out" || fail "$s seed $seed: saved twice, it plays on otherwise"
      "$autoplay" --digest --replay "$work/b.rpy" > "$work/b1.play" || fail "$s: replay of a loaded game exit $?"
      cmp -s "$work/b1.out" "$work/b1.play" || fail "$s seed $seed: the loaded game's replay prints otherwise"
    done
  done
  ;;
digests)
  # The regression fixture: rerun every game it names and compare.
  "$here/digests.sh" "$autoplay" > "$work/now.txt" || fail "digests.sh exit $?"
  if ! diff -u "$fixture" "$work/now.txt"; then
    fail "the demo games no longer reach the digests of $fixture (regenerate with tools/autoplay/regen-digests.sh when meant)"
  fi
  ;;
sound)
  # The sound changes nothing of a game: with the bank, the music and the effects playing,
  # every demo game prints the turns, digests and result it prints without them.
  for game in $scenarios "--campaign liberty.cam"; do
    "$autoplay" --seed 1 --digest $game > "$work/quiet.out" 2> "$work/quiet.err" || fail "$game: exit $?"
    "$autoplay" --seed 1 --digest --sound $game > "$work/sound.out" 2> "$work/sound.err" || fail "$game --sound: exit $?"
    diff -u "$work/quiet.out" "$work/sound.out" > "$work/diff" ||
      fail "$game plays otherwise with the sound on: $(head -8 "$work/diff")"
    cmp -s "$work/quiet.err" "$work/sound.err" || fail "$game --sound tells otherwise: $(head -3 "$work/sound.err")"
  done
  ;;
balance)
  # Every demo game stays a contest: over a few seeds each side of each scenario wins a
  # game, and the campaign is won once (tools/autoplay/balance.sh prints the whole table).
  "$here/balance.sh" --check "$autoplay" 1 8 1 || fail "a side of a demo game no longer wins"
  ;;
options)
  # --help tells the options on standard output; a command line that does not fit is
  # refused with one line that points to it, before anything is played or written.
  "$autoplay" --help > "$work/help" 2> "$work/err" || fail "--help exited with $?"
  [ "$(wc -l < "$work/help")" -gt 10 ] && [ ! -s "$work/err" ] || fail "--help printed $(wc -l < "$work/help") lines"
  "$autoplay" -h | cmp -s - "$work/help" || fail "-h is not --help"
  printf 'not a game' > "$work/junk"
  refused() {
    local what=$1; shift
    "$autoplay" "$@" > "$work/out" 2> "$work/err"
    local rc=$?
    [ $rc -eq 2 ] || fail "$what: exit $rc, not 2"
    [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$what: stderr is not one line: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: it played: $(head -2 "$work/out")"
  }
  refused "no game" --seed 3
  refused "two kinds of game" intro.scn --load "$work/junk"
  refused "a seed for a saved game" --seed 3 --load "$work/junk"
  refused "a save of a replay" --replay "$work/junk" --save "$work/x.sav"
  refused "a record of a campaign" --campaign liberty.cam --record "$work/x.rpy"
  refused "turns of a campaign" --campaign liberty.cam --turns 3
  refused "a seed twice" --seed 3 --seed 4 intro.scn
  refused "an unknown option" --fast intro.scn
  refused "a number out of range" --turns 5000 intro.scn
  refused "the same file twice" --save "$work/x" --record "$work/x" intro.scn
  refused "a save into no folder" --save "$work/none/x.sav" intro.scn
  refused "a record onto a folder" --record "$work" intro.scn
  told() { local text=$1 out; shift; out=$("$autoplay" "$@" 2>&1); grep -q -- "$text" <<<"$out"; }
  told 'see autoplay --help' --seed 3 --seed 4 intro.scn || fail "a usage error does not point to --help"
  told 'is a folder' "$work" || fail "a folder given as a scenario is not told as one"
  told 'not a scenario file' "$work/junk" || fail "a random file is not told as no scenario"
  # A scenario named without a folder: the current folder first, then the game's.
  folder=$(dirname "$autoplay")/../game/scenario
  mkdir -p "$work/here"
  for name in mine intro; do  # a scenario with its texts, the map stays the game's
    for part in .scn .txt _d.txt; do cp "$folder/river$part" "$work/here/$name$part"; done
  done
  (cd "$work/here" && "$autoplay" --turns 1 mine.scn) > "$work/mine.out" || fail "a scenario in the current folder is not found"
  (cd "$work/here" && "$autoplay" --turns 1 intro.scn) > "$work/here.out"
  "$autoplay" --turns 1 river.scn > "$work/river.out"
  cmp -s "$work/here.out" "$work/river.out" || fail "the current folder's intro.scn was not the one played"
  (cd "$work" && "$autoplay" --turns 1 intro.scn) > /dev/null || fail "the game's scenario folder is not searched"
  # Every run, refused or not, takes its scratch folder away.
  mkdir -p "$work/tmp"
  for args in "--replay $work/junk" "--load $work/junk" "$work/junk" "--turns 1 intro.scn"; do
    TMPDIR="$work/tmp" "$autoplay" $args > /dev/null 2>&1
  done
  [ -z "$(ls -A "$work/tmp")" ] || fail "scratch folders left behind: $(ls "$work/tmp")"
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
