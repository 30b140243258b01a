#!/usr/bin/env bash
# Builds MARQUIL and plays the bundled sample on this terminal, in plain
# mode, whose bar is blue on white. A first argument sets another delay;
# the words after it go to the program as they are (/D: drop mode, /F:
# fancy mode).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
# The first build takes a while, so CMake shows its steps as it goes; only
# the program played is built. The program clears the screen as it starts.
echo "Building marquil in build/release:"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --target marquil -j"${MARQUIL_JOBS:-$(nproc)}"
# The program looks for /D and /F in its own path too, the real path of its
# file, so a clone under ~/Downloads or /home/fred would turn a mode on: it
# runs from a copy in a folder free of them, with the sample's relative
# name.
source scripts/option-free.sh
bin=$(option_free_copy marquil-play build/release/marquil)
trap 'rm -rf "$bin"' EXIT
# A delay of 328 makes a plain step 56 + 328 bytes: ten steps a second on a
# terminal at 38400 baud.
"$bin/marquil" sample/marquil.txt CON "${1:-328}" "${@:2}"
# The other two modes, once the run is over and the screen stays as it is.
words=${*^^}
if [[ $words != */D* && $words != */F* ]]; then
  echo "That was plain mode. Drop mode builds the frame on the top row and pushes it"
  echo "down: scripts/play.sh 328 /D. Fancy mode writes only two new characters a"
  echo "step, in the title's blue on the terminal's background: scripts/play.sh 328 /F"
fi
