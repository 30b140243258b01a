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
# Warnings are errors here too: an optimised build finds some that the
# test build does not.
quietly cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMARQUIL_WERROR=ON -DCMAKE_CXX_COMPILER="$cxx"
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

# bash-completion's loader finds each program's completion in the unpacked
# tree by the program's name, as it finds the installed ones.
for program in "$root"/usr/bin/*; do
  name=$(basename "$program")
  # shellcheck disable=SC2016  # the $1 is the inner script's
  loaded=$(XDG_DATA_DIRS=$root/usr/share BASH_COMPLETION_USER_DIR=$work/none bash -c '
    source /usr/share/bash-completion/bash_completion && __load_completion "$1" || exit 1
    function=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    shopt -s extdebug
    declare -F "$function"' _ "$name" 2>&1) || fail "bash-completion loads no completion for $name: $loaded"
  [[ $loaded == *" $root/usr/share/bash-completion/completions/"* ]] ||
    fail "the completion for $name is not the package's: $loaded"
done

# The README's picture stands where the installed README points.
doc=$root/usr/share/doc/marquil
for picture in $(sed -n 's/^!\[[^]]*\](\([^)]*\))$/\1/p' "$doc/README.md"); do
  [ -s "$doc/$picture" ] || fail "the installed README shows $picture, which the package does not hold"
done

# The examples a reader sees in the README's sections on the programs'
# everyday use, and those marqplay(1) gives for the installed sample, run as
# written, one after another in one folder (a recording made by one is
# played by the next), at a terminal of their own (script's), with the
# programs and the paths under /usr the unpacked tree's. A line that ends in
# a backslash goes on in the next one. An example that plays at a line's
# pace is stopped after a few seconds, and no key ends one (script reads
# from a pipe that stays open): it ends with 0, or with timeout's 124.
readme_examples() {
  awk '/^## marquil$/ { on = 1 } /^## Windows$/ { on = 0 } on' "$doc/README.md" |
    grep -E '^    (marquil|marqplay|MARQUIL_BAUD=)' | grep -vE 'INFILE|\[OPTION\]'
}
man_examples() {
  LC_ALL=C MANWIDTH=200 man -l "$root/usr/share/man/man1/marqplay.1.gz" 2>/dev/null |
    sed -n '/^ *marquil \/usr\/share\/doc\/marquil\/examples\//{ :more; /\\$/{ N; s/\\\n *//; b more; }; p; }'
}
mapfile -t examples < <({ readme_examples; man_examples; } | sed 's/^ *//')
(( ${#examples[@]} >= 6 )) || fail "the README and marqplay(1) give ${#examples[@]} examples for the installed sample"
mkdir "$work/example"
for example in "${examples[@]}"; do
  line=${example//\/usr\//$root/usr/}
  status=0
  (cd "$work/example" && PATH=$root/usr/bin:$PATH TERM=xterm-256color LC_ALL=C.UTF-8 \
    timeout 3 script -qec "$line" /dev/null < <(sleep 4) >"$work/example.out" 2>&1) || status=$?
  [[ $status == 0 || $status == 124 ]] || fail "'$example': exit status $status ($(head -c 300 "$work/example.out"))"
done
for made in demo.ans demo.utf8.ans demo.cast demo.html demo.png demo.gif; do
  [ -s "$work/example/$made" ] || fail "the examples make no $made"
done

# What addr2line makes of a runtime error's location, as the README says:
# the function in a release build, which has no debug information, and
# nothing in the package's stripped program. The error: a file past the
# size limit, which the first 32 KiB block of the stream passes.
# Sets FUNCTION and LINE.
look_up_runtime_error() {
  local program=$1 out status=0
  out=$(cd "$work" && ulimit -f 1 && setsid -w "$program" "$doc/examples/marquil.txt" big.ans 500 <"$work/empty") ||
    status=$?
  expect_eq "$status" 101 "$program with a file size limit: exit status ($out)"
  [[ $out =~ Runtime\ error\ 101\ at\ ([0-9A-F]{4}):([0-9A-F]{4})\. ]] || fail "no runtime error line: $out"
  { read -r FUNCTION; read -r LINE; } < <(addr2line -f -C -e "$program" "0x${BASH_REMATCH[1]}${BASH_REMATCH[2]}")
}
look_up_runtime_error "$build/marquil"
[[ $FUNCTION == marquil::* && $LINE == '??:?' ]] ||
  fail "addr2line on the release build gives '$FUNCTION' at '$LINE', not a function of marquil and no line"
look_up_runtime_error "$root/usr/bin/marquil"
[[ $FUNCTION == '??' && $LINE == '??:0' ]] ||
  fail "addr2line on the packaged program gives '$FUNCTION' at '$LINE', not nothing"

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
