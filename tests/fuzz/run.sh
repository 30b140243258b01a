#!/usr/bin/env bash
# Builds a fuzz target with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for a bounded time from its seed
# corpus in this folder. The corpus in the tree is only read: what the run
# finds goes to a temporary folder. A crash fails the test, and the input
# that caused it is printed in hex, to be kept as a case in the unit tests.
#
#   tests/fuzz/run.sh SOURCE_DIR [SECONDS [TARGET]]
#
# TARGET is sauce_encoding (the default: tests/fuzz/sauce_encoding_fuzz.cc,
# seeded from corpus/) or pc_screen (pc_screen_fuzz.cc, from
# corpus-pc-screen/).
set -euo pipefail
src=$1
seconds=${2:-30}
target=${3:-sauce_encoding}
work=$(mktemp -d /tmp/marqplay-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT

sources=(src/player/sauce.cc src/player/sauce_listing.cc src/player/encoding.cc src/player/utf8.cc
         src/player/convert.cc src/player/art_source.cc src/player/failure.cc src/runtime/cp437.cc)
corpus=$src/tests/fuzz/corpus
libraries=()
if [ "$target" = pc_screen ]; then
  sources+=(src/player/pc_screen.cc src/player/pc_pen.cc tests/support/pc_grid.cc tests/support/vt_screen.cc)
  corpus=$src/tests/fuzz/corpus-pc-screen
  read -ra libraries < <(pkg-config --cflags --libs vterm)
fi
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src/src" -I"$src/tests" "$src/tests/fuzz/${target}_fuzz.cc" "${sources[@]/#/$src/}" "${libraries[@]}" \
  -o "$work/fuzz"

mkdir "$work/found"
status=0
"$work/fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/found" "$corpus" || status=$?
for crash in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
  [ -e "$crash" ] || continue
  echo "--- $(basename "$crash"), $(stat -c %s "$crash") bytes:" >&2
  od -An -tx1 -v "$crash" >&2
done
exit $status
