#!/usr/bin/env bash
# Builds the release configuration with the benchmarks and runs every one of them.
#   bench/run.sh [benchmark options, e.g. --benchmark_filter=BM_AiMove]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVAR2_BENCH=ON
cmake --build build-release
for bench in build-release/bin/bench_*; do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
