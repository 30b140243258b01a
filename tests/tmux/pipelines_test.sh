# Pipelines. A stream fed through standard output to another program leaves
# the terminal to that program: less pages and quits with q, a key pressed
# while pv plays the stream does not end the run, and the terminal's settings
# after the pipeline are the ones before it. With only the echo piped, the
# keyboard is the program's as always. And where another program changes
# the settings during a run, the run's end leaves them as it set them.
source "$(dirname "$0")/lib.sh"

# Streams of 71 KiB and 80 KiB at a delay of 100: more than a pipe holds.
for ((i = 0; i < 32; i++)); do printf 'abcdefghijklmnopqrstuvwxyz\r\n'; done > "$WORK/pipe.txt"
long_input > "$WORK/in.txt"
start_pane

# The pane's first row.
top_row() { tmx capture-pane -p -t t | sed -n 1p; }

n=0
for prog in "${PROGRAMS[@]}"; do
  name=$(basename "$prog")

  # The reader starts late, so that the program is still writing when it
  # starts and done while it runs: the order in which a program that takes
  # the terminal over would spoil the reader's settings, and leave the
  # shell with the reader's.
  n=$((n + 1))
  id=p$n
  what="$name pipe.txt /dev/stdout 100 | less -R"
  rm -f "$WORK/$id".*
  type_line "clear; stty -g > $id.before; '$prog' pipe.txt /dev/stdout 100 | (sleep 0.5; exec less -R); stty -g > $id.after; touch $id.rc"
  wait_for_screen "pipe.txt /dev/stdout 100"
  first=$(top_row)
  tmx send-keys -t t Space
  start=$SECONDS
  while [ "$(top_row)" = "$first" ]; do
    (( SECONDS - start < 20 )) || fail "$what: less did not page on a space"
    sleep 0.05
  done
  tmx send-keys -t t q
  wait_for_file "$WORK/$id.rc" 20
  expect_settings_kept "$id" "$what"

  # pv takes 8 KiB of the stream, then leaves: the run goes on past the key
  # pressed meanwhile until its writes find no reader.
  n=$((n + 1))
  id=p$n
  what="$name in.txt /dev/stdout 100 | pv -qL 3840, a key"
  rm -f "$WORK/$id".*
  type_line "clear; stty -g > $id.before; { '$prog' in.txt /dev/stdout 100; echo \$? > $id.status; } | (sleep 0.5; exec pv -qSs 8192 -B 4096 -L 3840); stty -g > $id.after; ./read-key > $id.key; touch $id.rc"
  wait_for_ticker
  tmx send-keys -t t x
  wait_for_file "$WORK/$id.rc" 30
  expect_eq "$(cat "$WORK/$id.status")" 160 "$what: the program's exit status"
  expect_eq "$(cat "$WORK/$id.key")" x "$what: the key read after the run"
  expect_settings_kept "$id" "$what"

  n=$((n + 1))
  id=p$n
  what="$name in.txt CON 100 | cat, a key"
  rm -f "$WORK/$id".*
  type_line "clear; stty -g > $id.before; '$prog' in.txt CON 100 | cat > $id.echo; stty -g > $id.after; ./read-key > $id.key; touch $id.rc"
  wait_for_ticker
  expect_taken_over "$what"
  tmx send-keys -t t q
  wait_for_file "$WORK/$id.rc" 20
  expect_not_finished "$what"
  expect_eq "$(cat "$WORK/$id.key")" q "$what: the key read after the run"
  expect_settings_kept "$id" "$what"
  grep -qF "in.txt CON 100" "$WORK/$id.echo" || fail "$what: no echo in the pipe"

  # Another program sets the terminal its own way during the run: the end
  # of the run leaves that alone instead of putting back what was there
  # before.
  n=$((n + 1))
  id=p$n
  what="$name, settings changed during the run"
  start_run "$id" -k "$prog" in.txt CON 100
  wait_for_ticker
  stty -F "$PANE_TTY" -ixon
  changed=$(stty -F "$PANE_TTY" -g)
  tmx send-keys -t t q
  wait_for_run "$id"
  expect_eq "$RC" 0 "$what: exit status"
  expect_eq "$(cat "$WORK/$id.after")" "$changed" "$what: the settings after the run"
  release_run "$id"
  type_line "stty $(cat "$WORK/$id.before"); touch $id.reset"
  wait_for_file "$WORK/$id.reset" 20
  echo "ok: $name"
done
