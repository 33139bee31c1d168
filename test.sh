#!/usr/bin/env bash
# Sets up, checks the layout of the changed lines, builds the test configuration
# (AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors) and runs every test,
# then runs each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/check-format.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTOLVAR2_SANITIZE=ON -DTOLVAR2_TESTS=ON -DTOLVAR2_BENCH=ON -DTOLVAR2_WERROR=ON
cmake --build build-test
(cd build-test && ctest --output-on-failure -j "$(nproc)" --timeout 600)
# Then every fuzz target for about 10 seconds under libFuzzer (clang, build-fuzz/).
tests/fuzz/run.sh
