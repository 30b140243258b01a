# At the keyboard: a key ends the run at the next step and stays queued for
# whatever reads the terminal next; Ctrl-C ends it with exit status 255 and
# leaves the prompt on a new line in the default colours. The terminal's
# settings are the same after as before, and different during the run
# (non-canonical, no echo).
source "$(dirname "$0")/lib.sh"

long_input > "$WORK/in.txt"
start_pane

n=0
for prog in "${PROGRAMS[@]}"; do
  name=$(basename "$prog")
  for variant in "" /F; do
    n=$((n + 1))
    what="$name ${variant:-plain}, a key"
    start_run "k$n" -k "$prog" in.txt CON 100 $variant
    wait_for_ticker
    expect_taken_over "$what"
    tmx send-keys -t t q
    wait_for_run "k$n"
    expect_eq "$RC" 0 "$what: exit status"
    expect_not_finished "$what"
    expect_settings_kept "k$n" "$what"
    expect_eq "$(cat "$WORK/k$n.key")" q "$what: the key read after the run"
    release_run "k$n"
  done

  n=$((n + 1))
  what="$name, Ctrl-C"
  start_run "k$n" "$prog" in.txt CON 100
  wait_for_ticker
  tmx send-keys -t t C-c
  wait_for_run "k$n"
  expect_eq "$RC" 255 "$what: exit status"
  expect_not_finished "$what"
  expect_settings_kept "k$n" "$what"
  release_run "k$n"
  expect_clean_prompt "$what"
  echo "ok: $name"
done
