# marqplay shows ANSI art through the PC's screen: the same cells on a pane
# of 120 columns as on one of 80, where the stream as it is falls apart.
# MARQUIL and marqplay on a pane smaller than 80 by 25 say so in one line.
# (marqplay_test.sh checks that autowrap and the scroll region come back
# however a playback ends.)
source "$(dirname "$0")/lib.sh"

# Art made for the PC: lines of exactly 80 characters with no line end,
# bright colours, a blinking background, the low bytes' glyphs, a tab, and
# a line that wraps in the last column.
{
  printf '\033[0m\033[2J\033[1;34m'
  for ((i = 0; i < 80; i++)); do printf '\333'; done
  printf '\033[0;31;47mred on grey'
  for ((i = 0; i < 69; i++)); do printf .; done
  printf '\033[0m\003\004\005\006 glyphs\r\ntab:\there\r\n\033[5;44mblink\033[0m'
  printf '\033[10;75Hwraps here\r\n'
} > "$WORK/art.ans"
printf 'Slow!\r\n' > "$WORK/short.txt"

# The cells of the pane's first 80 columns, as one text per cell, after a
# playback of art.ans; its first row that holds anything past column 80 in
# PAST (0: none).
play_art() {
  local id=$1 row col
  shift
  start_run "$id" "$PLAYER" -b 0 "$@" art.ans
  wait_for_run "$id" 30
  expect_eq "$RC" 0 "$id: exit status"
  read_cells
  CELLS=() PAST=0
  for ((row = 1; row <= 25; row++)); do
    for ((col = 1; col <= 120; col++)); do
      cell "$row" "$col"
      if ((col <= 80)); then
        [ "$G" = " " ] && A=${A%%/*}  # a blank shows only its background
        CELLS+=("$G $A")
      elif [ "$G" != " " ] && ((PAST == 0)); then
        PAST=$row
      fi
    done
  done
  release_run "$id"
}

what="art.ans on 80 and 120 columns"
start_pane 25 80
play_art s1
at80=("${CELLS[@]}")
tmx kill-session -t t
start_pane 25 120
play_art s2
at120=("${CELLS[@]}")
expect_eq "$PAST" 0 "$what: a row with something past column 80"
for ((k = 0; k < ${#at80[@]}; k++)); do
  [ "${at80[k]}" = "${at120[k]}" ] ||
    fail "$what: row $((k / 80 + 1)), column $((k % 80 + 1)): '${at120[k]}' on 120 columns, '${at80[k]}' on 80"
done
[ "${at80[0]}" = "█ 94/40/0" ] || fail "$what: the first cell is '${at80[0]}', not a bright blue block"
[ "${at80[80]}" = "r 31/47/0" ] || fail "$what: the second row starts with '${at80[80]}'"
# The stream as it is, on 120 columns: the 80-character lines run on.
play_art s3 --screen=raw
(( PAST != 0 )) || fail "$what: the stream as it is does not run past column 80"
echo "ok: $what"
tmx kill-session -t t

# One line at the end on a pane of 24 rows, above the prompt.
start_pane 24 80
what="marquil on 80x24"
start_run n1 "$MARQUIL" short.txt CON
wait_for_run n1
expect_eq "$RC" 0 "$what: exit status"
wait_for_screen "marquil: CON: needs 80x25, the terminal is 80x24" 10
release_run n1
echo "ok: $what"
what="marqplay on 80x24"
start_run n2 "$PLAYER" -b 0 art.ans
wait_for_run n2
expect_eq "$RC" 0 "$what: exit status"
wait_for_screen "marqplay: art.ans: needs 80x25, the terminal is 80x24" 10
release_run n2
echo "ok: $what"
