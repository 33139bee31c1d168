#!/usr/bin/env bash
# Network games of separate autoplay processes on loopback (run by ctest).
#   netplay.sh intro|four|killed AUTOPLAY
#   netplay.sh time AUTOPLAY [HOST OPTION ...]   the four-player game once, unchecked, to time it
#                                                 against the same game of one process
# Each run takes a port and a session name of its own, so that runs side by side never meet,
# and every process has a hard time limit.
set -uo pipefail
check=$1 autoplay=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shift 2
work=$(mktemp -d)
# A timed run keeps its files in memory where it can: removing a replay just written from a
# journalled disk at the end took several milliseconds of the run.
[ "$check" = time ] && [ -d /dev/shm ] && rmdir "$work" && work=$(mktemp -d -p /dev/shm)
# Every process makes its scratch folders in here, so that the trap removes them also when a
# process was killed.
export TMPDIR="$work"
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A UDP port nothing listens on now, and a session name nobody else uses.
if [ "$check" = time ]; then
  # No interpreter start-up inside a timed run: a port below the range the system hands out.
  port=$((10000 + $$ % 20000))
else
  port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("", 0)); print(s.getsockname()[1])')
fi
session="net$$"
net=(--port "$port" --session "$session" --wait 30)

# Waits up to $2 seconds for the file to hold a line matching $3.
wait_line() {
  local file=$1 seconds=$2 pattern=$3 i
  for ((i = 0; i < seconds * 50; ++i)); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.02
  done
  return 1
}

case $check in
intro)
  # Host and joiner play the introduction to its end; both print the same digest as every
  # turn begins, the same result and the same final digest, and both record the replay,
  # which plays back to that result and digest.
  timeout 120 "$autoplay" "${net[@]}" --host 2 --record "$work/host.rpy" intro.scn > "$work/host.out" 2> "$work/host.err" &
  pids+=($!)
  host=$!
  timeout 120 "$autoplay" "${net[@]}" --join 127.0.0.1 --record "$work/join.rpy" > "$work/join.out" 2> "$work/join.err" &
  pids+=($!)
  join=$!
  wait "$host"; hrc=$?
  wait "$join"; jrc=$?
  [ "$hrc" = 0 ] || fail "the host exited with $hrc: $(tail -2 "$work/host.err")"
  [ "$jrc" = 0 ] || fail "the joiner exited with $jrc: $(tail -2 "$work/join.err")"
  grep -q '^network: seat 0 of 2$' "$work/host.out" || fail "the host is not in seat 0"
  grep -q '^network: seat 1 of 2$' "$work/join.out" || fail "the joiner is not in seat 1"
  grep -v '^network: seat' "$work/host.out" > "$work/host.game"
  grep -v '^network: seat' "$work/join.out" > "$work/join.game"
  grep -q '^result: .* (side=[01] level=[0-3] turns=[0-9]*)$' "$work/host.game" ||
    fail "no decided result: $(tail -2 "$work/host.game")"
  [ "$(grep -c '^turn .* begins: digest ' "$work/host.game")" -ge 3 ] || fail "fewer than three turns played"
  cmp -s "$work/host.game" "$work/join.game" ||
    fail "host and joiner parted: $(diff "$work/host.game" "$work/join.game" | head -4)"
  [ -s "$work/host.rpy" ] && [ -s "$work/join.rpy" ] || fail "a machine recorded no replay"
  # Each machine's replay holds the whole game: played back, it ends as the game did.
  ending() { grep '^result: ' "$1"; grep '^digest: ' "$1" | tail -1; }
  for m in host join; do
    "$autoplay" --digest --replay "$work/$m.rpy" > "$work/$m.play" 2> "$work/$m.playerr" ||
      fail "the $m's replay exited with $?: $(tail -2 "$work/$m.playerr")"
    [ "$(ending "$work/$m.play")" = "$(ending "$work/$m.game")" ] ||
      fail "the $m's replay ends otherwise than its game: $(ending "$work/$m.play" | tr '\n' ' ')"
  done
  ;;
four)
  # Four machines play the four-player game to its end, all in step to the last digest; the
  # same seed plays the same game again (the waits for the others change nothing of it).
  four() {
    local run=$1 k
    shift
    pids=()
    timeout 120 "$autoplay" "${net[@]}" --host 4 "$@" ridge.scn > "$work/$run.p0.out" 2> "$work/$run.p0.err" &
    pids+=($!)
    for k in 1 2 3; do
      timeout 120 "$autoplay" "${net[@]}" --join 127.0.0.1 > "$work/$run.p$k.out" 2> "$work/$run.p$k.err" &
      pids+=($!)
    done
    for k in 0 1 2 3; do
      wait "${pids[$k]}" || fail "machine $k exited with $?: $(tail -2 "$work/$run.p$k.err")"
      grep -v '^network: seat' "$work/$run.p$k.out" > "$work/$run.p$k.game"
    done
    grep -q '^result: .* (side=[01] level=[0-3] turns=[0-9]*)$' "$work/$run.p0.game" ||
      fail "no decided result: $(tail -2 "$work/$run.p0.game")"
    for k in 1 2 3; do
      cmp -s "$work/$run.p0.game" "$work/$run.p$k.game" ||
        fail "machine $k parted from the host: $(diff "$work/$run.p0.game" "$work/$run.p$k.game" | head -4)"
    done
    [ "$(cat "$work/$run".p*.out | grep -c '^network: seat [0-3] of 4$')" = 4 ] || fail "not four seats"
  }
  four a --seed 2
  four b --seed 2
  cmp -s "$work/a.p0.game" "$work/b.p0.game" ||
    fail "the same seed played another game: $(diff "$work/a.p0.game" "$work/b.p0.game" | head -4)"
  ;;
killed)
  # A joiner killed in the middle of the game: the host ends its game cleanly, soon.
  timeout 60 "$autoplay" "${net[@]}" --host 2 large.scn > "$work/host.out" 2> "$work/host.err" &
  pids+=($!)
  host=$!
  timeout 60 "$autoplay" "${net[@]}" --join 127.0.0.1 > "$work/join.out" 2> "$work/join.err" &
  pids+=($!)
  join=$!
  wait_line "$work/join.out" 40 '^turn 2 begins' || fail "the game did not reach turn 2"
  # The autoplay itself, not only the time limit around it.
  for p in $(pgrep -P "$join"); do kill -9 "$p"; done
  killed=$(date +%s%N)
  kill -9 "$join" 2>/dev/null
  wait "$host"; hrc=$?
  took=$((($(date +%s%N) - killed) / 1000000))
  [ "$hrc" = 0 ] || fail "the host exited with $hrc: $(tail -2 "$work/host.err")"
  grep -q '^network: the game ended: a player left' "$work/host.out" ||
    fail "the host did not see the player leave: $(tail -2 "$work/host.out")"
  [ "$took" -le 10000 ] || fail "the host took $took ms to end its game"
  echo "the host ended its game $took ms after the joiner was killed"
  ;;
time)
  "$autoplay" "${net[@]}" --host 4 "$@" ridge.scn > "$work/p0.out" 2> "$work/p0.err" &
  pids+=($!)
  for k in 1 2 3; do
    "$autoplay" "${net[@]}" --join 127.0.0.1 > "$work/p$k.out" 2> "$work/p$k.err" &
    pids+=($!)
  done
  for k in 0 1 2 3; do
    wait "${pids[$k]}" || fail "machine $k exited with $?: $(tail -2 "$work/p$k.err")"
  done
  ;;
*)
  echo "unknown check $check"
  exit 2
  ;;
esac
exit $failed
