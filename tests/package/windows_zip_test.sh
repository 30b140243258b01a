# The Windows zip, made by scripts/windows.sh in a build folder of its own:
# its files, programs that need no DLL beyond Windows' own, and the manual
# pages' text with CRLF line ends.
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
  "$(printf '%s\n' "$name/" "$name/README.txt" "${programs[@]/#/$name/}" | sort | tr '\n' ' ')" \
  "the zip's files"
# What went into it, where it was made.
stage=$work/build/$name

# Windows' own DLLs only: the C++ runtime and the thread library are in
# the programs.
for program in "${programs[@]}"; do
  exe=$stage/$program
  [[ $(file -b "$exe") == "PE32+ executable (console) x86-64"* ]] || fail "$program is $(file -b "$exe")"
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
  for dll in $dlls; do
    case $dll in
      KERNEL32.DLL | MSVCRT.DLL | SHELL32.DLL) ;;
      *) fail "$program needs $dll" ;;
    esac
  done
done

readme=$stage/README.txt
expect_eq "$(head -c 10 "$readme")" "MARQUIL(1)" "README.txt's first line"
grep -q 'play a text file as an ANSI marquee' "$readme" || fail "README.txt holds no marquil(1)"
[[ ${programs[*]} != *marqplay* ]] || grep -q '^MARQPLAY(1)' "$readme" || fail "README.txt holds no marqplay(1)"
(( $(grep -c $'\r$' "$readme") == $(wc -l <"$readme") )) || fail "README.txt has a line that does not end in CR LF"
! LC_ALL=C grep -q $'[\x08\x1b]' "$readme" || fail "README.txt has overstrikes or escape sequences"
echo "ok"
