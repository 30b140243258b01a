# Signals from outside and job control. Every signal whose default action
# ends the process ends the run by that signal, with the terminal's settings
# put back and the prompt on a new line in the default colours. Ctrl-Z,
# SIGTTIN and SIGTTOU stop it with the settings put back while it is
# stopped, and fg resumes it with its own settings in force again; Ctrl-Z
# leaves the shell the default colours, and after fg the picture goes on
# in its own. A signal
# that comes right after the take-over's tcsetattr (raised there by the
# LD_PRELOAD library) finds the change recorded.
source "$(dirname "$0")/lib.sh"

[ -n "$SHIM" ] || fail "no LD_PRELOAD library given"
long_input > "$WORK/in.txt"
start_pane

ENDING=(TERM HUP QUIT XCPU ALRM USR1 USR2 VTALRM PROF IO PWR SYS)
# The library's signal for a run; the sanitizers' runtime, where there is
# one, wants to be loaded first, and is told not to mind.
raising() { printf 'env LD_PRELOAD=%s ASAN_OPTIONS=verify_asan_link_order=0 MARQUIL_RAISE_AFTER_TCSETATTR=%s' "$SHIM" "$(kill -l "$1")"; }

bar_row() { tmx capture-pane -p -t t | sed -n 11p; }

# A stopped run, then fg: ID, what, the command line that starts it (run by
# the shell itself, not through ./run: a shell reports a job stopped once
# every process it started for it has stopped, and ./run would stop before
# the program's handler had put the settings back), and how it is stopped:
# "C-z" is typed, "none" waits for the program to stop itself, any other
# word is a signal sent to the program's pid.
stop_and_resume() {
  local id=$1 what=$2 command=$3 how=$4 stopped start
  rm -f "$WORK/$id".*
  type_fresh_line "stty -g > $id.before; sh -c 'echo \$\$ > $id.pid; exec \"\$@\"' run $command"
  if [ "$how" != none ]; then
    wait_for_ticker
    if [ "$how" = C-z ]; then tmx send-keys -t t C-z; else kill -s "$how" "$(cat "$WORK/$id.pid")"; fi
  fi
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
}

n=0
for prog in "${PROGRAMS[@]}"; do
  name=$(basename "$prog")
  for sig in "${ENDING[@]}"; do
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
    expect_clean_prompt "$what"
  done

  n=$((n + 1))
  what="$name, SIGINT right after the take-over"
  # shellcheck disable=SC2046  # the command's words
  start_run "g$n" $(raising INT) "$prog" in.txt CON 100
  wait_for_run "g$n"
  expect_eq "$RC" 255 "$what: exit status"
  expect_settings_kept "g$n" "$what"
  release_run "g$n"
  expect_clean_prompt "$what"

  n=$((n + 1))
  stop_and_resume "g$n" "$name, Ctrl-Z" "'$prog' in.txt CON 100 /F" C-z
  for sig in TTIN TTOU; do
    n=$((n + 1))
    stop_and_resume "g$n" "$name, SIG$sig" "'$prog' in.txt CON 100 /F" "$sig"
  done
  n=$((n + 1))
  stop_and_resume "g$n" "$name, SIGTSTP right after the take-over" "$(raising TSTP) '$prog' in.txt CON 100 /F" none
  n=$((n + 1))
  colours_across_stop "g$n" "$name, the colours across Ctrl-Z" "'$prog' in.txt CON 20 /F"
  echo "ok: $name"
done
