#!/usr/bin/env bash
# Makes the glyph table that marqplay's pictures are drawn with,
# third_party/pc-fonts/glyphs.inc, from the IBM ROM fonts of Debian's
# fonts-pc (the Ultimate Oldschool PC Font Pack), with
# scripts/pc-font-table.py, and keeps the fonts' licence beside it.
#
#   scripts/fetch-pc-fonts.sh
#       from the installed fonts-pc, which must be the version pinned in
#       third_party/pc-fonts/SOURCES, with each font file's hash and the
#       table's checked against the hashes recorded there
#   scripts/fetch-pc-fonts.sh --check
#       the same, but the table is only compared with the one in the tree,
#       and nothing is written
#   scripts/fetch-pc-fonts.sh --update
#       from whatever fonts-pc is installed: SOURCES is written anew with
#       its version and the hashes
#
# It needs fonts-pc and python3-fonttools (scripts/deps.sh test installs
# them).
set -euo pipefail
cd "$(dirname "$0")/.."
dest=third_party/pc-fonts
pins=$dest/SOURCES
fonts=(Px_IBM_VGA8.ttf Px_IBM_VGA9.ttf Px_IBM_EGA8.ttf Px_IBM_CGA.ttf)
folder=/usr/share/fonts/pc

mode=${1:-make}
case $mode in
  make | --check | --update) ;;
  *)
    echo "usage: $0 [--check|--update]" >&2
    exit 2
    ;;
esac

fail() {
  echo "$0: $*" >&2
  exit 1
}

# The pinned hash of a file, and the pinned version of the package.
pinned() { awk -v w="$1" -v f="$2" '$1 == w && $2 == f { print $3 }' "$pins"; }

version=$(dpkg-query -W -f='${Version}' fonts-pc 2>/dev/null) || fail "fonts-pc is not installed"
if [ "$mode" != --update ] && [ "$version" != "$(pinned package fonts-pc)" ]; then
  fail "fonts-pc $version is installed, SOURCES pins $(pinned package fonts-pc) (--update takes the installed one)"
fi
for font in "${fonts[@]}"; do
  [ -f "$folder/$font" ] || fail "fonts-pc has no $folder/$font"
  actual=$(sha256sum "$folder/$font" | cut -d' ' -f1)
  if [ "$mode" != --update ] && [ "$actual" != "$(pinned file "$font")" ]; then
    fail "$font: the hash is $actual, not $(pinned file "$font")"
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 scripts/pc-font-table.py "$folder" "$work/glyphs.inc"
table=$(sha256sum "$work/glyphs.inc" | cut -d' ' -f1)

# The licence: the paragraph of the package's copyright file that holds the
# fonts' (Files: *), as plain text.
awk '/^Files: \*/ { on = 1; next } on && /^Files:/ { exit } on && /^License:/ { text = 1; next }
     text { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' /usr/share/doc/fonts-pc/copyright >"$work/LICENSE"
[ -s "$work/LICENSE" ] || fail "no licence found in fonts-pc's copyright file"

case $mode in
  --check)
    cmp -s "$work/glyphs.inc" "$dest/glyphs.inc" || fail "$dest/glyphs.inc differs from the table made from fonts-pc $version"
    [ "$table" = "$(pinned table glyphs.inc)" ] || fail "the table's hash is $table, not $(pinned table glyphs.inc)"
    cmp -s "$work/LICENSE" "$dest/LICENSE" || fail "$dest/LICENSE differs from fonts-pc's"
    echo "$dest: the table of fonts-pc $version"
    exit 0
    ;;
  make)
    [ "$table" = "$(pinned table glyphs.inc)" ] || fail "the table's hash is $table, not $(pinned table glyphs.inc)"
    ;;
esac

cp "$work/glyphs.inc" "$work/LICENSE" "$dest/"
if [ "$mode" = --update ]; then
  {
    echo "# The PC's ROM fonts that marqplay draws its pictures with: the IBM fonts of"
    echo "# Debian's fonts-pc, the Ultimate Oldschool PC Font Pack by VileR"
    echo "# (https://int10h.org/oldschool-pc-fonts/), CC BY-SA 4.0 (LICENSE)."
    echo "# scripts/fetch-pc-fonts.sh makes glyphs.inc from these files, rasterised"
    echo "# from their outlines, and checks their hashes (SHA-256) and the table's."
    echo "package fonts-pc $version"
    for font in "${fonts[@]}"; do echo "file $font $(sha256sum "$folder/$font" | cut -d' ' -f1)"; done
    echo "table glyphs.inc $table"
  } >"$pins"
fi
echo "$dest: the table of fonts-pc $version"
