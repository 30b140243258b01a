#!/usr/bin/env bash
# Makes the README's pictures from MARQUIL's own output, drawn by marqplay in
# the PC's 9-pixel VGA font:
# - doc/title.gif: the title being drawn and the bar scrolling, as a
#   4800-baud line plays the recording of the bundled sample's first lines
#   (marqplay --gif);
# - doc/title.png: the finished title screen, with one line of text in the
#   bar (marqplay --png);
# - doc/pc-screen-pc.png: a piece of PC art through the PC's screen
#   (marqplay --png), and doc/pc-screen-raw.png: the same art as a terminal
#   of 100 columns (tmux) shows it when marqplay plays it as it is, drawn
#   by ansilove from tmux's picture of the pane.
# The signature's colours are drawn anew on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh docs
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" >/dev/null

source scripts/option-free.sh

# A copy free of the option letters, given relative names.
work=$(option_free_copy marquil-title build/release/marquil)
trap 'rm -rf "$work"' EXIT
cp sample/marquil.txt "$work/sample.txt"
cp build/release/marqplay "$work/marqplay"
cd "$work"

# Plays a text into an .ANS file. No controlling terminal: the run neither
# clears this screen nor waits for a key.
play() { setsid -w ./marquil "$1" "$2" </dev/null >/dev/null; }

head -6 sample.txt >first-lines.txt
play first-lines.txt anim.ans
./marqplay -e cp437 -b 4800 --loop --letter-spacing=9 --gif="$root/doc/title.gif" anim.ans
echo "wrote doc/title.gif: $(stat -c %s "$root/doc/title.gif") bytes"

# The still. Forty bytes fill the bar exactly.
printf 'Welcome to MARQUIL, a marquee for text. ' >in.txt
play in.txt title.ans
./marqplay -e cp437 --letter-spacing=9 --png="$root/doc/title.png" title.ans
echo "wrote doc/title.png"

# The PC's screen. Art made for the PC: lines of exactly 80 characters with
# no line end, bold colours, iCE backgrounds, the low bytes' glyphs.
{
  printf '\033[0m\033[2J\033[1;34m'
  for ((i = 0; i < 80; i++)); do printf '\334'; done
  printf '\033[0;1;37;44m%-80s' "$(printf '        \003 MARQUIL plays PC art on the terminals of today \003')"
  printf '\033[0;34m'
  for ((i = 0; i < 80; i++)); do printf '\337'; done
  for c in 1 2 3 4 5 6 7 0; do printf '\033[0;3%sm\260\261\262\262\262\033[1m\333\333\333\261\260' "$c"; done
  for c in 1 2 3 4 5 6 7 0; do printf '\033[0;30;5;4%sm  iCE %s   ' "$c" "$c"; done
  printf '\033[0mLow bytes: \001\002\003\004\005\006 \016\017\020\021\022\023 \024\025\026\027\030\031'
  printf ' \034\035\036\037\177\r\n'
} >screen.ans
# tmux's picture of a pane of 100 columns after a playback as it is, as an
# ANSI file for ansilove: each row put in place, the bright colours (90 to
# 107) as the PC writes them (bold, and blinking with iCE colour), blinking
# left out (a terminal shows it between blinks as it is), the terminal's
# default colours as the PC's, and the glyphs in code page 437.
shot() {
  local mode=$1 png=$2
  LC_ALL=C.UTF-8 tmux -u -L marquil-picture -f /dev/null new-session -d -x 100 -y 25 \
    "./marqplay -b 0 --screen=$mode --colors=terminal screen.ans; touch shot.done; sleep 60"
  until [ -e shot.done ]; do sleep 0.1; done
  tmux -L marquil-picture capture-pane -e -p -t 0 >shot.txt
  tmux -L marquil-picture kill-server
  rm shot.done
  awk -v blink=0 '
    function sgr(params, n, i, p, out) {
      n = split(params, a, ";")
      out = ""
      for (i = 1; i <= n; i++) {
        p = a[i] + 0
        if (p >= 90 && p <= 97) p = "1;" (p - 60)
        else if (p >= 100 && p <= 107) p = "5;" (p - 60)
        else if (p == 39) p = 37
        else if (p == 49) p = 40
        else if (p == 5 && !blink) continue
        out = out (out == "" ? "" : ";") p
      }
      return "\033[" out "m"
    }
    {
      line = $0
      out = sprintf("\033[%d;1H", NR)
      while (match(line, /\033\[[0-9;]*m/)) {
        out = out substr(line, 1, RSTART - 1) sgr(substr(line, RSTART + 2, RLENGTH - 3))
        line = substr(line, RSTART + RLENGTH)
      }
      printf "%s%s", out, line
    }' shot.txt |
    sed 's/☺/\x01/g; s/☻/\x02/g; s/♥/\x03/g; s/♦/\x04/g; s/♣/\x05/g; s/♠/\x06/g; s/♫/\x0e/g; s/☼/\x0f/g
         s/►/\x10/g; s/◄/\x11/g; s/↕/\x12/g; s/‼/\x13/g; s/¶/\x14/g; s/§/\x15/g; s/▬/\x16/g; s/↨/\x17/g
         s/↑/\x18/g; s/↓/\x19/g; s/∟/\x1c/g; s/↔/\x1d/g; s/▲/\x1e/g; s/▼/\x1f/g; s/⌂/\x7f/g' |
    iconv -f UTF-8 -t CP437 >shot.ans
  ansilove -q -b 9 -c 100 -i -o "$png" shot.ans >/dev/null
}
shot raw "$root/doc/pc-screen-raw.png"
./marqplay -e cp437 --ice --letter-spacing=9 --png="$root/doc/pc-screen-pc.png" screen.ans
echo "wrote doc/pc-screen-raw.png and doc/pc-screen-pc.png"
