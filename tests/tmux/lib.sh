# Shared by the *_test.sh scripts: a private tmux server with one 80 by 25
# pane running an interactive dash under a UTF-8 locale, and the helpers to
# drive it. dash rather than bash: bash sets the terminal the way it wants
# it for every line it reads, which would hide whether the program put the
# settings back when it stopped or ended.
#
# Usage: source this file with the two programs as arguments, the library
# that raises a signal after the first tcsetattr as a third, and marqplay
# as a fourth.

set -euo pipefail

export LC_ALL=C.UTF-8  # ${s:i:1} counts characters, not bytes
unset TMUX             # a private server, even when run from inside tmux
WORK=$(mktemp -d /tmp/marquil.XXXXXX)

# The programs run from copies here: "/F" and "/D" count anywhere in the
# command line, the program's own path included, so a checkout under a
# directory whose name starts with d or f would turn a mode on.
mkdir "$WORK/bin"
cp "$1" "$2" "$WORK/bin/"
MARQUIL=$WORK/bin/$(basename "$1")
MARQ286=$WORK/bin/$(basename "$2")
PROGRAMS=("$MARQUIL" "$MARQ286")
SHIM=
if [ -n "${3:-}" ]; then
  cp "$3" "$WORK/bin/"
  SHIM=$WORK/bin/$(basename "$3")
fi
PLAYER=
if [ -n "${4:-}" ]; then
  cp "$4" "$WORK/bin/"
  PLAYER=$WORK/bin/$(basename "$4")
fi
SOCKET="marquil-$$-$(basename "$0" .sh)"
: > "$WORK/tmux.conf"

tmx() { tmux -L "$SOCKET" -f "$WORK/tmux.conf" "$@"; }

cleanup() {
  tmx kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- the pane ---" >&2
  tmx capture-pane -p -t t >&2 2>/dev/null || true
  exit 1
}

# Pane side: `read-key` prints the first key waiting at the terminal, if
# one comes within 10 seconds.
cat > "$WORK/read-key" <<'KEY'
#!/bin/bash
IFS= read -rsn1 -t 10 k
printf %s "$k"
KEY

# The pane side of a run: `run ID [-k] PROGRAM ARGS...` records the
# terminal's settings before and after (ID.before, ID.after), the program's
# pid (ID.pid), its start and end in nanoseconds (ID.time), its exit status
# (ID.rc, written last), and with -k the first key still queued after it
# (ID.key). Then it holds the screen, writing nothing, until ID.go exists.
cat > "$WORK/run" <<'RUN'
#!/bin/sh
dir=$(dirname "$0")
id=$1
shift
key=
if [ "$1" = -k ]; then key=1; shift; fi
trap : INT  # Ctrl-C is for the program; this script goes on to record it
stty -g > "$dir/$id.before"
start=$(date +%s%N)
sh -c 'echo $$ > "$0"; exec "$@"' "$dir/$id.pid" "$@"
rc=$?
end=$(date +%s%N)
stty -g > "$dir/$id.after"
[ -z "$key" ] || "$dir/read-key" > "$dir/$id.key"
echo "$start $end" > "$dir/$id.time"
echo "$rc" > "$dir/$id.rc.new"
mv "$dir/$id.rc.new" "$dir/$id.rc"
while [ ! -e "$dir/$id.go" ]; do sleep 0.05; done
RUN
chmod +x "$WORK/run" "$WORK/read-key"

# Polls until a file exists; fails after the deadline (seconds).
wait_for_file() {
  local file=$1 limit=${2:-60} start=$SECONDS
  until [ -e "$file" ]; do
    (( SECONDS - start < limit )) || fail "no $(basename "$file") after ${limit}s"
    sleep 0.05
  done
}

# Polls until the pane shows this text.
wait_for_screen() {
  local text=$1 limit=${2:-60} start=$SECONDS
  until tmx capture-pane -p -t t | grep -qF -- "$text"; do
    (( SECONDS - start < limit )) || fail "the pane never showed '$text' in ${limit}s"
    sleep 0.05
  done
}

# Types a line at the pane's shell.
type_line() {
  tmx send-keys -t t -l -- "$1"
  tmx send-keys -t t Enter
}

# Types a line on a blank pane: tmux's own screen is reset first, so that
# nothing of the last run is left to be taken for the next one's picture
# before the line's own "clear" has run.
type_fresh_line() {
  tmx send-keys -R -t t
  type_line "clear; $1"
}

