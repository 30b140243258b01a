# The Windows zip, made by scripts/windows.sh in a build folder of its own:
# its files, programs that need no DLL beyond Windows' own, the sample, and
# README.txt, the quick start and the manual pages' text, in UTF-8 with a
# byte order mark and CR LF line ends. (The quick start's commands run in
# Wine's console in windows.console.)
#
# Usage: windows_zip_test.sh SOURCE_DIR VERSION
set -euo pipefail

source_dir=$1
version=$2
work=$(mktemp -d /tmp/marquil-zip.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expect_eq() {
  [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

MARQUIL_JOBS=4 "$source_dir/scripts/windows.sh" "$work/build" >"$work/path" 2>"$work/log" ||
  { cat "$work/log" >&2; fail "scripts/windows.sh"; }
name=marquil-$version-windows-x86_64
expect_eq "$(cat "$work/path")" "$work/build/$name.zip" "the zip's path"

programs=(marquil.exe marq286.exe)
[ ! -f "$work/build/marqplay.exe" ] || programs+=(marqplay.exe)
expect_eq "$(zip -sf "$work/build/$name.zip" | sed -n 's/^  //p' | sort | tr '\n' ' ')" \
  "$(printf '%s\n' "$name/" "$name/README.txt" "$name/sample/" "$name/sample/marquil.txt" "${programs[@]/#/$name/}" |
    sort | tr '\n' ' ')" \
  "the zip's files"
# What went into it, unpacked.
unzip -q "$work/build/$name.zip" -d "$work/unpacked"
stage=$work/unpacked/$name
cmp "$stage/sample/marquil.txt" "$source_dir/sample/marquil.txt" || fail "the zip's sample is not sample/marquil.txt"

# Windows' own DLLs only: the C++ runtime and the thread library are in
# the programs. OLE32 starts the Windows Imaging Component that marqplay
# draws its PNGs with.
for program in "${programs[@]}"; do
  exe=$stage/$program
  [[ $(file -b "$exe") == "PE32+ executable (console) x86-64"* ]] || fail "$program is $(file -b "$exe")"
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
  for dll in $dlls; do
    case $dll in
      KERNEL32.DLL | MSVCRT.DLL | SHELL32.DLL) ;;
      OLE32.DLL) [ "$program" = marqplay.exe ] || fail "$program needs $dll" ;;
      *) fail "$program needs $dll" ;;
    esac
  done
done

# README.txt: a byte order mark, the quick start as it stands in the
# sources, then the manual pages; every line ends in CR LF, and no CR
# stands anywhere else.
readme=$stage/README.txt
expect_eq "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" efbbbf "README.txt's first bytes, the byte order mark"
quick_start=$(wc -c <"$source_dir/packaging/windows-readme.txt")
quick_start_lines=$(wc -l <"$source_dir/packaging/windows-readme.txt")
# sed reads to the end: head would stop early, and tail, cut off by
# SIGPIPE, would fail the pipeline once README.txt outgrows a pipe's buffer.
tail -c +4 "$readme" | sed -n "1,${quick_start_lines}p" | tr -d '\r' | cmp -s - "$source_dir/packaging/windows-readme.txt" ||
  fail "README.txt does not begin with packaging/windows-readme.txt's $quick_start bytes"
tail -c +4 "$readme" | sed -n "$((quick_start_lines + 1))p" | grep -q '^MARQUIL(1) ' || fail "marquil(1) does not follow the quick start"
grep -q 'play a text file as an ANSI marquee' "$readme" || fail "README.txt holds no marquil(1)"
[[ ${programs[*]} != *marqplay* ]] || grep -q '^MARQPLAY(1)' "$readme" || fail "README.txt holds no marqplay(1)"
[ "$(tail -c 2 "$readme" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "README.txt does not end in CR LF"
(( $(grep -c $'\r$' "$readme") == $(wc -l <"$readme") )) || fail "README.txt has a line that does not end in CR LF"
(( $(tr -cd '\r' <"$readme" | wc -c) == $(wc -l <"$readme") )) || fail "README.txt has a CR that ends no line"
! LC_ALL=C grep -q $'[\x08\x1b]' "$readme" || fail "README.txt has overstrikes or escape sequences"
iconv -f UTF-8 -t UTF-32 "$readme" >/dev/null || fail "README.txt is not UTF-8"
echo "ok"
