# The Debian package, made by `cpack -G DEB` in a release build of its own:
# its control fields, its files and their modes, programs that run and
# manual pages that render once it is unpacked into a folder, and lintian's
# verdict. Nothing is installed on the machine.
#
# Usage: deb_test.sh SOURCE_DIR VERSION CXX_COMPILER

set -euo pipefail

source_dir=$1
version=$2
cxx=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/marquil-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a command with its output in a log that is shown only if it fails.
quietly() {
  "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "$*"; }
}

expect_eq() {
  [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

build=$work/build
quietly cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx"
quietly cmake --build "$build" -j4
(cd "$build" && quietly cpack -G DEB)
deb=$build/marquil_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(cd "$build" && echo *.deb)"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
expect_eq "$(field Package)" marquil "Package"
expect_eq "$(field Version)" "$version" "Version"
expect_eq "$(field Section)" misc "Section"
expect_eq "$(field Priority)" optional "Priority"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is not 'Name <address>': $(field Maintainer)"
# dpkg-shlibdeps found the C library.
[[ $(field Depends) == *"libc6 (>= "* ]] || fail "Depends names no libc6 version: $(field Depends)"
(( $(field Description | wc -l) >= 3 )) || fail "no long description: $(field Description)"

# Every file and link with its mode, against expected_files.txt; every
# directory drwxr-xr-x, and everything owned by root.
dpkg-deb -c "$deb" >"$work/contents"
while read -r mode owner _size _date _time path rest; do
  expect_eq "$owner" root/root "the owner of $path"
  if [[ $mode == d* ]]; then
    expect_eq "$mode" drwxr-xr-x "the mode of $path"
  else
    echo "$mode $path${rest:+ $rest}"
  fi
done <"$work/contents" | sort -k2 >"$work/files"
sort -k2 "$here/expected_files.txt" >"$work/expected"
diff -u "$work/expected" "$work/files" >&2 || fail "the package's files differ from expected_files.txt (- expected, + packaged)"

root=$work/root
dpkg-deb -x "$deb" "$root"

# The changelog's latest entry is this version's.
latest=$(gzip -dc "$root/usr/share/doc/marquil/changelog.gz" | sed -n '1s/^marquil (\([^)]*\)).*/\1/p')
expect_eq "$latest" "$version" "the version of the changelog's latest entry"

# Every program runs from the unpacked tree, without a controlling terminal,
# and names this version.
: >"$work/empty"
for program in "$root"/usr/bin/*; do
  name=$(basename "$program")
  status=0
  setsid -w "$program" --version <"$work/empty" >"$work/$name.out" 2>&1 || status=$?
  expect_eq "$status" 0 "$name --version: exit status ($(cat "$work/$name.out"))"
  grep -qF "$version" "$work/$name.out" || fail "$name --version does not name $version: $(cat "$work/$name.out")"
done

# Every manual page, compressed or a link, renders without a warning.
for page in "$root"/usr/share/man/man*/*; do
  bash "$source_dir/scripts/check-man.sh" "$page" || fail "$page"
done

# lintian: no error, and each warning has its reason in the README's
# packaging section.
status=0
lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || status=$?
cat "$work/lintian"
(( status <= 1 )) || fail "lintian could not check the package (exit status $status)"
! grep -q '^E: ' "$work/lintian" || fail "lintian reports errors"
awk '/^## The Debian package/ { on = 1; next } /^## / { on = 0 } on' "$source_dir/README.md" >"$work/reasons"
while read -r _ _ tag _; do
  grep -qF -- "\`$tag\`" "$work/reasons" || fail "lintian warns $tag, and the README's packaging section gives no reason"
done < <(grep '^W: ' "$work/lintian")
echo "ok: $(basename "$deb")"
