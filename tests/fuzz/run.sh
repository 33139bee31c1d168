#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the sanitizers, and runs them all at once
# for FUZZ_SECONDS (10) seconds each, every one from a scratch copy of its corpus so that the
# repository is not written. A crash, a sanitizer report, a leak or a hang (an input running
# longer than 10 seconds) fails the run; the input that did it is shown.
#   FUZZ_SECONDS=60 FUZZ_BUILD_DIR=build-fuzz tests/fuzz/run.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-10}
build=${FUZZ_BUILD_DIR:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVAR2_SANITIZE=ON -DTOLVAR2_TESTS=ON -DTOLVAR2_LIBFUZZER=ON -DTOLVAR2_WERROR=ON > /dev/null
cmake --build "$build" --target "${targets[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  dir=$scratch/$name
  mkdir -p "$dir/corpus" "$dir/found"
  if [ -d "tests/fuzz/corpus/$name" ]; then cp -R "tests/fuzz/corpus/$name/." "$dir/corpus/"; fi
  (
    cd "$dir"
    rc=0
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/found/" corpus > log 2>&1 || rc=$?
    echo $rc > rc
  ) &
done
wait

failed=0
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  dir=$scratch/$name
  rc=$(cat "$dir/rc" 2>/dev/null || echo 1)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' || echo "?")
  if [ "$rc" = 0 ]; then
    echo "fuzz $name: clean after $runs runs"
  else
    failed=1
    echo "fuzz $name: FAILED (exit $rc) after $runs runs"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written|timeout' "$dir/log" | head -20 || true
    for f in "$dir"/found/*; do
      [ -e "$f" ] || continue
      echo "  input $(basename "$f") ($(stat -c %s "$f") bytes):"
      od -An -tx1 -v "$f" | head -8
    done
    tail -40 "$dir/log"
  fi
done
exit $failed
