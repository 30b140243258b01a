# Signals from outside and job control: SIGTERM and SIGHUP end the run by
# that signal with the terminal's settings put back; Ctrl-Z stops it with
# the settings put back while it is stopped, and fg resumes it with its own
# settings in force again.
source "$(dirname "$0")/lib.sh"

long_input > "$WORK/in.txt"
start_pane

bar_row() { tmx capture-pane -p -t t | sed -n 11p; }

n=0
for prog in "${PROGRAMS[@]}"; do
  name=$(basename "$prog")
  for sig in TERM HUP; do
    n=$((n + 1))
    what="$name, SIG$sig"
    start_run "g$n" "$prog" in.txt CON 100
    wait_for_ticker
    kill -s "$sig" "$(cat "$WORK/g$n.pid")"
    wait_for_run "g$n"
    expect_eq "$RC" $((128 + $(kill -l "$sig"))) "$what: exit status"
    expect_not_finished "$what"
    expect_settings_kept "g$n" "$what"
    release_run "g$n"
  done

  # The shell runs the program itself here, not through ./run: a shell
  # reports a job stopped once every process it started for it has
  # stopped, and ./run would stop before the program's handler had put the
  # settings back.
  n=$((n + 1))
  id=g$n
  what="$name, Ctrl-Z"
  type_line "clear; stty -g > $id.before; '$prog' in.txt CON 100 /F"
  wait_for_ticker
  tmx send-keys -t t C-z
  wait_for_screen Stopped
  expect_eq "$(stty -F "$PANE_TTY" -g)" "$(cat "$WORK/$id.before")" "$what: the settings while stopped"
  stopped=$(bar_row)
  type_line "fg; echo \$? > $id.rc.new; stty -g > $id.after; ./read-key > $id.key; mv $id.rc.new $id.rc"
  start=$SECONDS
  while [ "$(bar_row)" = "$stopped" ]; do
    (( SECONDS - start < 30 )) || fail "$what: the bar did not move after fg"
    sleep 0.05
  done
  expect_taken_over "$what, after fg"
  tmx send-keys -t t q
  wait_for_run "$id"
  expect_eq "$RC" 0 "$what: exit status after fg"
  expect_eq "$(cat "$WORK/$id.key")" q "$what: the key read after the run"
  expect_not_finished "$what"
  expect_settings_kept "$id" "$what"
  echo "ok: $name"
done
