# The Windows builds in Wine's console, in tmux: the console that
# `wine PROGRAM` gives a program started from a terminal. A batch file of
# the test's own runs the program between two looks at the console from
# inside it (console_state.exe), so the settings it leaves and the keys it
# leaves queued are seen as the next program there sees them.
#
# What Wine 8 shows and what it does not:
#  - The stream's glyphs reach the terminal as UTF-8 (the blocks as U+2588),
#    but the picture does not come out whole: with escape sequences on, its
#    console passes them through to the terminal and counts their bytes as
#    columns when it wraps, so it breaks lines in the wrong places. The
#    picture itself is the Linux build's, byte for byte (windows.e2e).
#  - A key typed in the pane is a key-down event: it ends the run, and it
#    is still queued for the next program.
#  - Ctrl-C in the pane is the console's Ctrl-C: MARQUIL's run ends with
#    255, marqplay's with Windows' own STATUS_CONTROL_C_EXIT (of which Wine
#    gives the shell the low byte, 58).
#  - There is no Ctrl-Break to type; it, and every setting that must come
#    back after Ctrl-C, are shown through the console's seam in the unit
#    tests.
#
# Usage: console_test.sh MARQUIL.EXE MARQ286.EXE MARQPLAY.EXE CONSOLE_STATE.EXE
source "$(dirname "$0")/../tmux/lib.sh" "$1" "$2"
WINE_SH=$(cd "$(dirname "$0")" && pwd)/wine.sh
cp "$3" "$4" "$WORK/bin/"

mkdir "$WORK/wine"
trap 'bash "$WINE_SH" stop "$WORK/wine"; cleanup' EXIT
bash "$WINE_SH" make "$WORK/wine"
bash "$WINE_SH" serve "$WORK/wine"

# `win PROGRAM ARGS...` runs a Windows program; `look ID PROGRAM ARGS...`
# runs it from a batch file, between two looks at the console (ID.state1,
# ID.state2), and keeps its exit status (ID.code).
cat > "$WORK/win" <<WIN
#!/bin/sh
exec bash '$WINE_SH' run '$WORK/wine' "\$@"
WIN
cat > "$WORK/look.bat" <<'BAT'
@echo off
bin\console_state.exe > %1.state1
%2 %3 %4 %5 %6 %7
echo exit %errorlevel% > %1.code
bin\console_state.exe > %1.state2
BAT
# The exit status a look kept.
code() { tr -d '\r' < "$WORK/$1.code" | sed 's/^exit \([0-9]*\).*/\1/'; }
cat > "$WORK/look" <<LOOK
#!/bin/sh
id=\$1
shift
exec '$WORK/win' cmd /c look.bat "\$id" "\$@"
LOOK
chmod +x "$WORK/win" "$WORK/look"
cp "$(dirname "$0")/../../sample/marquil.txt" "$WORK/sample.txt"
long_input > "$WORK/long.txt"

start_pane

expect_console_kept() {
  local id=$1 what=$2 before after
  before=$(tr -d '\r' < "$WORK/$id.state1")
  after=$(tr -d '\r' < "$WORK/$id.state2")
  [[ $before == mode* ]] || fail "$what: no console to look at: $before"
  expect_eq "${after% keys *}" "${before% keys *}" "$what: the console's mode and code pages after the run"
}

# The sample, fancy, to CON, at CON's 38400 baud. The same run into a
# file, without a console, gives its byte count.
for program in marquil.exe marq286.exe; do
  (cd "$WORK" && setsid -w ./win "bin\\$program" sample.txt "t-$program.ans" 0 /F > /dev/null < /dev/null)
  bytes=$(stat -c %s "$WORK/t-$program.ans")
  start_run "t-$program" ./look "t-$program" "bin\\$program" sample.txt CON 0 /F
  wait_for_run "t-$program" 120
  expect_paced "t-$program" "$program" "$bytes" 38400
  expect_eq "$RC" 0 "$program: the sample's exit status"
  expect_eq "$(code "t-$program")" 0 "$program: its exit status in the console"
  expect_console_kept "t-$program" "$program"
  expect_settings_kept "t-$program" "$program"
  # Blocks, and no byte 219 shown as anything else (a Latin-1 U+00DB, a
  # U+FFFD for a byte that is no UTF-8).
  pane=$(tmx capture-pane -p -t t)
  blocks=$(grep -o $'\u2588' <<<"$pane" | wc -l)
  (( blocks >= 20 )) || fail "$program: the pane shows $blocks blocks of the frame"
  ! grep -q $'[\u00db\ufffd]' <<<"$pane" || fail "$program: a block shows as another glyph"
  tmx capture-pane -p -t t | grep -qF "Copyright 1992 Zandervin.  All rights reserved." ||
    fail "$program: no copyright line"
  release_run "t-$program"
done

# MARQUIL_BAUD chooses another pace; a word that is no rate is noted after
# the run, above the prompt.
printf 'Slow!\r\n' > "$WORK/slow.txt"
(cd "$WORK" && setsid -w ./win bin\\marquil.exe slow.txt slow.ans /F > /dev/null < /dev/null)
start_run baud env MARQUIL_BAUD=4800 ./win bin\\marquil.exe slow.txt CON /F
wait_for_run baud 60
expect_eq "$RC" 0 "MARQUIL_BAUD=4800: the exit status"
release_run baud
expect_paced baud "MARQUIL_BAUD=4800" "$(stat -c %s "$WORK/slow.ans")" 4800
start_run fast env MARQUIL_BAUD=fast ./win bin\\marquil.exe slow.txt CON /F
wait_for_run fast 60
expect_eq "$RC" 0 "MARQUIL_BAUD=fast: the exit status"
wait_for_screen "marquil: MARQUIL_BAUD='fast' is not a baud rate, so it is ignored" 10
release_run fast