# `start_pane [ROWS [COLUMNS [SHELL...]]]` starts the pane with 80 columns
# by 25 rows unless told otherwise, and that interactive shell in place of
# dash; the pane that was there, if any, is closed.
start_pane() {
  local rows=${1:-25} columns=${2:-80}
  shift $(($# < 2 ? $# : 2))
  local shell="${*:-dash -i}"
  tmx kill-session -t t 2>/dev/null || true
  rm -f "$WORK/ready"
  tmx new-session -d -s t -x "$columns" -y "$rows" \
    "exec env -i PATH='$PATH' HOME='$WORK' HISTFILE= LANG=C.UTF-8 TERM=screen PS1='$ ' $shell"
  type_line "cd '$WORK' && touch ready"
  wait_for_file "$WORK/ready" 20
  PANE_TTY=$(tmx display -p -t t '#{pane_tty}')
}

# Starts `run ID ARGS...` at the prompt.
start_run() {
  local id=$1
  shift
  rm -f "$WORK/$id".*
  local words="" w
  for w in "$@"; do words+=" '$w'"; done
  type_fresh_line "./run $id$words"
}

# Waits for a run to end; the exit status is in RC.
wait_for_run() {
  wait_for_file "$WORK/$1.rc" "${2:-60}"
  RC=$(cat "$WORK/$1.rc")
}

# Lets a held run go back to the prompt, and waits for the prompt.
release_run() {
  rm -f "$WORK/prompt"
  touch "$WORK/$1.go"
  type_line "touch prompt"
  wait_for_file "$WORK/prompt" 20
}

expect_eq() {
  [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

# During a run: the pane's input is non-canonical, without echo.
expect_taken_over() {
  local during
  during=$(stty -F "$PANE_TTY" -a)
  [[ $during == *-icanon* && $during == *-echo\ * ]] || fail "$1: the terminal was not taken over: $during"
}

# expect_paced ID WHAT BYTES BAUD: the run took at least as long as its
# bytes take at that speed.
expect_paced() {
  local need_ns=$(($3 * 10 * 1000000000 / $4)) start end took_ns
  read -r start end < "$WORK/$1.time"
  took_ns=$((end - start))
  (( took_ns >= need_ns )) || fail "$2: $3 bytes at $4 baud took ${took_ns}ns, less than ${need_ns}ns"
  echo "ok: $2, $3 bytes in $((took_ns / 1000000)) ms (at least $((need_ns / 1000000)) ms)"
}

expect_settings_kept() {
  expect_eq "$(cat "$WORK/$1.after")" "$(cat "$WORK/$1.before")" "$2: the terminal's settings after the run"
}

# expect_ended_by_key ID WHAT KEY: run ID, started with -k, ends with exit
# status 0, KEY still queued for whatever reads the terminal next and the
# terminal's settings as before; once released, the prompt is clean.
expect_ended_by_key() {
  wait_for_run "$1"
  expect_eq "$RC" 0 "$2: exit status"
  expect_eq "$(cat "$WORK/$1.key")" "$3" "$2: the key read after the run"
  expect_settings_kept "$1" "$2"
  release_run "$1"
  expect_clean_prompt "$2"
}

# After release_run: the line typed at the prompt, "touch prompt", stands at
# the start of a row (or just after the prompt's "$ ", which the shell may
# print only once the keys are echoed), in the default colours.
expect_clean_prompt() {
  local row c from
  read_cells
  for ((row = 1; row <= 25; row++)); do
    for from in 1 3; do
      [ "$(row_text "$row" "$from" $((from + 11)))" = "touch prompt" ] || continue
      [ "$from" = 1 ] || [ "$(row_text "$row" 1 2)" = '$ ' ] || continue
      for ((c = 1; c < from + 12; c++)); do
        cell "$row" "$c"
        [ "$A" = 39/49/0 ] || fail "$1: the prompt's row $row, column $c has the colours $A"
      done
      return 0
    done
  done
  fail "$1: no row starts with the line typed at the prompt"
}

# The pane as cells: GLYPH[row*1000+col] and ATTR[row*1000+col]
# ("fg/bg/bold", with SGR numbers: 39 and 49 are the defaults, 90 to 97 and
# 100 to 107 the bright colours; "/blink" after them for a blinking cell),
# read from capture-pane -e. tmux writes only the changes of attributes,
# and they carry on from one line to the next.
read_cells() {
  local fg=39 bg=49 bold=0 blink="" row=0 line i n ch params p
  GLYPH=() ATTR=()
  while IFS= read -r line; do
    row=$((row + 1))
    local col=1
    i=0
    n=${#line}
    while (( i < n )); do
      ch=${line:i:1}
      if [ "$ch" = $'\e' ]; then
        params=${line:i+2}
        params=${params%%m*}
        i=$((i + 3 + ${#params}))
        params=${params:-0}
        for p in ${params//;/ }; do
          case $p in
            0) fg=39 bg=49 bold=0 blink="" ;;
            1) bold=1 ;;
            22) bold=0 ;;
            5) blink=/blink ;;
            25) blink="" ;;
            3[0-79] | 9[0-7]) fg=$p ;;
            4[0-79] | 10[0-7]) bg=$p ;;
          esac
        done
        continue
      fi
      GLYPH[row * 1000 + col]=$ch
      ATTR[row * 1000 + col]="$fg/$bg/$bold$blink"
      col=$((col + 1))
      i=$((i + 1))
    done
  done < <(tmx capture-pane -p -e -t t)
}

# G and A: the glyph and the attributes of one cell (no subshell, for speed).
cell() {
  G=${GLYPH[$1 * 1000 + $2]:- }
  A=${ATTR[$1 * 1000 + $2]:-39/49/0}
}

# The glyphs of a row from one column to another.
row_text() {
  local row=$1 from=$2 to=$3 out="" c
  for ((c = from; c <= to; c++)); do out+=${GLYPH[row * 1000 + c]:- }; done
  printf '%s' "$out"
}

# A long input for runs that are to be stopped midway: at the pane's
# 38400 baud and a delay of 100, it takes about 20 seconds to the end, whose
# last words no run stopped midway may show.
long_input() {
  local i
  for ((i = 0; i < 36; i++)); do printf 'abcdefghijklmnopqrstuvwxyz\r\n'; done
  printf 'THE-END\r\n'
}

# Waits until the ticker is stepping: the bar shows the long input's letters.
wait_for_ticker() {
  local limit=${1:-60} start=$SECONDS
  until tmx capture-pane -p -t t | sed -n 11p | grep -q '[a-z][a-z]'; do
    (( SECONDS - start < limit )) || fail "the bar never moved in ${limit}s"
    sleep 0.05
  done
}

expect_not_finished() {
  ! tmx capture-pane -p -t t | grep -qF THE-END || fail "$1: the run went on to the end of its input"
}

# After a playback through the PC's screen, however it ended: autowrap is
# on and the scroll region is the whole pane, so a line of 100 wraps after
# 80 and a long output scrolls the pane as a whole.
expect_terminal_back() {
  local what=$1 rows row last=0
  rows=$(tmx display -p -t t '#{pane_height}')
  expect_eq "$(tmx display -p -t t '#{wrap_flag} #{scroll_region_upper} #{scroll_region_lower}')" "1 0 $((rows - 1))" \
    "$what: autowrap, and the scroll region's rows from 0"
  type_fresh_line "seq 1 40"
  wait_for_screen "40"
  read_cells
  for ((row = 1; row <= rows; row++)); do
    [ "$(row_text "$row" 1 2)" = "40" ] && last=$row
  done
  ((last == rows - 1)) || fail "$what: the last number is on row $last, not just above the prompt"
  [ "$(row_text $((rows - 2)) 1 2)" = "39" ] || fail "$what: the numbers do not scroll as a whole"
  type_fresh_line "printf '%0100d\\n' 0 | tr 0 W"
  wait_for_screen "WWWW"
  read_cells
  [ "$(row_text 1 1 80)" = "$(printf 'W%.0s' {1..80})" ] && [ "$(row_text 2 1 21)" = "$(printf 'W%.0s' {1..20}) " ] ||
    fail "$what: a line of 100 does not wrap after 80"
}

# The cells of the bar's row, glyphs and attributes, at the end of a run:
# the row that shows the input's last word (the line end after the
# picture may have scrolled it up).
bar_cells() {
  local row c out=""
  read_cells
  for ((row = 1; row <= 25; row++)); do
    [[ $(row_text "$row" 1 80) == *THE-END* ]] && break
  done
  for ((c = 1; c <= 80; c++)); do
    cell "$row" "$c"
    out+="$G$A|"
  done
  printf '%s' "$out"
}

# The row that holds the shell's "Stopped", up to the word's end, is in the
# default colours.
expect_stopped_in_default_colours() {
  local row c line
  read_cells
  for ((row = 1; row <= 25; row++)); do
    line=$(row_text "$row" 1 80)
    [[ $line == *Stopped* ]] || continue
    line=${line%%Stopped*}
    for ((c = 1; c < ${#line} + 8; c++)); do
      cell "$row" "$c"
      [ "$A" = 39/49/0 ] || fail "$1: the shell's row $row, column $c has the colours $A"
    done
    return 0
  done
  fail "$1: no row shows Stopped"
}

# `colours_across_stop ID WHAT COMMAND`: Ctrl-Z during a picture in fancy
# mode (a MARQUIL run with /F, or its recording played), where a step
# writes only the new pair and the cells that the shift brings in take the
# colours in force. The shell's lines are in the default colours while the
# run is stopped, and after fg the run ends with the bar as an
# uninterrupted run's. COMMAND is a line for the shell, which shows
# THE-END in the bar at its end.
colours_across_stop() {
  local id=$1 what=$2 command=$3 uninterrupted
  rm -f "$WORK/$id".* "$WORK/$id-whole".*
  type_fresh_line "./run $id-whole $command"
  wait_for_run "$id-whole"
  uninterrupted=$(bar_cells)
  release_run "$id-whole"
  type_fresh_line "sh -c 'echo \$\$ > $id.pid; exec \"\$@\"' run $command"
  wait_for_ticker
  tmx send-keys -t t C-z
  wait_for_screen Stopped
  expect_stopped_in_default_colours "$what"
  # Nothing more on the screen until the run is over.
  type_line "fg; touch $id.rc; while [ ! -e $id.go ]; do sleep 0.05; done"
  wait_for_file "$WORK/$id.rc" 60
  expect_eq "$(bar_cells)" "$uninterrupted" "$what: the bar at the end"
  release_run "$id"
}
