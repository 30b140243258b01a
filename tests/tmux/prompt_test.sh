# After a run on CON the shell's prompt starts at the beginning of a line,
# in the default colours, however the run ended: at the end of its input,
# at a key, at a runtime error. The terminal gets a line end after the
# stream's last byte (and at a runtime error the reset of the colours
# before the error's line). /dev/tty spelled as a path gets the stream as
# it is, with nothing after it.
source "$(dirname "$0")/lib.sh"

printf 'Hi\r\n' > "$WORK/in.txt"
long_input > "$WORK/long.txt"
start_pane

# The bytes that reach the pane during a run, as tmux reads them.
start_capture() {
  rm -f "$WORK/bytes-$1"
  tmx pipe-pane -t t "cat > '$WORK/bytes-$1'"
}

# Stops the capture once the prompt is back, and sets BYTES to what the
# programs wrote: the terminal's ONLCR, which put a CR before every LF,
# is undone.
stop_capture() {
  tmx pipe-pane -t t
  wait_for_file "$WORK/bytes-$1" 10
  sleep 0.2  # cat's last write
  BYTES=$(cat "$WORK/bytes-$1")
  BYTES=${BYTES//$'\r\n'/$'\n'}
}

expect_bytes() {
  [[ $BYTES == *"$1"* ]] || fail "$2: the pane never got $(printf %q "$1")"
}

n=0
for prog in "${PROGRAMS[@]}"; do
  name=$(basename "$prog")

  n=$((n + 1))
  what="$name, the end of the input"
  start_capture "p$n"
  start_run "p$n" "$prog" in.txt CON
  wait_for_run "p$n"
  expect_eq "$RC" 0 "$what: exit status"
  release_run "p$n"
  expect_clean_prompt "$what"
  stop_capture "p$n"
  expect_bytes $'Hi* \x1b[0m\x1b[25;80H\r\n' "$what"

  n=$((n + 1))
  what="$name /F, a key"
  start_capture "p$n"
  start_run "p$n" -k "$prog" long.txt CON 100 /F
  wait_for_ticker
  tmx send-keys -t t q
  expect_ended_by_key "p$n" "$what" q
  stop_capture "p$n"
  expect_bytes $'\x1b[0m\x1b[25;80H\r\n' "$what"

  # Reading /proc/self/mem from its start fails with EIO: runtime error
  # 100, once the title is on the screen in its colours.
  n=$((n + 1))
  what="$name, a runtime error"
  start_capture "p$n"
  start_run "p$n" "$prog" /proc/self/mem CON
  wait_for_run "p$n"
  expect_eq "$RC" 100 "$what: exit status"
  wait_for_screen "Runtime error 100 at "
  release_run "p$n"
  expect_clean_prompt "$what"
  stop_capture "p$n"
  expect_bytes $'\x1b[0m\r\nRuntime error 100 at ' "$what"

  n=$((n + 1))
  what="$name, /dev/tty as a path"
  start_capture "p$n"
  start_run "p$n" "$prog" in.txt /dev/tty
  wait_for_run "p$n"
  expect_eq "$RC" 0 "$what: exit status"
  release_run "p$n"
  stop_capture "p$n"
  expect_bytes $'Hi* \x1b[0m\x1b[25;80H' "$what"
  [[ $BYTES != *$'\x1b[25;80H\r\n'* ]] || fail "$what: a line end after the stream"
  echo "ok: $name"
done
