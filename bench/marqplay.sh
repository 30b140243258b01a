#!/usr/bin/env bash
# marqplay's unpaced conversion, side by side with iconv and with a floor,
# its memory, and its asciicast recordings.
#
#   bench/marqplay.sh [-n RUNS]
#
# Builds a Release marqplay of its own in build/bench-marqplay (no
# sanitizers, no tests), makes its inputs and prints two tables. Each timed
# row of the first converts a 32 MiB file from code page 437 to UTF-8 into
# a new file on disk three times: with marqplay, with `iconv -f CP437 -t
# UTF-8`, and with bench/convert-floor.c, the least a converter can do (a
# table of 256 UTF-8 codes, a lookup for every byte, 64 KiB buffers); the
# three outputs must be the same bytes. The last rows give marqplay's peak
# RSS for a 1 MiB file, and for 32 MiB of UTF-8 through a pipe, where it
# holds the most: the bytes that decide the encoding, and the window kept
# back for a SAUCE record. The second table sets the asciicast recording
# of a 32 MiB file (--cast) against its conversion alone, and gives the
# time that bench/floor.cc takes to write as many bytes as the recording
# holds: the writes alone, reading nothing. Every figure is
# the median of RUNS runs (5 by default). The third table plays three
# seconds of a recording at the pace of a line, to /dev/null, with marqplay
# and with `pv -q -L` at the same rate, and gives the CPU time and the
# wake-ups (voluntary context switches) of each per second of playback.
# The fourth plays 32 MiB into a file unpaced (-b 0) through the PC's
# screen (--screen=pc) and as it is (--screen=raw): MARQUIL's recordings in
# its three modes (plain, fancy, drop) and real art (the ansilove
# package's examples end to end, each without its SAUCE record). The
# fifth draws the same inputs through the PC's screen into one view alone
# (bench/screen-views.cc): the terminal's bytes, and the grid's cells.
# The sixth draws pictures: --png of each of ansilove's examples against
# ansilove's own PNG of it, in time and in bytes; --gif of the sample's
# fancy recording against the same GIF made smaller by `gifsicle -O3`; and
# the peak RSS of --png and --gif for that recording once and four times
# over, which must not grow with it.
# The seventh writes web pages (--html): one of an empty file, which is
# the page's fixed part; one of each of ansilove's examples, against the
# fixed part and 1.4 times the art's bytes; one of the 32 MiB recording
# against --screen=pc's unpaced playback of it into a file, in time and in
# peak RSS; and the peak RSS of a page of the sample's recording once and
# four times over, which must not grow with it.
# The exit status is 1 when a target is missed: marqplay taking more than
# half of iconv's time, a recording more than one and a half times the
# conversion's, a peak RSS that grows with the input or reaches 4 MiB,
# paced playback waking more than 61 times a second (60 for the slices, and
# one for the start and the end), the PC's screen taking more than its
# target's times the stream as it is (see screen_targets), the grid view
# taking longer than the terminal view, a PNG slower or larger than
# ansilove's, a GIF more than 1.10 times gifsicle's, a picture's peak
# RSS growing by more than 256 KiB with its input, a page's fixed part
# over 24 KiB, a page over that and 1.4 times its art, writing a page
# taking more than 3 times --screen=pc or more than 2 MiB of RSS beyond
# it, or a page's peak RSS growing by more than 256 KiB with its input.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_count 5 RUNS "$@"
bench_tools=(measure convert-floor floor screen-views)
bench_build bench-marqplay marqplay marquil marqplay_core
measure=$build/measure
views=$build/screen-views
marqplay=$build/marqplay
floor=$build/convert-floor
write_floor=$build/floor
work=$build/work
mkdir -p "$work"
cd "$work"

mib=1048576
# Copies of a file, end to end, cut at SIZE bytes: the file is doubled
# until it is large enough.
grow() {
  local from=$1 to=$2 size=$3
  [[ -f $to && $(stat -c %s "$to") -eq $size ]] && return
  cp "$from" grow.tmp
  while (($(stat -c %s grow.tmp) < size)); do
    cat grow.tmp grow.tmp >grow.next
    mv grow.next grow.tmp
  done
  head -c "$size" grow.tmp >"$to"
  rm grow.tmp
}

