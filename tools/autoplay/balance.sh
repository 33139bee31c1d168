#!/usr/bin/env bash
# The balance of the demo games, the computer playing every side: for each scenario and
# for the campaign, the wins of each side and the mean and shortest game over a run of
# seeds, and for the campaign the blocks its games passed through.
#   balance.sh AUTOPLAY [FIRST_SEED LAST_SEED]     (seeds 1 to 20 by default)
#   balance.sh --check AUTOPLAY FIRST LAST MIN_WINS  exit 1 when a side of a scenario wins
#                                                    fewer games than MIN_WINS
set -euo pipefail
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
autoplay=$1 first=${2:-1} last=${3:-20} min_wins=${4:-0}
scenarios="intro.scn river.scn landing.scn large.scn ridge.scn"
failed=0

# The closing line of a game: "result: ... side=S level=L turns=T" (side 0 the axis, 1 the
# allies; level 0 to 2 a victory of that side, 3 its defeat).
field() { sed -n "s/^result:.*[ (]$1=\([-0-9]*\).*/\1/p" <<<"$2" | tail -1; }

printf '%-12s %9s %9s %10s %9s\n' game "axis won" "allied won" "mean turns" shortest
for scenario in $scenarios; do
  wins0=0 wins1=0 total=0 games=0 shortest=100000
  for seed in $(seq "$first" "$last"); do
    out=$("$autoplay" --seed "$seed" "$scenario")
    side=$(field side "$out")
    level=$(field level "$out")
    turns=$(field turns "$out")
    # Level 3 is the defeat of the side named; the other side has won.
    [ "$level" = 3 ] && side=$((1 - side))
    case $side in
      0) wins0=$((wins0 + 1)) ;;
      1) wins1=$((wins1 + 1)) ;;
    esac
    total=$((total + turns))
    games=$((games + 1))
    [ "$turns" -lt "$shortest" ] && shortest=$turns
  done
  printf '%-12s %9d %9d %10s %9d\n' "$scenario" "$wins0" "$wins1" \
    "$(awk -v t=$total -v g=$games 'BEGIN { printf "%.1f", t / g }')" "$shortest"
  if [ "$check" = 1 ] && { [ "$wins0" -lt "$min_wins" ] || [ "$wins1" -lt "$min_wins" ]; }; then
    echo "FAIL: $scenario: a side won fewer than $min_wins of seeds $first..$last"
    failed=1
  fi
done

# The campaign: won by player 0 (it plays every block), its games and their blocks.
won=0 total=0 games=0
declare -A blocks=()
for seed in $(seq "$first" "$last"); do
  out=$("$autoplay" --seed "$seed" --campaign liberty.cam)
  grep -q '^campaign: won' <<<"$out" && won=$((won + 1))
  total=$((total + $(field turns "$out")))
  games=$((games + 1))
  for b in $(sed -n 's/^scenario [0-9]* block \([0-9]*\):.*/\1/p' <<<"$out"); do
    blocks[$b]=$((${blocks[$b]:-0} + 1))
  done
done
passed=""
for b in $(printf '%s\n' "${!blocks[@]}" | sort -n); do passed+=" $b:${blocks[$b]}"; done
printf '%-12s %9s %9d %10s   blocks played (block:games)%s\n' liberty.cam "won" "$won" \
  "$(awk -v t=$total -v g=$games 'BEGIN { printf "%.1f", t / g }')" "$passed"
if [ "$check" = 1 ] && [ "$won" -lt "$min_wins" ]; then
  echo "FAIL: the campaign was won fewer than $min_wins times over seeds $first..$last"
  failed=1
fi
exit $failed
