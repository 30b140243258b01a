#!/usr/bin/env bash
# Builds MARQUIL and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=${MARQUIL_JOBS:-$(nproc)}
cmake -S . -B build/test -DMARQUIL_TESTS=ON -DMARQUIL_SANITIZE=ON -DMARQUIL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"
