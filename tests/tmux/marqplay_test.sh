# marqplay at the terminal. A MARQUIL recording played at 9600 baud takes
# at least its line time and shows the frame's blocks as U+2588. A key stops
# a playback and is taken, the terminal's settings as before; Ctrl-C ends it
# with status 130 and a clean prompt, SIGTERM by the signal; after each,
# autowrap and the whole pane as the scroll region are back from the PC's
# screen (of 20 rows here, so that its scroll region is not the pane's);
# --loop plays until a key.
source "$(dirname "$0")/lib.sh"

# The recordings are made without a terminal: a short one, and one that
# takes minutes at 2400 baud.
printf 'Slow!\r\n' > "$WORK/short.txt"
long_input > "$WORK/long.txt"
: > "$WORK/empty"
(cd "$WORK" && setsid -w "$MARQUIL" short.txt short.ans < empty > echo.txt &&
  setsid -w "$MARQUIL" long.txt long.ans 0 /F < empty > echo.txt &&
  setsid -w "$MARQUIL" long.txt drop.ans 0 /D < empty > echo.txt)
start_pane

# Somewhere on the pane, the frame's block.
expect_blocks() {
  local key
  read_cells
  for key in "${!GLYPH[@]}"; do
    [ "${GLYPH[$key]}" = "█" ] && return 0
  done
  fail "$1: no U+2588 on the pane"
}

what="short.ans at 9600 baud"
bytes=$(stat -c %s "$WORK/short.ans")
need_ns=$((bytes * 10 * 1000000000 / 9600))
start_run m1 "$PLAYER" -b 9600 short.ans
wait_for_run m1 60
expect_eq "$RC" 0 "$what: exit status"
read -r start end < "$WORK/m1.time"
(( end - start >= need_ns )) || fail "$what: $bytes bytes took $(( (end - start) / 1000000 )) ms, less than ${need_ns}ns"
expect_blocks "$what"
expect_settings_kept m1 "$what"
release_run m1
expect_clean_prompt "$what"
echo "ok: $what, $bytes bytes in $(( (end - start) / 1000000 )) ms"

# The key is taken: the first key read after the run is the one typed once
# the run is over.
what="long.ans, a key"
start_run m2 -k "$PLAYER" -b 2400 --size=80x20 long.ans
wait_for_screen "Copyright"
expect_taken_over "$what"
tmx send-keys -t t q
wait_for_file "$WORK/m2.after" 20
tmx send-keys -t t z
expect_ended_by_key m2 "$what" z
expect_terminal_back "$what"
echo "ok: $what"

what="long.ans, Ctrl-C"
start_run m3 "$PLAYER" -b 2400 --size=80x20 long.ans
wait_for_screen "Copyright"
tmx send-keys -t t C-c
wait_for_run m3
expect_eq "$RC" 130 "$what: exit status"
expect_settings_kept m3 "$what"
release_run m3
expect_clean_prompt "$what"
expect_terminal_back "$what"
echo "ok: $what"

what="long.ans, SIGTERM"
start_run m6 "$PLAYER" -b 2400 --size=80x20 long.ans
wait_for_screen "Copyright"
kill -TERM "$(cat "$WORK/m6.pid")"
wait_for_run m6
expect_eq "$RC" $((128 + 15)) "$what: exit status"
expect_settings_kept m6 "$what"
release_run m6
expect_clean_prompt "$what"
expect_terminal_back "$what"
echo "ok: $what"

# A pass takes about 0.4 s at the pane's 38400 baud: still playing after
# several of them, then stopped by a key.
what="short.ans, --loop"
start_run m4 "$PLAYER" --loop short.ans
wait_for_screen "Slow!"
sleep 2
[ ! -e "$WORK/m4.rc" ] || fail "$what: the loop ended by itself"
expect_taken_over "$what"
tmx send-keys -t t x
wait_for_run m4 20
expect_eq "$RC" 0 "$what: exit status"
expect_settings_kept m4 "$what"
release_run m4
expect_clean_prompt "$what"
echo "ok: $what"

# Waiting for input from a pipe that sends nothing: a key still ends it.
what="a pipe that sends nothing, a key"
mkfifo "$WORK/fifo"
sleep 120 > "$WORK/fifo" &
writer=$!
start_run m5 "$PLAYER" fifo
wait_for_file "$WORK/m5.pid" 20
for ((i = 0; i < 100; i++)); do
  [[ $(stty -F "$PANE_TTY" -a) == *-icanon* ]] && break
  sleep 0.05
done
expect_taken_over "$what"
tmx send-keys -t t q
wait_for_run m5 10
kill "$writer" 2>/dev/null || true
expect_eq "$RC" 0 "$what: exit status"
expect_settings_kept m5 "$what"
release_run m5
echo "ok: $what"

# The recording of a fancy run, stopped by Ctrl-Z and resumed: the shell's
# lines in the default colours, and the bar at the end as an uninterrupted
# playback's, through the PC's screen and as the stream is.
for screen in pc raw; do
  what="long.ans, the colours across Ctrl-Z, --screen=$screen"
  colours_across_stop "m6$screen" "$what" "'$PLAYER' -b 19200 --screen=$screen long.ans"
  echo "ok: $what"
done

# Played to another terminal (a second window's), the controlling
# terminal is left alone: no change to its settings, and no key ends it.
what="long.ans to another terminal"
tmx new-window -d -t t:9
OTHER_TTY=$(tmx display -p -t t:9 '#{pane_tty}')
rm -f "$WORK"/m7.*
type_fresh_line "./run m7 '$PLAYER' -b 2400 long.ans > $OTHER_TTY"
wait_for_file "$WORK/m7.pid" 20
sleep 1
expect_eq "$(stty -F "$PANE_TTY" -g)" "$(cat "$WORK/m7.before")" "$what: the settings during the playback"
tmx send-keys -t t C-c
wait_for_run m7
expect_eq "$RC" 130 "$what: exit status"
expect_settings_kept m7 "$what"
release_run m7
tmx kill-window -t t:9
echo "ok: $what"

# A key in the middle of a drop-mode recording, with the PC's cursor in the
# bar on row 11: what comes next starts below the picture, as at the end of
# a run, and the picture stays whole above it. One row more than the
# picture, so that the line end after it scrolls nothing away.
what="drop.ans, a key: the cursor below the picture"
start_pane 26
start_run m8 -k "$PLAYER" -b 2400 drop.ans
wait_for_ticker
tmx send-keys -t t q
wait_for_run m8 20
expect_eq "$RC" 0 "$what: exit status"
expect_eq "$(tmx display -p -t t '#{cursor_y} #{cursor_x}')" "25 0" "$what: the cursor's row and column from 0"
read_cells
expect_eq "$(row_text 5 16 24)" "Copyright" "$what: row 5"
[[ $(row_text 11 20 59) == *[a-z][a-z]* ]] || fail "$what: the bar on row 11 has no letters"
release_run m8
expect_clean_prompt "$what"
echo "ok: $what"
