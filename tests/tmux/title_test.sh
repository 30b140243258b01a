# Both programs, both titles, both modes, on a UTF-8 terminal: the finished
# picture as a person sees it, glyphs and colours, and the bar's last 40
# characters.
source "$(dirname "$0")/lib.sh"

printf 'MARQUIL plays a plain text file as a marquee.\r\nTwo characters a step go through the bar.\r\nThe last forty stay on show at the end: OK\r\n' > "$WORK/in.txt"
mapped=$(tr '\r\n' '* ' < "$WORK/in.txt")
(( ${#mapped} % 2 == 0 )) || fail "the input must have an even length"
BAR=${mapped: -40}

BLOCK=$'\u2588'
# The colour of a border block by its column: plain blue, bright blue,
# bright cyan, bright white, bright cyan, bright blue.
BORDER_ATTRS=(34/49/0 34/49/1 36/49/1 37/49/1 36/49/1 34/49/1)

declare -A SHOWN

expect_cell() {
  local row=$1 col=$2 want_glyph=$3 want_attr=$4 what=$5
  SHOWN[$row,$col]=1
  cell "$row" "$col"
  [ "$G" = "$want_glyph" ] || fail "$what: row $row, column $col shows '$G', expected '$want_glyph'"
  [ -z "$want_attr" ] || [ "$A" = "$want_attr" ] ||
    fail "$what: row $row, column $col has the colours $A, expected $want_attr"
}

expect_text() {
  local row=$1 col=$2 text=$3 what=$4 i
  expect_eq "$(row_text "$row" "$col" $((col + ${#text} - 1)))" "$text" "$what: row $row from column $col"
  for ((i = 0; i < ${#text}; i++)); do expect_cell "$row" $((col + i)) "${text:i:1}" 39/49/0 "$what"; done
}

# Letters in one random colour each (SGR 31 to 37), normal intensity.
expect_rainbow() {
  local row=$1 col=$2 text=$3 what=$4 i a
  expect_eq "$(row_text "$row" "$col" $((col + ${#text} - 1)))" "$text" "$what: row $row from column $col"
  for ((i = 0; i < ${#text}; i++)); do
    cell "$row" $((col + i))
    [[ $A =~ ^3[1-7]/49/0$ ]] || fail "$what: letter $((i + 1)) has the colours $A"
    SHOWN[$row,$((col + i))]=1
  done
}

check_picture() {
  local what=$1 fancy=$2 drop=$3 c row bar_attr
  SHOWN=()
  read_cells
  expect_text 5 16 "Copyright 1992 Zandervin.  All rights reserved." "$what: copyright"
  for row in 10 12; do
    for ((c = 19; c <= 60; c++)); do
      expect_cell "$row" "$c" "$BLOCK" "${BORDER_ATTRS[(c - 19) % 6]}" "$what: border"
    done
  done
  expect_cell 11 19 "$BLOCK" 34/49/1 "$what: left side block"
  if [ "$fancy" = 1 ]; then
    # The first step's deletion pulled the right-hand block into the bar.
    expect_cell 11 60 " " "" "$what: right side block"
  else
    expect_cell 11 60 "$BLOCK" 34/49/0 "$what: right side block"
  fi

  expect_eq "$(row_text 11 20 59)" "$BAR" "$what: the bar"
  if [ "$fancy" = 0 ]; then
    bar_attr=34/47/0                # blue on white
  elif [ "$drop" = 0 ]; then
    bar_attr=34/49/0                # what the standard title leaves in force
  else
    cell 24 44
    bar_attr=$A                     # the last signature letter's colour
  fi
  for ((c = 20; c <= 59; c++)); do
    expect_cell 11 "$c" "${BAR:c-20:1}" "$bar_attr" "$what: the bar"
  done

  expect_text 22 32 "Marquil v .00003"$'\u00df' "$what: version"
  expect_text 23 39 "By:" "$what: by"
  expect_rainbow 24 36 Zandervin "$what: signature"

  for ((row = 1; row <= 25; row++)); do
    for ((c = 1; c <= 80; c++)); do
      [ -n "${SHOWN[$row,$c]:-}" ] && continue
      cell "$row" "$c"
      [ "$G" = " " ] || fail "$what: row $row, column $c shows '$G'"
    done
  done
}

# One row more than the picture: the line end that follows the stream on
# CON, with the cursor on row 25, would scroll a 25-row pane's picture up.
start_pane 26
type_line "stty speed 4000000 || stty speed 115200"

n=0
for prog in "${PROGRAMS[@]}"; do
  for options in "" "/F" "/D" "/F /D"; do
    n=$((n + 1))
    what="$(basename "$prog") ${options:-plain}"
    # shellcheck disable=SC2086  # the options are words
    start_run "t$n" "$prog" in.txt CON 0 $options
    wait_for_run "t$n"
    expect_eq "$RC" 0 "$what: exit status"
    fancy=0 drop=0
    [[ $options == */F* ]] && fancy=1
    [[ $options == */D* ]] && drop=1
    check_picture "$what" "$fancy" "$drop"
    expect_settings_kept "t$n" "$what"
    release_run "t$n"
  done
done
echo "ok: $n pictures"
