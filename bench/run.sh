#!/usr/bin/env bash
# Throughput and memory benchmark of the ticker, the program's hot path.
#
#   bench/run.sh [-n RUNS]
#
# Builds a Release MARQUIL of its own in build/bench (no sanitizers, no
# tests), makes text inputs, and prints one table. Each timed row plays a
# 4 MiB input into a file on disk and sets MARQUIL's wall time against the
# time cat takes to write the same output bytes, made beforehand, to the
# same kind of target. The last two rows give the peak RSS for a 1 MiB and
# a 64 MiB input played to NUL. Every figure is the median of RUNS runs
# (5 by default). The exit status is 1 when a target is missed: a ratio
# over 1.5, or an RSS that grows with the input or reaches 4 MiB.
#
# Every program runs with address-space randomisation off, and the two RSS
# figures count as the same within 256 KiB: the kernel keeps its resident
# page counts per CPU and sums them only now and then, so the peak of the
# same run varies by a few dozen pages.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=5
while getopts n: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    *) echo "usage: $0 [-n RUNS]" >&2; exit 2 ;;
  esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "$0: RUNS must be a positive number" >&2; exit 2; }

scripts/deps.sh bench
build=$root/build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMARQUIL_TESTS=OFF -DMARQUIL_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target marquil >/dev/null
c++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror bench/measure.cc -o "$build/measure"

# MARQUIL runs from a copy under /tmp, and its file names are relative:
# "/F" and "/D" count anywhere in the command line, the program's own path
# included, so a checkout under a directory whose name starts with d or f
# would otherwise turn a mode on.
bin=$(mktemp -d /tmp/marquil-bench.XXXXXX)
cp "$build/marquil" "$bin/marquil"
marquil=$bin/marquil
measure=$build/measure
work=$build/work
mkdir -p "$work"
cd "$work"
out=out.ans
ref=$work/ref.ans
report=$work/report.txt

# Text of words and CR LF line ends, the same on every run. 1 MiB is made
# once; the larger inputs are copies of it.
make_inputs() {
  [[ -f in1.txt && $(stat -c %s in1.txt) -eq 1048576 ]] ||
    awk 'BEGIN {
      split("the of and a to in is you that it he was for on are as with his they at be this from", w, " ")
      s = 12345; col = 0; n = 0
      while (n < 1048576) {
        s = (s * 1103515245 + 12345) % 2147483648
        word = w[int(s / 65536) % 24 + 1]
        if (col + length(word) > 70) { printf "\r\n"; n += 2; col = 0 }
        else if (col > 0) { printf " "; n++; col++ }
        printf "%s", word; n += length(word); col += length(word)
      }
    }' | head -c 1048576 >in1.txt
  local size copies
  for size in 4 64; do
    [[ -f in$size.txt && $(stat -c %s "in$size.txt") -eq $((size * 1048576)) ]] && continue
    for ((copies = 0; copies < size; copies++)); do cat in1.txt; done >"in$size.txt"
  done
}

# A reader for script's standard input that sends nothing and never ends:
# at the end of its input script would type an EOF character on the
# pseudo-terminal, which is a key press for MARQUIL.
keeper=
start_keeper() {
  exec 9< <(exec sleep 86400 2>/dev/null)
  keeper=$!
}
stop_keeper() {
  exec 9<&-
  if [[ -n $keeper ]]; then kill "$keeper" 2>/dev/null || true; fi
  keeper=
}
trap 'stop_keeper; rm -rf "$bin"' EXIT

# Runs "measure ARGS..." once, as MODE (file: no controlling terminal;
# pty: under script, with the pseudo-terminal as the controlling terminal),
# and prints its report: seconds, peak RSS in KiB, exit status.
measure_once() {
  local mode=$1
  shift
  rm -f "$out" "$report"
  if [[ $mode == pty ]]; then
    local cmd
    printf -v cmd '%q ' "$measure" --report "$report" "$@"
    script -qec "$cmd" /dev/null <&9 >/dev/null
  else
    "$measure" --report "$report" "$@" </dev/null >/dev/null
  fi
  cat "$report"
}

