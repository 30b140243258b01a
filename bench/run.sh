#!/usr/bin/env bash
# Throughput and memory benchmark of the ticker, the program's hot path.
#
#   bench/run.sh [-n ROUNDS]
#
# Builds a Release MARQUIL of its own in build/bench (no sanitizers, no
# tests), makes text inputs, and prints three tables. Each case plays a text
# into a new file on disk and is set against three yardsticks, each of
# which writes the same number of bytes into a new file on the same disk:
#
#   floor       bench/floor.cc: the bytes from a buffer, in the 32 KiB
#               blocks MARQUIL writes, reading nothing, with the room for
#               them set aside as MARQUIL sets it aside (the same code): the
#               cost of the writes alone.
#   bare floor  the same without the room.
#   cat         cat copying MARQUIL's output, made beforehand. coreutils 9
#               copies a file with copy_file_range, inside the kernel, so no
#               block of it passes through the program and it makes no
#               32 KiB write calls; how far that puts it ahead of a block
#               writer varies between runs.
#
# The pty case runs every program under script, with a pseudo-terminal as
# its controlling terminal, where MARQUIL's key test is live.
#
# MARQUIL runs twice in a round: as it is, and with every fallocate call
# refused, as on a filesystem that cannot set room aside for its output
# ("no room", set against the bare floor). The five runs of a round follow
# one another, in one order in odd rounds and the other way round in even
# ones, so that a change in the machine's load falls on all of them alike.
# Each round gives MARQUIL's time over each yardstick's time; the first
# table shows the median of those ratios over ROUNDS rounds (9 by default)
# and their range, the second the median seconds. The third sets MARQUIL
# writing to NUL against the same run into a disk file, in rounds too.
#
# The exit status is 1 when a case misses its target against the floor (the
# median ratio of MARQUIL as it is), when NUL takes longer than the disk
# file, or when MARQUIL's peak RSS reaches 2 MiB or differs between cases by
# more than 256 KiB.
#
# Every program runs with address-space randomisation off. The RSS figures
# count as the same within 256 KiB: the kernel keeps its resident page
# counts per CPU and sums them only now and then, so the peak of the same
# run varies by a few dozen pages.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_count 9 ROUNDS "$@"
bench_tools=(measure floor)
bench_build bench marquil

# MARQUIL runs from a copy free of the option letters, with relative names.
bin=$(option_free_copy marquil-bench "$build/marquil")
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
# exit status, CPU seconds and wake-ups.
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
# bytes in the output file ("-": a run that writes none); prints seconds and
# peak RSS.
timed_run() {
  local bytes=$1
  shift
  local secs rss code
  read -r secs rss code _ <<<"$(measure_once "$@")"
  if [[ $code -ne 0 ]]; then
    echo "$0: exit status $code from: ${*: -3}" >&2
    exit 1
  fi
  if [[ $bytes != - && $(stat -c %s "$out") -ne $bytes ]]; then
    echo "$0: $(stat -c %s "$out") bytes, not $bytes, from: ${*: -3}" >&2
    exit 1
  fi
  echo "$secs $rss"
}

# "median (least-greatest)" of ratios, to two places.
spread() { printf '%.2f (%.2f-%.2f)' "$(median "$@")" "$(least "$@")" "$(greatest "$@")"; }

missed=()
ratio_rows=()
time_rows=()
null_rows=()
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

  local -a m_secs=() n_secs=() f_secs=() b_secs=() c_secs=() m_rss=()
  local -a to_floor=() to_bare=() to_cat=() bare_to_bare=()
  local i program r m n f b c rss
  for ((i = 0; i < runs; i++)); do
    local order=(marquil bare floor bare-floor cat)
    ((i % 2 == 0)) || order=(cat bare-floor floor bare marquil)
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
          r=$(timed_run "$bytes" "$mode" "${session[@]}" -- "$floor" --reserve "$bytes" "$out")
          read -r f _ <<<"$r"
          ;;
        bare-floor)
          r=$(timed_run "$bytes" "$mode" "${session[@]}" -- "$floor" "$bytes" "$out")
          read -r b _ <<<"$r"
          ;;
        cat)
          r=$(timed_run "$bytes" "$mode" "${session[@]}" --stdout "$out" -- cat "$ref")
          read -r c _ <<<"$r"
          ;;
      esac
    done
    rm -f "$out"
    m_secs+=("$m") n_secs+=("$n") f_secs+=("$f") b_secs+=("$b") c_secs+=("$c")
    to_floor+=("$(quotient "$m" "$f")") to_bare+=("$(quotient "$m" "$b")") to_cat+=("$(quotient "$m" "$c")")
    bare_to_bare+=("$(quotient "$n" "$b")")
  done
  rm -f "$ref"

  local rss_median floor_median
  rss_median=$(median "${m_rss[@]}")
  rss_of+=("$rss_median")
  floor_median=$(median "${to_floor[@]}")
  at_most "$floor_median" "$target" ||
    missed+=("$name, $(size_text "$input"): $floor_median times the floor, target $target")
  ratio_rows+=("$(ratio_row "$name" "$(size_text "$input")" "$bytes" "$(spread "${to_floor[@]}")" "$target" \
    "$(spread "${to_bare[@]}")" "$(spread "${to_cat[@]}")" "$(spread "${bare_to_bare[@]}")" "$rss_median")")
  time_rows+=("$(time_row "$name" "$(size_text "$input")" "$(median "${m_secs[@]}")" "$(median "${n_secs[@]}")" \
    "$(median "${f_secs[@]}")" "$(median "${b_secs[@]}")" "$(median "${c_secs[@]}")")")
}

