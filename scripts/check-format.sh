#!/usr/bin/env bash
# Checks that the lines a change touches are laid out as .clang-format says: the lines changed
# since the branch left main, uncommitted ones included (on main itself: those of the last
# commit). The rest of the tree is left as it is written.
#   FORMAT_BASE=<commit> scripts/check-format.sh    checks the lines changed since that commit
# To lay out the changed lines instead: git clang-format-14 --binary clang-format-14 <base>
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  echo "check-format: not a git checkout, nothing to compare with"
  exit 0
fi
base=${FORMAT_BASE:-}
if [ -z "$base" ]; then
  base=$(git merge-base HEAD main 2> /dev/null || true)
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse --verify -q HEAD~1 || git rev-parse HEAD)
  fi
fi
out=$(git clang-format-14 --binary clang-format-14 --diff --extensions cpp,h "$base" -- src tests tools bench)
case $out in
  "" | "no modified files to format" | "clang-format did not modify any files")
    echo "check-format: the lines changed since $(git rev-parse --short "$base") keep the layout"
    ;;
  *)
    echo "$out"
    echo "check-format: the lines above, changed since $(git rev-parse --short "$base"), differ from .clang-format;" >&2
    echo "  lay them out with: git clang-format-14 --binary clang-format-14 $base" >&2
    exit 1
    ;;
esac
