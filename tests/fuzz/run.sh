#!/usr/bin/env bash
# Builds a fuzz target with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a CMake build of its own from the player's
# library, and runs it for a bounded time from its seed corpus in this
# folder. The corpus in the tree is only read: what the run finds goes to
# a temporary folder. A crash fails the test, and the input that caused it
# is printed in hex, to be kept as a case in the unit tests.
#
#   tests/fuzz/run.sh SOURCE_DIR [SECONDS [TARGET]]
#
# TARGET is sauce_encoding (the default: tests/fuzz/sauce_encoding_fuzz.cc,
# seeded from corpus/), pc_screen (pc_screen_fuzz.cc, from
# corpus-pc-screen/), web_page (web_page_fuzz.cc, from corpus-web-page/) or
# pictures (pictures_fuzz.cc, from corpus-pictures/).
set -euo pipefail
src=$1
seconds=${2:-30}
target=${3:-sauce_encoding}
work=$(mktemp -d /tmp/marqplay-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT

corpus=$src/tests/fuzz/corpus
[ "$target" = pc_screen ] && corpus=$src/tests/fuzz/corpus-pc-screen
[ "$target" = web_page ] && corpus=$src/tests/fuzz/corpus-web-page
[ "$target" = pictures ] && corpus=$src/tests/fuzz/corpus-pictures

cmake -S "$src" -B "$work/build" -DCMAKE_CXX_COMPILER=clang++ -DMARQUIL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  > "$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" --target "${target}_fuzz" -j2
fuzz=$work/build/tests/fuzz/${target}_fuzz

mkdir "$work/found"
status=0
"$fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/found" "$corpus" || status=$?
for crash in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
  [ -e "$crash" ] || continue
  echo "--- $(basename "$crash"), $(stat -c %s "$crash") bytes:" >&2
  od -An -tx1 -v "$crash" >&2
done
exit $status
