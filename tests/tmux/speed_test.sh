# CON paces itself at the terminal's speed: at 1200 baud, 10 bits a byte,
# a run never ends sooner than its bytes take. Only this lower bound is
# checked, which no load on the machine can break; the exact arithmetic is
# left to the unit tests. MARQUIL_BAUD=2400 paces CON the same way on a
# terminal at 38400 baud, whose speed stays as it is; a MARQUIL_BAUD that is no rate
# is noted after the run, above the prompt.
source "$(dirname "$0")/lib.sh"

printf 'Slow!\r\n' > "$WORK/in.txt"
start_pane
type_line "stty speed 1200"

n=0
for prog in "${PROGRAMS[@]}"; do
  n=$((n + 1))
  name=$(basename "$prog")
  # The same run into a file, without a terminal, gives the byte count.
  setsid -w "$prog" "$WORK/in.txt" "$WORK/s$n.ans" /F > "$WORK/s$n.echo" < "$WORK/in.txt"
  bytes[n]=$(stat -c %s "$WORK/s$n.ans")

  start_run "s$n" "$prog" in.txt CON /F
  wait_for_run "s$n" 120
  expect_eq "$RC" 0 "$name: exit status"
  expect_settings_kept "s$n" "$name"
  release_run "s$n"
  expect_paced "s$n" "$name" "${bytes[n]}" 1200
done

type_line "stty speed 38400"
n=0
for prog in "${PROGRAMS[@]}"; do
  n=$((n + 1))
  name=$(basename "$prog")
  what="$name, MARQUIL_BAUD=2400"
  start_run "b$n" env MARQUIL_BAUD=2400 "$prog" in.txt CON /F
  wait_for_run "b$n" 120
  expect_eq "$RC" 0 "$what: exit status"
  expect_settings_kept "b$n" "$what"
  expect_eq "$(stty -F "$PANE_TTY" speed)" 38400 "$what: the terminal's speed"
  release_run "b$n"
  expect_paced "b$n" "$what" "${bytes[n]}" 2400

  what="$name, MARQUIL_BAUD=fast"
  start_run "f$n" env MARQUIL_BAUD=fast "$prog" in.txt CON /F
  wait_for_run "f$n" 120
  expect_eq "$RC" 0 "$what: exit status"
  wait_for_screen "$name: MARQUIL_BAUD='fast' is not a baud rate, so it is ignored" 10
  release_run "f$n"
  expect_clean_prompt "$what"
  echo "ok: $what"
done
