#!/usr/bin/env bash
# Builds MARQUIL for 64-bit Windows with Debian's mingw-w64 and packs it:
# marquil-<version>-windows-x86_64.zip holds marquil.exe, marq286.exe and
# marqplay.exe, statically linked, the sample text, sample\marquil.txt, and
# README.txt: a quick start for Windows (packaging/windows-readme.txt),
# then the manual pages as plain text.
#
# Usage: scripts/windows.sh [BUILD_DIR]   (default build/windows-release)
# The zip is made in BUILD_DIR, and its path is the one line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh windows
build=${1:-build/windows-release}
jobs=${MARQUIL_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$build" -j"$jobs" >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=marquil-$version-windows-x86_64
stage=$build/$name
rm -rf "$stage" "$build/$name.zip"
mkdir "$stage"
pages=(marquil.1)
for program in marquil marq286 marqplay; do
  [ -f "$build/$program.exe" ] || continue
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build/$program.exe"
done
[ -f "$stage/marqplay.exe" ] && pages+=(marqplay.1)
mkdir "$stage/sample"
cp sample/marquil.txt "$stage/sample/"

# README.txt: the quick start, then the manual pages in plain text (no bold
# or underline by overstriking, no escape sequences). In UTF-8 with a byte
# order mark, by which Notepad knows it and shows the glyphs, and with
# Windows' CR LF line ends.
{
  printf '\357\273\277'
  cat packaging/windows-readme.txt
  for page in "${pages[@]}"; do
    groff -t -man -Tutf8 -P -cbou "$page"
  done
} | sed 's/$/\r/' >"$stage/README.txt"

# The files without their times' extra fields or the folder's owner.
(cd "$build" && zip -q -X -r "$name.zip" "$name")
echo "$build/$name.zip"
