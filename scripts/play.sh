#!/usr/bin/env bash
# Builds MARQUIL and plays the bundled sample on this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" >/dev/null
exec build/release/marquil sample/marquil.txt CON "${1:-8}" /F
