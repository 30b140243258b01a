#!/usr/bin/env bash
# Makes the README's pictures from MARQUIL's own output, rendered by ansilove
# at 80 columns by 25 rows of the PC's 9-dot font:
# - doc/title.gif: the title being drawn and the bar scrolling, as a
#   4800-baud line plays the stream of the bundled sample's first lines;
# - doc/title.png: the finished title screen, with one line of text in the
#   bar.
# The signature's colours are drawn anew on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh docs
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" >/dev/null

source scripts/option-free.sh
export LC_ALL=C  # grep counts bytes

# A copy free of the option letters, given relative names, keeps the runs in
# plain mode, whose stream ansilove draws right (it knows no insert-line or
# delete-character sequence).
work=$(option_free_copy marquil-title build/release/marquil)
trap 'rm -rf "$work"' EXIT
cp sample/marquil.txt "$work/sample.txt"
cd "$work"

# Plays a text into an .ANS file. No controlling terminal: the run neither
# clears this screen nor waits for a key.
play() { setsid -w ./marquil "$1" "$2" </dev/null >/dev/null; }

# Renders the first BYTES bytes of a stream as a PNG of the whole screen.
# ansilove draws only the rows that hold a character; a blank on row 25
# gives every picture the screen's full height.
render() {
  local stream=$1 bytes=$2 png=$3
  { head -c "$bytes" "$stream"; printf '\033[0m\033[25;1H '; } >screen.ans
  ansilove -q -b 9 -o "$png" screen.ans >/dev/null
}

# The animation. A frame every 1/20 s shows what the line has carried by
# then, cut back to the start of the last escape sequence it has begun, so
# that no sequence is drawn half-read. A frame that shows what the one
# before it shows only makes that one last longer. The last frame stays
# for three seconds before the loop starts again.
baud=4800
frames_a_second=20
head -6 sample.txt >first-lines.txt
play first-lines.txt anim.ans
grep -aob $'\033' anim.ans | cut -d: -f1 |
  awk -v size="$(stat -c %s anim.ans)" -v step=$((baud / 10 / frames_a_second)) \
    -v cs=$((100 / frames_a_second)) -v end=300 '
    { esc[n++] = $1 }
    END {
      i = 0
      last = -1
      for (t = 0; ; t += step) {
        while (i < n && esc[i] <= t) i++
        cut = t >= size ? size : (i ? esc[i - 1] : 0)
        if (cut != last) {
          if (last >= 0) print last, hold
          last = cut
          hold = 0
        }
        hold += cs
        if (t >= size) break
      }
      print last, hold + end
    }' >frames.txt
frames=()
k=0
while read -r bytes cs; do
  k=$((k + 1))
  render anim.ans "$bytes" frame.png
  pngtopam frame.png | pamtogif -quiet >"frame$k.gif"
  frames+=(-d"$cs" "frame$k.gif")
done <frames.txt
gifsicle --loopcount=forever -O3 "${frames[@]}" -o "$root/doc/title.gif"
echo "wrote doc/title.gif: $k frames, $(stat -c %s "$root/doc/title.gif") bytes"

# The still. Forty bytes fill the bar exactly.
printf 'Welcome to MARQUIL, a marquee for text. ' >in.txt
play in.txt title.ans
render title.ans "$(stat -c %s title.ans)" "$root/doc/title.png"
echo "wrote doc/title.png"