# key_ends ID WHAT KEYS PROGRAM ARGS...: a key ends the run midway with exit
# status 0, with KEYS key presses queued after it.
key_ends() {
  local id=$1 what=$2 keys=$3
  shift 3
  start_run "$id" ./look "$id" "$@"
  wait_for_ticker
  tmx send-keys -t t x
  wait_for_run "$id" 30
  expect_eq "$(code "$id")" 0 "$what: the exit status"
  expect_not_finished "$what"
  expect_console_kept "$id" "$what"
  [[ $(tr -d '\r' < "$WORK/$id.state2") == *" keys $keys" ]] ||
    fail "$what: not $keys keys queued after the run: $(cat "$WORK/$id.state2")"
  expect_settings_kept "$id" "$what"
  release_run "$id"
}

# ctrl_c_ends ID WHAT STATUS PROGRAM ARGS...: Ctrl-C ends the run midway.
ctrl_c_ends() {
  local id=$1 what=$2 status=$3
  shift 3
  start_run "$id" ./win "$@"
  wait_for_ticker
  tmx send-keys -t t C-c
  wait_for_run "$id" 30
  expect_eq "$RC" "$status" "$what: the exit status"
  expect_not_finished "$what"
  expect_settings_kept "$id" "$what"
  release_run "$id"
}

# MARQUIL: the key stays queued; Ctrl-C ends the run with 255.
key_ends key "a key" 1 bin\\marquil.exe long.txt CON 100 /F
ctrl_c_ends ctrl-c "Ctrl-C" 255 bin\\marquil.exe long.txt CON 100 /F

# marqplay: the key is taken; Ctrl-C ends the playback as Windows' own
# handler does.
(cd "$WORK" && setsid -w ./win bin\\marquil.exe long.txt long.ans 0 /F > /dev/null < /dev/null)
key_ends play "marqplay, a key" 0 bin\\marqplay.exe -b 9600 long.ans
ctrl_c_ends play-c "marqplay, Ctrl-C" 58 bin\\marqplay.exe -b 9600 long.ans

# A report on CON: the console comes back too.
start_run report ./look report bin\\marquil.exe missing.txt CON
wait_for_run report 30
expect_eq "$(code report)" 1 "a report: the exit status"
expect_console_kept report "a report"
release_run report

# The quick start at the top of the zip's README.txt, its commands for cmd
# as written, in a folder that holds what the zip holds. Each block of
# commands is for the shell that the text before it names last; a block for
# PowerShell is the one for cmd before it with .\ before each program and
# $HOME for %USERPROFILE%. The commands that play on the console are
# stopped by a key once the title is there; "start", which would open a
# browser, is left out.
quick_start_blocks() {
  awk '
    # Where a word last stands in a text, 0 where it does not.
    function last(text, word,   at, i) {
      while ((i = index(substr(text, at + 1), word)) > 0) at += i
      return at
    }
    /^    [^ ]/ {
      if (!inside) print "block " (last(text, "powershell") > last(text, "cmd") ? "ps" : "cmd")
      inside = 1
      print substr($0, 5)
      next
    }
    /^$/ { next }
    {
      if (inside) text = ""
      inside = 0
      text = text " " tolower($0)
    }
  ' "$(dirname "$0")/../../packaging/windows-readme.txt"
}
cmd_lines=() ps_lines=()
while IFS= read -r line; do
  case $line in
    "block cmd") shell=cmd ;;
    "block ps") shell=ps ;;
    *) if [ "$shell" = cmd ]; then cmd_lines+=("$line"); else ps_lines+=("$line"); fi ;;
  esac
done < <(quick_start_blocks)
(( ${#cmd_lines[@]} >= 6 )) || fail "the quick start gives ${#cmd_lines[@]} commands for cmd"
as_powershell() { sed -E 's/^(marquil|marqplay) /.\\\1 /; s/%USERPROFILE%/$HOME/'; }
expect_eq "$(printf '%s\n' "${ps_lines[@]}")" "$(printf '%s\n' "${cmd_lines[@]}" | as_powershell)" \
  "the quick start's commands for PowerShell"
mkdir -p "$WORK/zip/sample"
cp "$WORK/bin/marquil.exe" "$WORK/bin/marq286.exe" "$WORK/bin/marqplay.exe" "$WORK/zip/"
cp "$(dirname "$0")/../../sample/marquil.txt" "$WORK/zip/sample/"
# Wine's %USERPROFILE%\Documents is its HOME.
long_input > "$WORK/wine/story.txt"
cat > "$WORK/in-zip" <<IN
#!/bin/sh
cd '$WORK/zip' && exec '$WORK/win' cmd /c "\$@"
IN
chmod +x "$WORK/in-zip"
n=0
for line in "${cmd_lines[@]}"; do
  read -ra words <<<"$line"
  [ "${words[0]}" != start ] || continue
  n=$((n + 1))
  start_run "q$n" ./in-zip "${words[@]}"
  if [[ " $line " == *" CON "* || ( ${words[0]} == marqplay && $line != *--html* ) ]]; then
    wait_for_screen "Copyright 1992 Zandervin." 30
    tmx send-keys -t t x
  fi
  wait_for_run "q$n" 60
  expect_eq "$RC" 0 "the quick start's '$line': the exit status"
  release_run "q$n"
done
[[ $(head -c 8 "$WORK/zip/demo.ans") == $'\e[0m\e[2J' ]] || fail "the quick start records no demo.ans"
[[ $(head -c 15 "$WORK/zip/demo.html") == '<!DOCTYPE html>' ]] || fail "the quick start makes no demo.html"

echo "ok"
