# A key that stops a run into a disk file leaves no room set aside past the
# end of the file, though the run asked for room for the whole stream
# before its first block.
source "$(dirname "$0")/lib.sh"

for ((i = 0; i < 1500; i++)); do printf 'A long text, far more than a key lets through.\r\n'; done > "$WORK/in.txt"
start_pane

n=0
for prog in "${PROGRAMS[@]}"; do
  n=$((n + 1))
  name=$(basename "$prog")
  rm -f "$WORK/d$n".*
  # The key goes with the Enter that starts the run, so it is waiting before
  # the program looks: the run stops before its first step.
  tmx send-keys -t t -l -- "clear; ./run d$n -k '$prog' in.txt d$n.ans 0"
  tmx send-keys -t t Enter q
  wait_for_run "d$n"
  expect_eq "$RC" 0 "$name: exit status"
  expect_eq "$(cat "$WORK/d$n.key")" q "$name: the key read after the run"
  read -r size blocks block_size < <(stat -c '%s %b %o' "$WORK/d$n.ans")
  expect_eq "$size" $((8 + 976 + 12)) "$name: the size of a run stopped before its first step"
  whole_blocks=$(((size + block_size - 1) / block_size * block_size))
  ((blocks * 512 <= whole_blocks)) ||
    fail "$name: $((blocks * 512)) bytes allocated for a file of $size bytes"
  release_run "d$n"
  echo "ok: $name, $size bytes in $((blocks * 512)) allocated"
done
