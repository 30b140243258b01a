#!/usr/bin/env bash
# How long MARQUIL takes over a long command line, up to 500,000 one-byte
# words, near what the system lets one program be given.
#
#   bench/command-line.sh [-n RUNS]
#
# Builds a Release MARQUIL of its own in build/bench-command-line (no
# sanitizers, no tests) and times runs of `marquil in.txt NUL x x x ...`
# with an empty in.txt, for word counts that double up to 500,000: all a
# run does is build and echo its command string, open its files and draw
# the title. Every figure is the median of RUNS runs (5 by default). The
# exit status is 1 when the 500,000 words take a second or more, or when
# doubling the words more than triples the time: the command string is
# built in one pass, so the time grows with the line, not its square.
#
# Each word is an argument of its own, since one that holds a space is
# refused. Linux takes at most 6 MiB of arguments, whatever the stack
# limit, and a word of one byte costs ten of them (the byte, its NUL and
# a pointer): 500,000 words is about the most there is room for. The stack
# limit is raised to let them all in.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_count 5 RUNS "$@"
bench_build bench-command-line marquil
ulimit -s 65536 2>/dev/null || ulimit -s unlimited 2>/dev/null || true

# A copy free of the option letters, run by a relative path.
work=$(option_free_copy marquil-bench "$build/marquil")
trap 'rm -rf "$work"' EXIT
cd "$work"
: >in.txt

# The arguments for N words of "x", in ARGS.
make_args() { read -ra ARGS <<<"$(printf 'x %.0s' $(seq "$1"))"; }

row() { printf '| %9s | %9s | %9s |\n' "$@"; }

rows=()
missed=()
last=
for words in 31250 62500 125000 250000 500000; do
  echo "bench: $words words" >&2
  make_args "$words"
  times=()
  for ((i = 0; i < runs; i++)); do
    "$build/measure" --setsid --report report.txt --stdout echo.txt -- ./marquil in.txt NUL "${ARGS[@]}" </dev/null
    read -r secs _ code _ <report.txt
    ((code == 0)) || { echo "$0: exit status $code at $words words" >&2; exit 1; }
    times+=("$secs")
  done
  t=$(median "${times[@]}")
  rows+=("$(row "$words" "$(((words * 2 + 16) / 1000)) kB" "$t")")
  if [[ -n $last ]] && awk -v a="$t" -v b="$last" 'BEGIN { exit !(a > 3 * b && a > 0.01) }'; then
    missed+=("$words words take $t s, more than three times the $last s of half as many")
  fi
  last=$t
done
awk -v t="$last" 'BEGIN { exit !(t >= 1) }' && missed+=("500000 words take $last s")

bench_heading MARQUIL "median of $runs runs"
echo
row words line seconds
row --------- --------- ---------
printf '%s\n' "${rows[@]}"
bench_end
