#!/usr/bin/env bash
# Builds MARQUIL and plays the bundled sample on this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
# The first build takes a while, so CMake shows its steps as it goes; only
# the program played is built. The program clears the screen as it starts.
echo "Building marquil in build/release:"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target marquil -j"${MARQUIL_JOBS:-$(nproc)}"
# A delay of 360 makes a fancy step 22 + 360 bytes: about ten steps a second
# on a terminal at 38400 baud. A first argument sets another delay.
exec build/release/marquil sample/marquil.txt CON "${1:-360}" /F