# Runs "measure ARGS..." RUNS times; prints the median time and the median
# peak RSS.
median_of() {
  local mode=$1
  shift
  local i r secs rss code
  local -a times=() sizes=()
  for ((i = 0; i < runs; i++)); do
    r=$(measure_once "$mode" "$@")
    read -r secs rss code <<<"$r"
    if [[ $code -ne 0 ]]; then
      echo "$0: exit status $code from: $*" >&2
      exit 1
    fi
    times+=("$secs")
    sizes+=("$rss")
  done
  echo "$(median "${times[@]}") $(median "${sizes[@]}")"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

missed=()
rows=()

# case name, mode, input, MARQUIL's arguments after the file names
time_case() {
  local name=$1 mode=$2 input=$3
  shift 3
  echo "bench: $name" >&2
  local session=(--fixed-addresses)
  [[ $mode == file ]] && session+=(--setsid)
  # One run first: the output that cat is to write, and a warm page cache.
  measure_once "$mode" "${session[@]}" -- "$marquil" "$input" "$out" "$@" >/dev/null
  mv "$out" "$ref"
  local bytes
  bytes=$(stat -c %s "$ref")
  sync
  local m c
  m=$(median_of "$mode" "${session[@]}" -- "$marquil" "$input" "$out" "$@")
  c=$(median_of "$mode" "${session[@]}" --stdout "$out" -- cat "$ref")
  rm -f "$out" "$ref"
  local msecs mrss csecs
  read -r msecs mrss <<<"$m"
  read -r csecs _ <<<"$c"
  local ratio
  ratio=$(awk -v a="$msecs" -v b="$csecs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  awk -v r="$ratio" 'BEGIN { exit !(r <= 1.5) }' || missed+=("$name: ratio $ratio")
  rows+=("$(row "$name" "$(size_text "$input")" "$bytes" "$msecs" "$mrss" "$csecs" "$ratio")")
}

# One line of the table: case, input, output bytes, MARQUIL's seconds and
# peak RSS, cat's seconds, ratio.
row() { printf '| %-28s | %-6s | %12s | %9s | %7s | %7s | %5s |\n' "$@"; }

size_text() { echo "$(($(stat -c %s "$1") / 1048576)) MiB"; }

rss_case() {
  local input=$1
  echo "bench: peak RSS, $(size_text "$input") to NUL" >&2
  local m
  m=$(median_of file --setsid --fixed-addresses -- "$marquil" "$input" NUL 0)
  local secs rss
  read -r secs rss <<<"$m"
  rss_of+=("$rss")
  rows+=("$(row "plain, delay 0, to NUL" "$(size_text "$input")" - "$secs" "$rss" - -)")
}

make_inputs
start_keeper
time_case "plain, delay 0, no terminal" file in4.txt 0
time_case "fancy (/F), delay 0" file in4.txt 0 /F
time_case "plain, delay 510" file in4.txt 510
time_case "plain, delay 0, pty (script)" pty in4.txt 0
stop_keeper
rss_of=()
rss_case in1.txt
rss_case in64.txt
rss_step=$((rss_of[1] - rss_of[0]))
((rss_step <= 256 && rss_step >= -256)) || missed+=("peak RSS differs: ${rss_of[0]} KiB for 1 MiB, ${rss_of[1]} KiB for 64 MiB")
for r in "${rss_of[@]}"; do
  ((r < 4096)) || missed+=("peak RSS $r KiB is not under 4 MiB")
done

echo "MARQUIL $(git -C "$root" describe --always --dirty 2>/dev/null || echo '?'), median of $runs runs"
echo "$(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), Linux $(uname -r)"
echo
row case input "output bytes" "MARQUIL s" "RSS KiB" "cat s" ratio
row "$(printf -- '-%.0s' {1..28})" ------ ------------ --------- ------- ------- -----
printf '%s\n' "${rows[@]}"
if ((${#missed[@]})); then
  echo
  printf 'missed: %s\n' "${missed[@]}"
  exit 1
fi