# MARQUIL writing to NUL, the system's null device, against the same run
# into a disk file, one after the other in each round, in turn first: NUL
# is to take no longer. Case name, input, MARQUIL's arguments after the
# file names.
null_case() {
  local name=$1 input=$2
  shift 2
  echo "bench: $name, NUL" >&2
  measure_once file --setsid --fixed-addresses -- "$marquil" "$input" "$out" "$@" >/dev/null
  local bytes
  bytes=$(stat -c %s "$out")
  local -a n_secs=() d_secs=() ratios=()
  local i program n d
  for ((i = 0; i < runs; i++)); do
    local order=(null disk)
    ((i % 2 == 0)) || order=(disk null)
    for program in "${order[@]}"; do
      if [[ $program == null ]]; then
        read -r n _ <<<"$(timed_run - file --setsid --fixed-addresses -- "$marquil" "$input" NUL "$@")"
      else
        read -r d _ <<<"$(timed_run "$bytes" file --setsid --fixed-addresses -- "$marquil" "$input" "$out" "$@")"
      fi
    done
    n_secs+=("$n") d_secs+=("$d") ratios+=("$(quotient "$n" "$d")")
  done
  rm -f "$out"
  local ratio
  ratio=$(median "${ratios[@]}")
  at_most "$ratio" 1.00 || missed+=("$name, $(size_text "$input"), NUL: $ratio times the disk file, target 1.00")
  null_rows+=("$(null_row "$name" "$(size_text "$input")" "$(median "${n_secs[@]}")" "$(median "${d_secs[@]}")" \
    "$(spread "${ratios[@]}")" 1.00)")
}

# case, input, output bytes, ratio to the floor, its target, ratio to the
# bare floor, to cat, MARQUIL without room to the bare floor, MARQUIL's
# peak RSS
ratio_row() { printf '| %-28s | %-6s | %12s | %-16s | %6s | %-16s | %-16s | %-16s | %7s |\n' "$@"; }
# case, input, seconds of MARQUIL, of MARQUIL without room, of the floor,
# the bare floor and cat
time_row() { printf '| %-28s | %-6s | %9s | %9s | %9s | %10s | %9s |\n' "$@"; }
# case, input, seconds to NUL, to a disk file, the ratio and its target
null_row() { printf '| %-28s | %-6s | %9s | %11s | %-16s | %6s |\n' "$@"; }

load() { cut -d' ' -f1-3 /proc/loadavg; }

make_inputs
load_before=$(load)
start_keeper
time_case "plain, delay 0, no terminal" file in4.txt 1.10 0
time_case "fancy (/F), delay 0" file in4.txt 1.10 0 /F
time_case "plain, delay 510" file in4.txt 1.10 510
time_case "plain, delay 0, pty (script)" pty in4.txt 1.10 0
time_case "plain, delay 0, no terminal" file in64.txt 1.10 0
time_case "fancy (/F), delay 0" file in64.txt 1.10 0 /F
stop_keeper
null_case "plain, delay 0" in64.txt 0
load_after=$(load)

least_rss=$(least "${rss_of[@]}")
most_rss=$(greatest "${rss_of[@]}")
((most_rss - least_rss <= 256)) || missed+=("peak RSS differs between cases: $least_rss to $most_rss KiB")
((most_rss < 2048)) || missed+=("peak RSS $most_rss KiB is not under 2 MiB")

# Dirty pages past the background threshold start writeback to the disk in
# the middle of a run, which then times the disk rather than the program.
page=$(getconf PAGESIZE)
background=$(($(awk '$1 == "nr_dirty_background_threshold" { print $2 }' /proc/vmstat) * page))

bench_heading MARQUIL "$runs rounds" "$(findmnt -no FSTYPE -T "$work")"
echo "load average $load_before before, $load_after after; largest output $largest_output bytes," \
  "dirty background threshold $background bytes"
echo
echo "MARQUIL's time over each yardstick's: the median of the rounds (least-greatest)"
echo
ratio_row case input "output bytes" "x floor" target "x bare floor" "x cat" "no room: x bare" "RSS KiB"
ratio_row "$(printf -- '-%.0s' {1..28})" ------ ------------ ---------------- ------ ---------------- \
  ---------------- ---------------- -------
printf '%s\n' "${ratio_rows[@]}"
echo
echo "Median seconds"
echo
time_row case input MARQUIL "no room" floor "bare floor" cat
time_row "$(printf -- '-%.0s' {1..28})" ------ --------- --------- --------- ---------- ---------
printf '%s\n' "${time_rows[@]}"
echo
echo "MARQUIL writing to NUL over the same run into a disk file: median seconds, and the ratio's median (least-greatest)"
echo
null_row case input NUL "disk file" ratio target
null_row "$(printf -- '-%.0s' {1..28})" ------ --------- ----------- ---------------- ------
printf '%s\n' "${null_rows[@]}"
((largest_output < background)) ||
  missed+=("an output of $largest_output bytes passes the dirty background threshold ($background bytes)")
bench_end
