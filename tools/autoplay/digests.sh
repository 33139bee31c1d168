#!/usr/bin/env bash
# Prints the regression digests of the demo games: per scenario and fixed seed the world
# digest after 5 turns and at the end, with the result; then the campaign's.
#   digests.sh AUTOPLAY
set -euo pipefail
autoplay=$1
seed=1
echo "# game seed digest-after-5-turns digest-at-end result (tools/autoplay/regen-digests.sh)"
for scenario in intro.scn river.scn landing.scn large.scn ridge.scn; do
  out=$("$autoplay" --seed "$seed" --digest "$scenario")
  fifth=$(grep '^digest: ' <<<"$out" | sed -n 5p | cut -d' ' -f2)
  last=$(grep '^digest: ' <<<"$out" | tail -1 | cut -d' ' -f2)
  echo "$scenario $seed ${fifth:--} $last $(tail -1 <<<"$out" | grep -o 'side=.* turns=[0-9]*')"
done
out=$("$autoplay" --seed "$seed" --digest --campaign liberty.cam)
last=$(grep '^digest: ' <<<"$out" | tail -1 | cut -d' ' -f2)
fifth=$(grep '^digest: ' <<<"$out" | sed -n 5p | cut -d' ' -f2)
echo "liberty.cam $seed ${fifth:--} $last $(tail -1 <<<"$out" | grep -o 'side=.* turns=[0-9]*')"
