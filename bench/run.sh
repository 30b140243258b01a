#!/usr/bin/env bash
# Throughput and memory benchmark of the ticker, the program's hot path.
#
#   bench/run.sh [-n ROUNDS]
#
# Builds a Release MARQUIL of its own in build/bench (no sanitizers, no
# tests), makes text inputs, and prints two tables. Each case plays a text
# into a new file on disk and is set against two yardsticks, each of which
# writes the same number of bytes into a new file on the same disk:
#
#   floor  bench/floor.cc: the bytes from a buffer, in the 32 KiB blocks
#          MARQUIL writes, reading nothing: the cost of the writes alone.
#   cat    cat copying MARQUIL's output, made beforehand. coreutils 9 copies
#          a file with copy_file_range, inside the kernel, so no block of it
#          passes through the program and it makes no 32 KiB write calls;
#          how far that puts it ahead of a block writer varies between runs.
#
# The pty case runs every program under script, with a pseudo-terminal as
# its controlling terminal, where MARQUIL's key test is live.
#
# MARQUIL runs twice in a round: as it is, and with every fallocate call
# refused, as on a filesystem that cannot set room aside for its output,
# which shows what the room is worth. The four runs of a round follow one
# another, in the order MARQUIL, MARQUIL without room, floor, cat in odd
# rounds and the other way round in even ones, so that a change in the
# machine's load falls on all of them alike. Each round gives MARQUIL's
# time over each yardstick's time; the first table shows the median of
# those ratios over ROUNDS rounds (7 by default) and their range, the
# second the median seconds. The exit status is 1 when a case misses its
# target against the floor (the median ratio of MARQUIL as it is), or when
# MARQUIL's peak RSS reaches 2 MiB or differs between cases by more than
# 256 KiB.
#
# Every program runs with address-space randomisation off. The RSS figures
# count as the same within 256 KiB: the kernel keeps its resident page
# counts per CPU and sums them only now and then, so the peak of the same
# run varies by a few dozen pages.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_count 7 ROUNDS "$@"
bench_tools=(measure floor)
bench_build bench marquil

# MARQUIL runs from a copy under /tmp, and its file names are relative:
# "/F" and "/D" count anywhere in the command line, the program's own path
# included, so a checkout under a directory whose name starts with d or f
# would otherwise turn a mode on.
bin=$(mktemp -d /tmp/marquil-bench.XXXXXX)
cp "$build/marquil" "$bin/marquil"
marquil=$bin/marquil
measure=$build/measure
floor=$build/floor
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
# into a new output file, and prints its report: seconds, peak RSS in KiB,
# exit status.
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

# As measure_once, for a run that must end with status 0 and leave BYTES
# bytes in the output file; prints seconds and peak RSS.
timed_run() {
  local bytes=$1
  shift
  local secs rss code
  read -r secs rss code <<<"$(measure_once "$@")"
  if [[ $code -ne 0 ]]; then
    echo "$0: exit status $code from: ${*: -3}" >&2
    exit 1
  fi
  if [[ $(stat -c %s "$out") -ne $bytes ]]; then
    echo "$0: $(stat -c %s "$out") bytes, not $bytes, from: ${*: -3}" >&2
    exit 1
  fi
  echo "$secs $rss"
}

# The least and greatest of the numbers given (the median is lib.sh's).
least() { printf '%s\n' "$@" | sort -g | head -n1; }
greatest() { printf '%s\n' "$@" | sort -g | tail -n1; }
quotient() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
# "median (least-greatest)" of ratios, to two places.
spread() { printf '%.2f (%.2f-%.2f)' "$(median "$@")" "$(least "$@")" "$(greatest "$@")"; }

missed=()
ratio_rows=()
time_rows=()
rss_of=()
largest_output=0

