# CON paces itself at the terminal's speed: at 1200 baud, 10 bits a byte,
# a run never ends sooner than its bytes take. Only this lower bound is
# checked, which no load on the machine can break; the exact arithmetic is
# left to the unit tests.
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
  bytes=$(stat -c %s "$WORK/s$n.ans")
  need_ns=$((bytes * 10 * 1000000000 / 1200))

  start_run "s$n" "$prog" in.txt CON /F
  wait_for_run "s$n" 120
  expect_eq "$RC" 0 "$name: exit status"
  read -r start end < "$WORK/s$n.time"
  took_ns=$((end - start))
  (( took_ns >= need_ns )) ||
    fail "$name: $bytes bytes at 1200 baud took ${took_ns}ns, less than ${need_ns}ns"
  expect_settings_kept "s$n" "$name"
  release_run "s$n"
  echo "ok: $name, $bytes bytes in $((took_ns / 1000000)) ms (at least $((need_ns / 1000000)) ms)"
done
