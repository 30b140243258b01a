# Pipelines. With standard output a pipe, the program that reads it may
# want the terminal: the terminal is left to it whatever OUTFILE is. less
# pages and quits with q, a key pressed while pv plays the stream does not
# end the run, nor one pressed while the picture goes to CON with only the
# echo piped, and the terminal's settings after the pipeline are the ones
# before it, under dash and under bash, even where less starts while the
# run is under way, for MARQUIL and for marqplay. And where another program changes the settings during
# a run, the run's end leaves them as it set them.
source "$(dirname "$0")/lib.sh"

# Streams of 71 KiB and 80 KiB at a delay of 100: more than a pipe holds.
for ((i = 0; i < 32; i++)); do printf 'abcdefghijklmnopqrstuvwxyz\r\n'; done > "$WORK/pipe.txt"
long_input > "$WORK/in.txt"
# About 2.5 seconds on CON at the pane's 38400 baud with no delay.
{ head -n 10 "$WORK/pipe.txt"; printf 'THE-END\r\n'; } > "$WORK/story.txt"
mkfifo "$WORK/late.fifo"
: > "$WORK/empty"
(cd "$WORK" && setsid -w "$MARQUIL" story.txt story.ans 0 < empty > echo.txt)
start_pane

# The pane's first row.
top_row() { tmx capture-pane -p -t t | sed -n 1p; }

# `start_pipeline ID [-k] PIPELINE` types the pipeline at the prompt, and
# around it records the terminal's settings before and after (ID.before,
# ID.after), with -k the first key still queued after it (ID.key), and
# its end (ID.rc).
start_pipeline() {
  local id=$1 key=
  shift
  if [ "$1" = -k ]; then
    key="./read-key > $id.key; "
    shift
  fi
  rm -f "$WORK/$id".*
  type_fresh_line "stty -g > $id.before; $1; stty -g > $id.after; ${key}touch $id.rc"
}

# `end_pipeline ID WHAT [KEY]` waits for the pipeline's end, then checks the
# key read after it and the settings.
end_pipeline() {
  wait_for_file "$WORK/$1.rc" 30
  [ -z "${3:-}" ] || expect_eq "$(cat "$WORK/$1.key")" "$3" "$2: the key read after the run"
  expect_settings_kept "$1" "$2"
}

n=0
for prog in "${PROGRAMS[@]}"; do
  name=$(basename "$prog")

  # The reader starts late, so that the program is still writing when it
  # starts and done while it runs: the order in which a program that takes
  # the terminal over would spoil the reader's settings, and leave the
  # shell with the reader's.
  n=$((n + 1))
  id=p$n
  what="$name pipe.txt - 100 | less -R"
  start_pipeline "$id" "'$prog' pipe.txt - 100 | (sleep 0.5; exec less -R)"
  wait_for_screen "pipe.txt - 100"
  first=$(top_row)
  tmx send-keys -t t Space
  start=$SECONDS
  while [ "$(top_row)" = "$first" ]; do
    (( SECONDS - start < 20 )) || fail "$what: less did not page on a space"
    sleep 0.05
  done
  tmx send-keys -t t q
  end_pipeline "$id" "$what"

  # pv takes 8 KiB of the stream, then leaves: the run goes on past the key
  # pressed meanwhile until its writes find no reader.
  n=$((n + 1))
  id=p$n
  what="$name in.txt /dev/stdout 100 | pv -qL 3840, a key"
  start_pipeline "$id" -k "{ '$prog' in.txt /dev/stdout 100; echo \$? > $id.status; } | (sleep 0.5; exec pv -qSs 8192 -B 4096 -L 3840)"
  wait_for_ticker
  tmx send-keys -t t x
  end_pipeline "$id" "$what" x
  expect_eq "$(cat "$WORK/$id.status")" 160 "$what: the program's exit status"

  # The reader waits, so the program is blocked writing when Ctrl-C comes.
  # Scripts that outlive Ctrl-C record its exit status: the shell drops the
  # rest of a command line whose job Ctrl-C ended.
  n=$((n + 1))
  id=p$n
  what="$name in.txt - 100 | a reader, Ctrl-C"
  cat > "$WORK/$id-ctrl-c.sh" <<SCRIPT
trap : INT
sh -c 'trap : INT; "\$0" in.txt - 100; echo \$? > $id.status' '$prog' | (sleep 2; cat > $id.out)
SCRIPT
  start_pipeline "$id" "sh $id-ctrl-c.sh"
  # Once INFILE is open, the handlers are in place.
  start=$SECONDS
  until { ls -l /proc/[0-9]*/fd 2>/dev/null || true; } | grep -qF "$WORK/in.txt"; do
    (( SECONDS - start < 20 )) || fail "$what: the program never opened its input"
    sleep 0.05
  done
  tmx send-keys -t t C-c
  end_pipeline "$id" "$what"
  expect_eq "$(cat "$WORK/$id.status")" 255 "$what: the program's exit status"

  # The picture still goes to the terminal, cleared first; the key stays
  # queued for the shell.
  n=$((n + 1))
  id=p$n
  what="$name in.txt CON 0 | cat, a key"
  start_pipeline "$id" -k "'$prog' in.txt CON 0 | cat > $id.echo"
  wait_for_ticker
  expect_eq "$(stty -F "$PANE_TTY" -g)" "$(cat "$WORK/$id.before")" "$what: the settings during the run"
  tmx send-keys -t t q
  end_pipeline "$id" "$what" q
  tmx capture-pane -p -t t | grep -qF THE-END || fail "$what: the run did not go on to the end of its input"
  ! tmx capture-pane -p -t t | grep -qF "stty -g" || fail "$what: the screen was not cleared"
  grep -qF "in.txt CON 0" "$WORK/$id.echo" || fail "$what: no echo in the pipe"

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

# less starts while the run is under way and quits once it is over: the
# order in which a run that took the terminal over would hand less its
# settings to save, and less would put them back at its end. The picture
# goes to CON; the stream to a file, from an input whose writer comes late;
# and marqplay plays the recording.
#
# `pipe_to_less ID WHAT COMMAND`: the command's output to a less that
# starts half a second after it, and quits once the command is over.
pipe_to_less() {
  start_pipeline "$1" "{ $3; touch $1.done; } | (sleep 0.5; exec less -R)"
  # less has been running for a second or more by then; a q that came
  # before it was ready would wait in the queue for it.
  wait_for_file "$WORK/$1.done" 30
  tmx send-keys -t t q
  end_pipeline "$1" "$2"
}

for shell in "dash -i" "bash --norc --noprofile -i"; do
  start_pane 25 80 "$shell"
  for prog in "${PROGRAMS[@]}"; do
    name=$(basename "$prog")
    for outfile in CON out.ans; do
      n=$((n + 1))
      id=p$n
      what="${shell%% *}: $name, $outfile with the echo piped to less -R"
      if [ "$outfile" = CON ]; then
        run="'$prog' story.txt CON 0"
      else
        run="(sleep 1.5; cat story.txt) > late.fifo & '$prog' late.fifo out.ans 0"
      fi
      pipe_to_less "$id" "$what" "$run"
    done
  done
  n=$((n + 1))
  pipe_to_less "p$n" "${shell%% *}: marqplay piped to less -R" "'$PLAYER' -b 38400 story.ans"
  echo "ok: ${shell%% *}"
done
