#!/usr/bin/env bash
# Makes doc/title.png, the picture of the finished title screen in README.md:
# builds MARQUIL, plays a one-line text into an .ANS file and renders that
# with ansilove at 80 columns by 25 rows of the PC's 9-dot font.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh docs
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" >/dev/null

work=$(mktemp -d /tmp/marquil-title.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The options are searched in the whole command line, the program's own path
# included, so a directory such as /home/fred would turn /F on. A copy under
# the work directory, given relative names, keeps the run in plain mode.
cp build/release/marquil "$work/marquil"
cd "$work"

# Forty bytes fill the bar exactly.
printf 'Welcome to MARQUIL, a marquee for text. ' >in.txt
# No controlling terminal: the run neither clears this screen nor waits for
# a key.
setsid -w ./marquil in.txt title.ans </dev/null >/dev/null

# ansilove draws only the rows that hold a character; a blank on row 25 gives
# the picture the screen's full height.
{ cat title.ans; printf '\033[25;1H '; } >screen.ans
ansilove -q -b 9 -o "$root/doc/title.png" screen.ans
echo "wrote doc/title.png"