# case name, mode, input, target against the floor, MARQUIL's arguments
# after the file names
time_case() {
  local name=$1 mode=$2 input=$3 target=$4
  shift 4
  echo "bench: $name" >&2
  local session=(--fixed-addresses)
  [[ $mode == file ]] && session+=(--setsid)
  # One run first: the output that cat is to copy, and a warm page cache.
  measure_once "$mode" "${session[@]}" -- "$marquil" "$input" "$out" "$@" >/dev/null
  mv "$out" "$ref"
  local bytes
  bytes=$(stat -c %s "$ref")
  ((bytes > largest_output)) && largest_output=$bytes
  sync

  local -a m_secs=() n_secs=() f_secs=() c_secs=() m_rss=() to_floor=() bare_to_floor=() to_cat=()
  local i program r secs rss m n f c
  for ((i = 0; i < runs; i++)); do
    local order=(marquil bare floor cat)
    ((i % 2 == 0)) || order=(cat floor bare marquil)
    for program in "${order[@]}"; do
      case $program in
        marquil)
          r=$(timed_run "$bytes" "$mode" "${session[@]}" -- "$marquil" "$input" "$out" "$@")
          read -r m rss <<<"$r"
          m_rss+=("$rss")
          ;;
        bare)
          r=$(timed_run "$bytes" "$mode" "${session[@]}" --refuse-fallocate -- "$marquil" "$input" "$out" "$@")
          read -r n _ <<<"$r"
          ;;
        floor)
          r=$(timed_run "$bytes" "$mode" "${session[@]}" -- "$floor" "$bytes" "$out")
          read -r f _ <<<"$r"
          ;;
        cat)
          r=$(timed_run "$bytes" "$mode" "${session[@]}" --stdout "$out" -- cat "$ref")
          read -r c _ <<<"$r"
          ;;
      esac
    done
    rm -f "$out"
    m_secs+=("$m") n_secs+=("$n") f_secs+=("$f") c_secs+=("$c")
    to_floor+=("$(quotient "$m" "$f")") bare_to_floor+=("$(quotient "$n" "$f")") to_cat+=("$(quotient "$m" "$c")")
  done
  rm -f "$ref"

  local rss_median
  rss_median=$(median "${m_rss[@]}")
  rss_of+=("$rss_median")
  local floor_median
  floor_median=$(median "${to_floor[@]}")
  awk -v r="$floor_median" -v t="$target" 'BEGIN { exit !(r <= t) }' ||
    missed+=("$name, $(size_text "$input"): $floor_median times the floor, target $target")
  ratio_rows+=("$(ratio_row "$name" "$(size_text "$input")" "$bytes" "$(spread "${to_floor[@]}")" "$target" \
    "$(spread "${bare_to_floor[@]}")" "$(spread "${to_cat[@]}")" "$rss_median")")
  time_rows+=("$(time_row "$name" "$(size_text "$input")" "$(median "${m_secs[@]}")" "$(median "${n_secs[@]}")" \
    "$(median "${f_secs[@]}")" "$(median "${c_secs[@]}")")")
}

# case, input, output bytes, ratio to the floor, its target, the same
# without room, ratio to cat, MARQUIL's peak RSS
ratio_row() { printf '| %-28s | %-6s | %12s | %-16s | %6s | %-16s | %-16s | %7s |\n' "$@"; }
# case, input, seconds of MARQUIL, of MARQUIL without room, of the floor
# and of cat
time_row() { printf '| %-28s | %-6s | %9s | %9s | %9s | %9s |\n' "$@"; }

size_text() { echo "$(($(stat -c %s "$1") / 1048576)) MiB"; }

load() { cut -d' ' -f1-3 /proc/loadavg; }

make_inputs
load_before=$(load)
start_keeper
time_case "plain, delay 0, no terminal" file in4.txt 1.10 0
time_case "fancy (/F), delay 0" file in4.txt 1.10 0 /F
time_case "plain, delay 510" file in4.txt 1.10 510
time_case "plain, delay 0, pty (script)" pty in4.txt 1.10 0
time_case "plain, delay 0, no terminal" file in64.txt 1.10 0
time_case "fancy (/F), delay 0" file in64.txt 1.15 0 /F
stop_keeper
load_after=$(load)

least_rss=$(least "${rss_of[@]}")
most_rss=$(greatest "${rss_of[@]}")
((most_rss - least_rss <= 256)) || missed+=("peak RSS differs between cases: $least_rss to $most_rss KiB")
((most_rss < 2048)) || missed+=("peak RSS $most_rss KiB is not under 2 MiB")

# Dirty pages past the background threshold start writeback to the disk in
# the middle of a run, which then times the disk rather than the program.
page=$(getconf PAGESIZE)
background=$(($(awk '$1 == "nr_dirty_background_threshold" { print $2 }' /proc/vmstat) * page))

bench_heading MARQUIL "$runs rounds"
echo "$(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), Linux $(uname -r)," \
  "$(findmnt -no FSTYPE -T "$work")"
echo "load average $load_before before, $load_after after; largest output $largest_output bytes," \
  "dirty background threshold $background bytes"
echo
echo "MARQUIL's time over each yardstick's: the median of the rounds (least-greatest)"
echo
ratio_row case input "output bytes" "x floor" target "no room: x floor" "x cat" "RSS KiB"
ratio_row "$(printf -- '-%.0s' {1..28})" ------ ------------ ---------------- ------ ---------------- \
  ---------------- -------
printf '%s\n' "${ratio_rows[@]}"
echo
echo "Median seconds"
echo
time_row case input MARQUIL "no room" floor cat
time_row "$(printf -- '-%.0s' {1..28})" ------ --------- --------- --------- ---------
printf '%s\n' "${time_rows[@]}"
((largest_output < background)) ||
  missed+=("an output of $largest_output bytes passes the dirty background threshold ($background bytes)")
if ((${#missed[@]})); then
  echo
  printf 'missed: %s\n' "${missed[@]}"
  exit 1
fi
