#!/usr/bin/env bash
# Regenerates tests/fixtures/digests.txt when a rule change is meant to change the outcome
# of the demo games (say why in the commit). Builds autoplay in build-digests first, with
# the sanitizers, so the games are the ones the tests play.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-digests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVAR2_SANITIZE=ON >/dev/null
cmake --build build-digests --target autoplay demo_data
tools/autoplay/digests.sh build-digests/bin/autoplay > tests/fixtures/digests.txt
cat tests/fixtures/digests.txt
