# marqplay --screen=raw passes the stream as it is, but on a terminal every
# way out (the end, a key, Ctrl-C, SIGTERM, SIGHUP) puts back what the art
# changed and a shell needs: the main screen, autowrap, the cursor shown,
# the whole pane as the scroll region, the default colours, the pane's
# title, and the terminal's settings.
source "$(dirname "$0")/lib.sh"

art='x \033[?25l\033[?7l\033[3;10r\033]0;PWNED\007\033[41m\033[?1049h\r\n'
printf "$art" > "$WORK/h.ans"
# The same, then some 25 s of stream at 1200 baud, to be stopped midway.
{
  printf "$art"
  for ((i = 0; i < 30; i++)); do printf 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy'; done
} > "$WORK/long.ans"
start_pane
title=$(tmx display -p -t t '#{pane_title}')

# After a run that may have ended any way: the pane as before it.
expect_modes_back() {
  local what=$1 rows
  rows=$(tmx display -p -t t '#{pane_height}')
  expect_eq "$(tmx display -p -t t '#{alternate_on} #{cursor_flag} #{wrap_flag}')" "0 1 1" \
    "$what: the alternate screen, the cursor shown, autowrap"
  expect_eq "$(tmx display -p -t t '#{scroll_region_upper} #{scroll_region_lower}')" "0 $((rows - 1))" \
    "$what: the scroll region"
  expect_eq "$(tmx display -p -t t '#{pane_title}')" "$title" "$what: the pane's title"
}

what="raw to the end"
start_run r1 "$PLAYER" -b 0 --screen=raw h.ans
wait_for_run r1 30
expect_eq "$RC" 0 "$what: exit status"
expect_settings_kept r1 "$what"
expect_modes_back "$what"
release_run r1
expect_clean_prompt "$what"
echo "ok: $what"

what="raw, a key"
start_run r2 -k "$PLAYER" -b 1200 --screen=raw long.ans
wait_for_screen "yyyy"
expect_taken_over "$what"
tmx send-keys -t t q
wait_for_file "$WORK/r2.after" 20
tmx send-keys -t t z
wait_for_run r2
expect_eq "$RC" 0 "$what: exit status"
expect_eq "$(cat "$WORK/r2.key")" z "$what: the key read after the run"
expect_settings_kept r2 "$what"
expect_modes_back "$what"
release_run r2
expect_clean_prompt "$what"
echo "ok: $what"

what="raw, Ctrl-C"
start_run r3 "$PLAYER" -b 1200 --screen=raw long.ans
wait_for_screen "yyyy"
tmx send-keys -t t C-c
wait_for_run r3
expect_eq "$RC" 130 "$what: exit status"
expect_settings_kept r3 "$what"
expect_modes_back "$what"
release_run r3
expect_clean_prompt "$what"
echo "ok: $what"

for sig in TERM HUP; do
  what="raw, SIG$sig"
  start_run "r$sig" "$PLAYER" -b 1200 --screen=raw long.ans
  wait_for_screen "yyyy"
  kill -"$sig" "$(cat "$WORK/r$sig.pid")"
  wait_for_run "r$sig"
  expect_eq "$RC" $((128 + $(kill -l "$sig"))) "$what: exit status"
  expect_settings_kept "r$sig" "$what"
  expect_modes_back "$what"
  release_run "r$sig"
  expect_clean_prompt "$what"
  echo "ok: $what"
done
