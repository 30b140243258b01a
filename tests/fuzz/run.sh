#!/usr/bin/env bash
# Builds a fuzz target with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for a bounded time from the seed
# corpus in this folder. The corpus in the tree is only read: what the run
# finds goes to a temporary folder. A crash fails the test, and the input
# that caused it is printed in hex, to be kept as a case in the unit tests.
#
#   tests/fuzz/run.sh SOURCE_DIR [SECONDS] [TARGET]
#
# TARGET is sauce_encoding (the default, seeded from corpus/) or web_page
# (seeded from corpus-web_page/).
set -euo pipefail
src=$1
seconds=${2:-30}
target=${3:-sauce_encoding}
work=$(mktemp -d /tmp/marqplay-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT

sources=(src/player/utf8.cc src/player/convert.cc src/runtime/cp437.cc)
built=()
corpus=$src/tests/fuzz/corpus
case $target in
  sauce_encoding)
    sources+=(src/player/sauce.cc src/player/sauce_listing.cc src/player/encoding.cc src/player/art_source.cc
              src/player/failure.cc) ;;
  web_page)
    sources+=(src/player/web_page.cc src/player/base64.cc src/player/cast.cc)
    cmake -DSOURCE_DIR="$src" -DLIST="$src/cmake/web_files.cmake" -DOUTPUT="$work/web_assets.cc" \
      -P "$src/cmake/embed.cmake"
    built+=("$work/web_assets.cc")
    corpus=$src/tests/fuzz/corpus-web_page ;;
  *) echo "$0: no fuzz target $target" >&2; exit 2 ;;
esac
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src/src" -I"$src/tests" "$src/tests/fuzz/${target}_fuzz.cc" "${sources[@]/#/$src/}" "${built[@]}" \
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