# MARQUIL's own stream: the sample played in fancy mode, from a copy free of
# the option letters, with relative names. Then every byte value in turn,
# and UTF-8 art.
if [[ ! -f recording.ans ]]; then
  tmp=$(option_free_copy marqplay-bench "$build/marquil" "$root/sample/marquil.txt")
  (cd "$tmp" && setsid -w ./marquil marquil.txt rec.ans 0 /F </dev/null >/dev/null)
  mv "$tmp/rec.ans" one-recording.ans
  rm -rf "$tmp"
  grow one-recording.ans recording.ans $((32 * mib))
fi
# The other two modes, and real art: every example of the ansilove package.
for name in plain drop; do
  [[ -f $name.ans ]] && continue
  mode=()
  [[ $name == drop ]] && mode=(/D)
  tmp=$(option_free_copy marqplay-bench "$build/marquil" "$root/sample/marquil.txt")
  (cd "$tmp" && setsid -w ./marquil marquil.txt rec.ans 0 "${mode[@]}" </dev/null >/dev/null)
  mv "$tmp/rec.ans" "one-$name.ans"
  rm -rf "$tmp"
  grow "one-$name.ans" "$name.ans" $((32 * mib))
done
if [[ ! -f art.ans ]]; then
  examples=(/usr/share/doc/ansilove/examples/*/*.ans)
  [[ -f ${examples[0]} ]] || { echo "$0: no ansilove examples in /usr/share/doc/ansilove/examples" >&2; exit 1; }
  # Each up to its byte 26, which would end what the PC shows: no SAUCE
  # record, nor the next file cut off.
  for example in "${examples[@]}"; do
    LC_ALL=C awk 'BEGIN { RS = "\032"; ORS = "" } NR == 1 { print; exit }' "$example"
  done >one-art.ans
  grow one-art.ans art.ans $((32 * mib))
fi
if [[ ! -f bytes.bin ]]; then
  for ((b = 0; b < 256; b++)); do printf "\\$(printf %03o "$b")"; done >one-of-each.bin
  grow one-of-each.bin bytes.bin $((32 * mib))
fi
# The floor's table: iconv's UTF-8 for every byte value.
iconv -f CP437 -t UTF-8 one-of-each.bin >cp437-table.txt
grow recording.ans small.ans $mib
if [[ ! -f utf8.ans ]]; then
  "$marqplay" -e cp437 recording.ans >utf8.tmp
  head -c $((32 * mib)) utf8.tmp >utf8.ans
  rm utf8.tmp
fi
# A cut sequence at the end would make the file no UTF-8: end on an ASCII byte.
printf 'x' | dd of=utf8.ans bs=1 seek=$((32 * mib - 1)) conv=notrunc status=none


# Runs "measure ARGS..." RUNS times with no controlling terminal and
# standard input from IN; prints the median seconds and the median peak RSS.
# With IN a FIFO, FEED is written into it for each run.
timed() {
  local in=$1 feed=$2
  shift 2
  local i secs rss code times=() sizes=()
  for ((i = 0; i < runs; i++)); do
    rm -f out.txt out.cast  # new files each time: emptying the last ones would be timed too
    [[ -z $feed ]] || cat "$feed" >"$in" &
    "$measure" --setsid --fixed-addresses --report report.txt "$@" <"$in" >/dev/null
    wait
    read -r secs rss code _ <report.txt
    ((code == 0)) || { echo "$0: exit status $code from: $*" >&2; exit 1; }
    times+=("$secs")
    sizes+=("$rss")
  done
  echo "$(median "${times[@]}") $(median "${sizes[@]}")"
}

# A over B to two places.
hundredths() { printf '%.2f' "$(quotient "$1" "$2")"; }

# case, input, marqplay's seconds and peak RSS, iconv's seconds, the ratio,
# the floor's seconds, the ratio, iconv's peak RSS
row() { printf '| %-38s | %-6s | %10s | %7s | %8s | %7s | %8s | %7s | %9s |\n' "$@"; }
# speed, marqplay's CPU milliseconds and wake-ups a second of playback,
# pv's, and the target for the wake-ups
paced_row() { printf '| %6s | %15s | %15s | %6s |\n' "$@"; }
# case, input, the recording's seconds, the conversion's, the ratio, its
# target, the recording's bytes, and the seconds of the writes alone
cast_row() { printf '| %-38s | %-6s | %8s | %12s | %5s | %6s | %10s | %14s |\n' "$@"; }
# case, input, the seconds through the PC's screen, as it is, the ratio and
# its target
screen_row() { printf '| %-38s | %-6s | %8s | %8s | %5s | %6s |\n' "$@"; }
# case, input, the seconds of the terminal view, of the grid view, the
# ratio and its target
views_row() { printf '| %-38s | %-6s | %10s | %6s | %5s | %6s |\n' "$@"; }
# case, marqplay's seconds and bytes, the other's, and the two ratios
picture_row() { printf '| %-30s | %10s | %10s | %10s | %10s | %6s | %6s |\n' "$@"; }
# case, the art's bytes, the page's, the target, the seconds and the ratio
page_row() { printf '| %-38s | %10s | %10s | %10s | %6s | %6s |\n' "$@"; }

missed=()
rows=()
cast_rows=()
screen_rows=()
views_rows=()
paced_rows=()
picture_rows=()
page_rows=()
rss=()

# case name, input, then the command that converts it, without the input
convert_case() {
  local name=$1 input=$2
  shift 2
  echo "bench: $name" >&2
  "$@" "$input" >mine.out
  iconv -f CP437 -t UTF-8 "$input" >theirs.out
  cmp -s mine.out theirs.out || { echo "$0: $name: marqplay and iconv differ" >&2; exit 1; }
  "$floor" cp437-table.txt "$input" >theirs.out
  cmp -s mine.out theirs.out || { echo "$0: $name: marqplay and the floor differ" >&2; exit 1; }
  rm -f mine.out theirs.out
  local msecs mrss isecs irss fsecs ratio
  read -r msecs mrss <<<"$(timed /dev/null "" --stdout out.txt -- "$@" "$input")"
  read -r isecs irss <<<"$(timed /dev/null "" --stdout out.txt -- iconv -f CP437 -t UTF-8 "$input")"
  read -r fsecs _ <<<"$(timed /dev/null "" --stdout out.txt -- "$floor" cp437-table.txt "$input")"
  rm -f out.txt
  ratio=$(hundredths "$msecs" "$isecs")
  at_most "$ratio" 0.5 || missed+=("$name: ratio $ratio")
  rss+=("$mrss")
  rows+=("$(row "$name" "$(size_text "$input")" "$msecs" "$mrss" "$isecs" "$ratio" "$fsecs" \
    "$(hundredths "$msecs" "$fsecs")" "$irss")")
}

# The asciicast recording of an input against its conversion alone: case
# name, input, then marqplay's options for both.
cast_case() {
  local name=$1 input=$2
  shift 2
  echo "bench: $name, --cast" >&2
  local bytes csecs ksecs wsecs ratio
  read -r csecs _ <<<"$(timed /dev/null "" -- "$marqplay" "$@" --cast out.cast "$input")"
  bytes=$(stat -c %s out.cast)
  read -r ksecs _ <<<"$(timed /dev/null "" --stdout out.txt -- "$marqplay" "$@" "$input")"
  read -r wsecs _ <<<"$(timed /dev/null "" -- "$write_floor" "$bytes" out.txt)"
  rm -f out.txt out.cast
  ratio=$(hundredths "$csecs" "$ksecs")
  at_most "$ratio" 1.5 || missed+=("$name, --cast: $ratio times the conversion, target 1.5")
  cast_rows+=("$(cast_row "$name" "$(size_text "$input")" "$csecs" "$ksecs" "$ratio" 1.5 "$bytes" "$wsecs")")
}

# The playback to a file through the PC's screen against the stream as it
# is, both unpaced: case name, input, the target ratio, then marqplay's
# options for both.
screen_case() {
  local name=$1 input=$2 target=$3
  shift 3
  echo "bench: $name, --screen" >&2
  local psecs rsecs ratio
  read -r psecs _ <<<"$(timed /dev/null "" --stdout out.txt -- "$marqplay" "$@" --baud 0 --screen=pc "$input")"
  read -r rsecs _ <<<"$(timed /dev/null "" --stdout out.txt -- "$marqplay" "$@" --baud 0 --screen=raw "$input")"
  rm -f out.txt
  ratio=$(hundredths "$psecs" "$rsecs")
  at_most "$ratio" "$target" || missed+=("$name, --screen=pc: $ratio times --screen=raw, target $target")
  screen_rows+=("$(screen_row "$name" "$(size_text "$input")" "$psecs" "$rsecs" "$ratio" "$target")")
}

# One view alone, the grid's against the terminal's: case name, input.
views_case() {
  local name=$1 input=$2
  echo "bench: $name, the views" >&2
  local tsecs gsecs ratio
  read -r tsecs _ <<<"$(timed /dev/null "" -- "$views" terminal "$input")"
  read -r gsecs _ <<<"$(timed /dev/null "" -- "$views" grid "$input")"
  ratio=$(hundredths "$gsecs" "$tsecs")
  at_most "$ratio" 1 || missed+=("$name, the grid view: $ratio times the terminal view, target 1")
  views_rows+=("$(views_row "$name" "$(size_text "$input")" "$tsecs" "$gsecs" "$ratio" 1)")
}

# CPU milliseconds and wake-ups a second, the median of RUNS runs, of a
# command that plays FILE for some seconds: "MS WAKE_UPS".
per_second() {
  local i secs code cpu wakes ms=() rate=()
  for ((i = 0; i < runs; i++)); do
    "$measure" --setsid --report report.txt -- "$@" </dev/null >/dev/null
    read -r secs _ code cpu wakes <report.txt
    ((code == 0)) || { echo "$0: exit status $code from: $*" >&2; exit 1; }
    ms+=("$(awk -v c="$cpu" -v s="$secs" 'BEGIN { printf "%.2f", 1000 * c / s }')")
    rate+=("$(awk -v w="$wakes" -v s="$secs" 'BEGIN { printf "%.1f", w / s }')")
  done
  echo "$(median "${ms[@]}") $(median "${rate[@]}")"
}

# Three seconds of the recording at a speed, with marqplay and with pv.
paced_case() {
  local baud=$1
  echo "bench: paced at $baud baud" >&2
  head -c $((baud / 10 * 3)) recording.ans >paced.ans
  local m p
  m=$(per_second "$marqplay" -e cp437 -b "$baud" paced.ans)
  p=$(per_second pv -q -L $((baud / 10)) paced.ans)
  rm -f paced.ans
  read -r m_ms m_wakes <<<"$m"
  read -r p_ms p_wakes <<<"$p"
  at_most "$m_wakes" 61 || missed+=("paced at $baud baud: $m_wakes wake-ups a second, target 61")
  paced_rows+=("$(paced_row "$baud" "$m_ms / $m_wakes" "$p_ms / $p_wakes" 61)")
}

# --png of an input against ansilove's PNG of it, both 8 pixels a cell: no
# slower, no larger.
png_case() {
  local name=$1 input=$2
  echo "bench: $name, --png" >&2
  local msecs mbytes asecs abytes tratio bratio
  read -r msecs _ <<<"$(timed /dev/null "" -- "$marqplay" -e cp437 --letter-spacing=8 --png=out.png "$input")"
  mbytes=$(stat -c %s out.png)
  read -r asecs _ <<<"$(timed /dev/null "" -- ansilove -q -o out.png "$input")"
  abytes=$(stat -c %s out.png)
  rm -f out.png
  tratio=$(hundredths "$msecs" "$asecs")
  bratio=$(hundredths "$mbytes" "$abytes")
  at_most "$msecs" "$asecs" || missed+=("$name, --png: $msecs s, ansilove $asecs s")
  ((mbytes <= abytes)) || missed+=("$name, --png: $mbytes bytes, ansilove $abytes")
  picture_rows+=("$(picture_row "$name" "$msecs" "$mbytes" "$asecs" "$abytes" "$tratio" "$bratio")")
}

# --gif of an input against gifsicle -O3 of that GIF: at most 1.10 times
# its size (the time is gifsicle's alone, for the record).
gif_case() {
  local name=$1 input=$2
  echo "bench: $name, --gif" >&2
  local msecs mbytes gsecs gbytes bratio
  read -r msecs _ <<<"$(timed /dev/null "" -- "$marqplay" -e cp437 --gif=out.gif "$input")"
  mbytes=$(stat -c %s out.gif)
  read -r gsecs _ <<<"$(timed /dev/null "" -- gifsicle -O3 out.gif -o small.gif)"
  gbytes=$(stat -c %s small.gif)
  rm -f out.gif small.gif
  bratio=$(hundredths "$mbytes" "$gbytes")
  at_most "$bratio" 1.10 || missed+=("$name, --gif: $bratio times gifsicle -O3's size, target 1.10")
  picture_rows+=("$(picture_row "$name" "$msecs" "$mbytes" "$gsecs" "$gbytes" - "$bratio")")
}

# The peak RSS of a picture of an input and of four of it: flat.
picture_rss_case() {
  local option=$1
  echo "bench: $option, peak RSS" >&2
  local one four
  read -r _ one <<<"$(timed /dev/null "" -- "$marqplay" -e cp437 "$option=out.pic" one-recording.ans)"
  read -r _ four <<<"$(timed /dev/null "" -- "$marqplay" -e cp437 "$option=out.pic" four-recordings.ans)"
  rm -f out.pic
  ((four - one <= 256)) || missed+=("$option: peak RSS $four KiB for four recordings, $one KiB for one")
  picture_rows+=("$(picture_row "$option, peak RSS KiB: 1 and 4" "$one" - "$four" - - -)")
}

# The page of an empty file: what every page carries.
page_fixed_case() {
  echo "bench: --html, the fixed part" >&2
  : >empty.ans
  "$marqplay" --html=out.html empty.ans
  page_fixed=$(stat -c %s out.html)
  rm -f out.html empty.ans
  ((page_fixed <= 24 * 1024)) || missed+=("--html: the fixed part is $page_fixed bytes, target 24 KiB")
  page_rows+=("$(page_row "the fixed part (an empty file)" 0 "$page_fixed" "$((24 * 1024))" - -)")
}

# A page of a piece of art: at most the fixed part and 1.4 times the art.
page_size_case() {
  local name=$1 input=$2
  echo "bench: $name, --html" >&2
  "$marqplay" --html=out.html "$input"
  local bytes art target
  bytes=$(stat -c %s out.html)
  art=$(stat -c %s "$input")
  rm -f out.html
  target=$((24 * 1024 + art * 14 / 10))
  ((bytes <= target)) || missed+=("$name, --html: $bytes bytes, target $target")
  page_rows+=("$(page_row "$name" "$art" "$bytes" "$target" - -)")
}

# A page of the 32 MiB recording against --screen=pc's playback of it into
# a file: the time and the peak RSS.
page_time_case() {
  echo "bench: --html of the recording" >&2
  local hsecs hkib psecs pkib ratio
  read -r hsecs hkib <<<"$(timed /dev/null "" -- "$marqplay" -e cp437 --html=out.html recording.ans)"
  local bytes
  bytes=$(stat -c %s out.html)
  rm -f out.html
  read -r psecs pkib <<<"$(timed /dev/null "" --stdout out.txt -- "$marqplay" -e cp437 --baud 0 --screen=pc recording.ans)"
  rm -f out.txt
  ratio=$(hundredths "$hsecs" "$psecs")
  at_most "$ratio" 3 || missed+=("--html: $ratio times --screen=pc's time, target 3")
  ((hkib - pkib <= 2048)) || missed+=("--html: peak RSS $hkib KiB, --screen=pc $pkib KiB")
  page_rows+=("$(page_row "32 MiB recording: s, x --screen=pc" "$(stat -c %s recording.ans)" "$bytes" - "$hsecs" "$ratio")")
  page_rows+=("$(page_row "32 MiB recording: peak RSS KiB" - "$hkib" "$((pkib + 2048))" - -)")
}

# The peak RSS of a page of a recording and of four of it: flat.
page_rss_case() {
  echo "bench: --html, peak RSS" >&2
  local one four
  read -r _ one <<<"$(timed /dev/null "" -- "$marqplay" -e cp437 --html=out.html one-recording.ans)"
  read -r _ four <<<"$(timed /dev/null "" -- "$marqplay" -e cp437 --html=out.html four-recordings.ans)"
  rm -f out.html
  ((four - one <= 256)) || missed+=("--html: peak RSS $four KiB for four recordings, $one KiB for one")
  page_rows+=("$(page_row "peak RSS KiB: 1 and 4 recordings" - "$one" "$four" - -)")
}

rss_case() {
  local name=$1 in=$2 feed=$3
  shift 3
  echo "bench: $name" >&2
  local m secs kib
  m=$(timed "$in" "$feed" --stdout out.txt -- "$@")
  rm -f out.txt
  read -r secs kib <<<"$m"
  rss+=("$kib")
  rows+=("$(row "$name" "$(size_text "${feed:-$in}")" "$secs" "$kib" - - - - -)")
}

convert_case "cp437, MARQUIL recording" recording.ans "$marqplay" -e cp437
convert_case "cp437, every byte value in turn" bytes.bin "$marqplay" -e cp437
convert_case "auto, UTF-8 locale, MARQUIL recording" recording.ans env LC_ALL=C.UTF-8 "$marqplay"
rss_case "cp437, MARQUIL recording" small.ans "" "$marqplay" -e cp437 -
rm -f fifo
mkfifo fifo
rss_case "auto, UTF-8 art through a pipe" fifo utf8.ans env LC_ALL=C.UTF-8 "$marqplay" -
rm -f fifo
cast_case "cp437, MARQUIL recording" recording.ans -e cp437 --screen=raw
# The targets: the times that the PC's screen took before it was put in
# layers, measured alternately, rounded up.
screen_case "cp437, MARQUIL recording, plain" plain.ans 2 -e cp437
screen_case "cp437, MARQUIL recording, fancy" recording.ans 2 -e cp437
screen_case "cp437, MARQUIL recording, drop" drop.ans 2 -e cp437
screen_case "cp437, real art" art.ans 3 -e cp437
views_case "MARQUIL recording, plain" plain.ans
views_case "MARQUIL recording, fancy" recording.ans
views_case "MARQUIL recording, drop" drop.ans
views_case "real art" art.ans
paced_case 2400
paced_case 38400

for art in /usr/share/doc/ansilove/examples/*/*.ans; do
  png_case "$(basename "$art")" "$art"
done
gif_case "MARQUIL recording" one-recording.ans
cat one-recording.ans one-recording.ans one-recording.ans one-recording.ans >four-recordings.ans
picture_rss_case --png
picture_rss_case --gif
page_fixed_case
for art in /usr/share/doc/ansilove/examples/*/*.ans; do
  page_size_case "$(basename "$art")" "$art"
done
page_time_case
page_rss_case

for r in "${rss[@]}"; do
  ((r < 4096)) || missed+=("peak RSS $r KiB is not under 4 MiB")
done
# The kernel sums its per-CPU page counts only now and then: the same run
# varies by a few dozen pages. The pipe holds the most by design.
((rss[0] - rss[3] <= 256 && rss[3] - rss[0] <= 256)) ||
  missed+=("peak RSS differs with the input: ${rss[3]} KiB for 1 MiB, ${rss[0]} KiB for 32 MiB")

bench_heading marqplay "median of $runs runs"
echo
row case input "marqplay s" "RSS KiB" "iconv s" "x iconv" "floor s" "x floor" "iconv RSS"
row "$(printf -- '-%.0s' {1..38})" ------ ---------- ------- -------- ------- -------- ------- ---------
printf '%s\n' "${rows[@]}"
echo
cast_row case input "--cast s" "conversion s" ratio target "cast bytes" "writes alone s"
cast_row "$(printf -- '-%.0s' {1..38})" ------ -------- ------------ ----- ------ ---------- --------------
printf '%s\n' "${cast_rows[@]}"
echo
echo "Unpaced playback to a file: through the PC's screen (--screen=pc) and as it is (raw)"
echo
screen_row case input "pc s" "raw s" ratio target
screen_row "$(printf -- '-%.0s' {1..38})" ------ -------- -------- ----- ------
printf '%s\n' "${screen_rows[@]}"
echo
echo "The PC's screen into one view alone: the terminal's bytes, and the grid's cells"
echo
views_row case input "terminal s" "grid s" ratio target
views_row "$(printf -- '-%.0s' {1..38})" ------ ---------- ------ ----- ------
printf '%s\n' "${views_rows[@]}"
echo
echo "Paced playback to /dev/null: CPU milliseconds / wake-ups, each a second of playback"
echo
paced_row baud marqplay "pv -q -L" target
paced_row ------ --------------- --------------- ------
printf '%s\n' "${paced_rows[@]}"
echo
echo "Pictures: --png against ansilove, --gif against gifsicle -O3 of the same GIF"
echo
picture_row case "marqplay s" bytes "other s" bytes "x time" "x size"
picture_row "$(printf -- '-%.0s' {1..30})" ---------- ---------- ---------- ---------- ------ ------
printf '%s\n' "${picture_rows[@]}"
echo
echo "Web pages (--html): bytes against their targets; the time of the recording's page"
echo
page_row case "art bytes" "page bytes" target "page s" "x pc"
page_row "$(printf -- '-%.0s' {1..38})" ---------- ---------- ---------- ------ ------
printf '%s\n' "${page_rows[@]}"
bench_end
