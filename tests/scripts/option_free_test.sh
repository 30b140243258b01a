# scripts/option-free.sh's copy of the program: in a new folder under /tmp,
# or under /var/tmp where programs cannot run from /tmp, never in a folder
# whose path holds "/D" or "/F", and nothing left behind where none will
# do. It runs in a mount namespace of its own, in which /tmp and /var/tmp
# are new, empty tmpfs mounts that nothing outside sees; where no such
# namespace can be made, it is skipped (exit status 77).
#
# Usage: option_free_test.sh MARQUIL
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$1" != --inside ]; then
  unshare --mount --map-root-user true 2>/dev/null || { echo "skipped: no mount namespace"; exit 77; }
  exec unshare --mount --map-root-user bash "$0" --inside "$1"
fi
program=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /var/tmp
source "$source_dir/scripts/option-free.sh"

# What the two folders hold.
held() { find /tmp /var/tmp -mindepth 1 | paste -sd' '; }

dir=$(option_free_copy marquil-test "$program")
[[ $dir == /tmp/marquil-test.* ]] || fail "the copy is in $dir, not in a new folder under /tmp"
cmp -s "$program" "$dir/marquil" || fail "$dir/marquil is not a copy of the program"
rm -rf "$dir"

# A folder named "fred" holds "/f" in its path, under both.
status=0
option_free_copy fred "$program" >/tmp/out 2>/tmp/err || status=$?
[ "$status" = 1 ] || fail "a name that holds /f: exit status $status, expected 1"
[ ! -s /tmp/out ] || fail "a name that holds /f: a path was printed: $(cat /tmp/out)"
grep -qF 'free of /D and /F' /tmp/err || fail "a name that holds /f: the message is $(cat /tmp/err)"
rm /tmp/out /tmp/err
[ -z "$(held)" ] || fail "a name that holds /f: folders are left: $(held)"

# Nothing runs from /tmp.
mount -o remount,noexec /tmp
dir=$(option_free_copy marquil-test "$program")
[[ $dir == /var/tmp/marquil-test.* ]] || fail "with /tmp noexec, the copy is in $dir, not under /var/tmp"
"$dir/marquil" --version >/dev/null || fail "the copy in $dir does not run"
[ "$(held)" = "$dir $dir/marquil" ] || fail "with /tmp noexec, more is left: $(held)"
echo ok
