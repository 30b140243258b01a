# The bash completions of completions/, sourced after bash-completion's own
# functions: what each program's completion offers for a line typed so far,
# in a folder of a few files.
#
# Usage: bash_completion_test.sh COMPLETIONS_DIR

set -uo pipefail

completions=$1
work=$(mktemp -d /tmp/marquil-completion.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

source /usr/share/bash-completion/bash_completion || { echo "FAIL: no bash-completion" >&2; exit 1; }
source "$completions/marqplay"
source "$completions/marquil"
# compopt works only inside a completion that bash itself runs: here it
# keeps the options it is given, for the checks.
compopt() { COMPOPT+=" $*"; }

cd "$work" || exit 1
mkdir docs
touch demo.ans cover.txt story.txt -- -dash.ans 'two words.ans'

# The words of a line as bash gives them to a completion function: split
# at blanks, and "=" and ":" each a word of its own. A line that ends in a
# blank has an empty word last.
split_line() {
  local line=$1 word
  WORDS=()
  for word in $line; do
    while [[ $word =~ ^([^=:]*)([=:])(.*)$ ]]; do
      [ -z "${BASH_REMATCH[1]}" ] || WORDS+=("${BASH_REMATCH[1]}")
      WORDS+=("${BASH_REMATCH[2]}")
      word=${BASH_REMATCH[3]}
    done
    [ -z "$word" ] || WORDS+=("$word")
  done
  [[ $line != *' ' ]] || WORDS+=('')
}

# Completes at the end of a line, as bash would: COMPREPLY is what it
# offers, COMPOPT the options it set with compopt.
complete_line() {
  local line=$1
  split_line "$line"
  COMP_WORDS=("${WORDS[@]}")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  COMPOPT=
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
}

# expect LINE OFFERS...: completing at the end of LINE offers exactly these
# words, in any order.
expect() {
  local line=$1
  shift
  complete_line "$line"
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ')
  want=$(printf '%s\n' "$@" | sort | paste -sd' ')
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line' offers '$got', expected '$want'" >&2
    failures=$((failures + 1))
  fi
}

# expect_listed LINE OFFERS...: completing at the end of LINE offers exactly
# these words, and bash lists them in this order, not sorted.
expect_listed() {
  local line=$1
  shift
  complete_line "$line"
  local got want="$*"
  got="${COMPREPLY[*]}"
  if [ "$got" != "$want" ] || [[ $COMPOPT != *"-o nosort"* ]]; then
    echo "FAIL: '$line' lists '$got' (compopt:$COMPOPT), expected '$want' unsorted" >&2
    failures=$((failures + 1))
  fi
}

# marqplay: its options, their choices, and file names.
expect 'marqplay --enc' --encoding=
expect 'marqplay --encoding=' auto cp437 utf8
expect 'marqplay -e c' cp437
expect 'marqplay --sauce=s' show strip
expect 'marqplay --sauce ' keep show strip
expect 'marqplay -b 96' 9600
expect_listed 'marqplay -b ' 0 300 1200 2400 4800 9600 14400 19200 38400 57600 115200
expect_listed 'marqplay --baud=1' 1200 14400 19200 115200
expect 'marqplay -s ' 80x25 80x50
expect 'marqplay --l' --letter-spacing= --loop
expect 'marqplay --he' --help
expect 'marqplay --h' --help --html=
expect 'marqplay -l d' demo.ans docs
expect 'marqplay -c s' story.txt
expect 'marqplay --cast=d' demo.ans docs
expect 'marqplay --html=d' demo.ans docs
expect 'marqplay -- -' -dash.ans
expect 'marqplay t' 'two words.ans'
expect 'marqplay -V ' 
expect 'marqplay --screen=' pc raw
expect 'marqplay --view=' canvas screen
expect 'marqplay --colors ' terminal vga
expect 'marqplay --i' --ice
expect 'marqplay --png=d' demo.ans docs
expect 'marqplay --gif d' demo.ans docs
expect 'marqplay --aspect=' dos square
expect 'marqplay --letter-spacing ' 8 9
expect 'marqplay --scale=' 1 2 3 4 5 6 7 8
expect 'marqplay --font=' 'IBM\ VGA' 'IBM\ VGA50' 'IBM\ EGA' 'IBM\ EGA43'
expect 'marqplay -' -b --baud= -e --encoding= -l --loop --sauce= -c --cast= --html= --png= --gif= --font= \
  --letter-spacing= --aspect= --scale= -s --size= --view= --screen= --ice --colors= -h --help -V --version --

# marquil and marq286: files, "-" and the device names, in any case, as
# INFILE and OUTFILE; /F and /D after them; --help and --version alone.
expect 'marquil s' story.txt
expect 'marquil st' story.txt
expect 'marquil story.txt c' CON COM1 COM2 COM3 COM4 cover.txt
expect 'marquil story.txt lp' LPT1 LPT2 LPT3
expect 'marquil story.txt N' NUL
expect 'marquil story.txt d' demo.ans docs
expect 'marq286 story.txt pr' PRN
expect 'marquil CON a' AUX
expect 'marquil story.txt -' - -dash.ans
expect 'marquil -' - -dash.ans --help -h --version -V
expect 'marquil --v' --version
expect 'marquil story.txt CON 100 /' /D /F
expect 'marquil story.txt CON /f' /F
expect 'marquil story.txt CON 100 /F /d' /D
expect 'marquil story.txt CON 1'

if ((failures > 0)); then
  echo "FAIL: $failures completions" >&2
  exit 1
fi
echo ok
