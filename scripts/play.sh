#!/usr/bin/env bash
# Builds MARQUIL and plays the bundled sample on this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" >/dev/null
# A delay of 360 makes a fancy step 22 + 360 bytes: about ten steps a second
# on a terminal at 38400 baud. A first argument sets another delay.
exec build/release/marquil sample/marquil.txt CON "${1:-360}" /F
