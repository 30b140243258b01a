# Failure reports as they show in the terminal: a missing INFILE, and CON
# for a program that has no controlling terminal (started under setsid).
# And none for CON as both files: a terminal is the one file that may be
# read and written at once. On this UTF-8 terminal the usage screen's
# heading shows its code page 437 letter, and a UTF-8 file name in a report
# shows as typed.
source "$(dirname "$0")/lib.sh"

printf 'Hi\r\n' > "$WORK/in.txt"
start_pane

n=0
for prog in "${PROGRAMS[@]}"; do
  name=$(basename "$prog")
  n=$((n + 1))
  start_run "r$n" "$prog" missing.txt CON
  wait_for_run "r$n"
  expect_eq "$RC" 1 "$name, missing INFILE: exit status"
  wait_for_screen "Sorry, I was unable to open 'missing.txt' for input."
  wait_for_screen "The reason being: File not found"
  expect_settings_kept "r$n" "$name, missing INFILE"
  release_run "r$n"

  n=$((n + 1))
  start_run "r$n" setsid -w "$prog" in.txt CON
  wait_for_run "r$n"
  expect_eq "$RC" 1 "$name, CON without a terminal: exit status"
  wait_for_screen "Oooops, couldn't open 'CON' for output"
  wait_for_screen "probible cause seems to be: Disk not ready"
  expect_settings_kept "r$n" "$name, CON without a terminal"
  release_run "r$n"

  n=$((n + 1))
  start_run "r$n" "$prog"
  wait_for_run "r$n"
  expect_eq "$RC" 1 "$name, the usage screen: exit status"
  wait_for_screen "Marquil v .00003"$'\u00df'" - plays a text file as an ANSI marquee"
  release_run "r$n"

  n=$((n + 1))
  start_run "r$n" "$prog" café.txt CON
  wait_for_run "r$n"
  wait_for_screen "Sorry, I was unable to open 'café.txt' for input."
  release_run "r$n"

  n=$((n + 1))
  start_run "r$n" "$prog" CON CON
  wait_for_screen "Copyright 1992 Zandervin."
  tmx send-keys -t t C-c
  wait_for_run "r$n"
  expect_eq "$RC" 255 "$name, CON as both files: exit status after Ctrl-C"
  expect_settings_kept "r$n" "$name, CON as both files"
  release_run "r$n"
  echo "ok: $name"
done
