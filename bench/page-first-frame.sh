#!/usr/bin/env bash
# The web page (--html) starting in a browser: the first frame it draws,
# after its load event, and the last byte of a paced page, on its time.
#
#   bench/page-first-frame.sh [-n RUNS]
#
# Builds a Release marqplay of its own in build/bench-page (no sanitizers,
# no tests), installs puppeteer-core from the browser tests' lock file
# there, and makes pages of an empty file, of each of ansilove's examples,
# of MARQUIL's recording of the bundled sample (fancy mode, a delay of 4),
# and of 4 MiB of art (ansilove's examples end to end, each without its
# SAUCE record, over and over). bench/page-first-frame.js opens each in
# Debian's chromium, headless, RUNS times (9 by default), the pages in
# turn, and gives the medians: the load event, and the first frame drawn
# after it. It also plays a page of 3840 bytes at 38400 baud (one second)
# and times the frame that draws its last byte against the moment that
# byte begins on the line.
#
# The exit status is 1 when a first frame comes more than 150 ms after the
# load event, or the last byte more than one frame of 60 after its time.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_count 9 RUNS "$@"
bench_build bench-page marqplay marquil
marqplay=$build/marqplay
work=$build/work
mkdir -p "$work"
bash tests/web/npm_ci.sh tests/web "$build/web-node"
cd "$work"

examples=(/usr/share/doc/ansilove/examples/*/*.ans)
[[ -f ${examples[0]} ]] || { echo "$0: no ansilove examples in /usr/share/doc/ansilove/examples" >&2; exit 1; }
if [[ ! -f recording.ans ]]; then
  tmp=$(option_free_copy marqplay-bench "$build/marquil" "$root/sample/marquil.txt")
  (cd "$tmp" && setsid -w ./marquil marquil.txt rec.ans 4 /F </dev/null >/dev/null)
  mv "$tmp/rec.ans" recording.ans
  rm -rf "$tmp"
fi
if [[ ! -f large.ans ]]; then
  # Each example up to its byte 26, which would end what the PC shows.
  for example in "${examples[@]}"; do
    LC_ALL=C awk 'BEGIN { RS = "\032"; ORS = "" } NR == 1 { print; exit }' "$example"
  done >art.tmp
  while (($(stat -c %s art.tmp) < 4 * 1048576)); do cat art.tmp art.tmp >art.next && mv art.next art.tmp; done
  head -c $((4 * 1048576)) art.tmp >large.ans
  rm art.tmp
fi
: >empty.ans
# One second at 38400 baud, ending with a cell.
head -c 3840 /dev/zero | tr '\0' 'x' >paced.txt

pages=()
page() {
  "$marqplay" --html="$2.html" "${@:3}"
  pages+=("$1" "$work/$2.html")
}
page "an empty file" empty empty.ans
for example in "${examples[@]}"; do
  page "$(basename "$example")" "example-$(basename "$example" .ans)" "$example"
done
page "MARQUIL recording (fancy, delay 4)" recording -e cp437 recording.ans
page "4 MiB of art" large -e cp437 large.ans
"$marqplay" --html=paced.html -b 38400 paced.txt

bench_heading "marqplay --html" "$(chromium --version 2>/dev/null || echo chromium), headless, median of $runs runs"
echo
NODE_PATH=$build/web-node/node_modules node "$root/bench/page-first-frame.js" "$runs" "$work/paced.html" "${pages[@]}"
