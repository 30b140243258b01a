# scripts/deps.sh on a system without apt-get: it installs nothing, and
# names each package whose tools it cannot find. The system is a PATH of
# stand-in commands.
set -euo pipefail

deps=$(cd "$(dirname "$0")/../.." && pwd)/scripts/deps.sh
bash=$(command -v bash)
work=$(mktemp -d /tmp/marquil-deps.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A PATH that holds bash and a stand-in for each command named.
make_system() {
  rm -rf "$work/bin"
  mkdir "$work/bin"
  ln -s "$bash" "$work/bin/bash"
  local c
  for c in "$@"; do printf '#!%s\nexit 0\n' "$bash" >"$work/bin/$c"; done
  chmod +x "$work/bin"/*
}

# check WHAT STATUS MISSING... : deps.sh WHAT exits with STATUS, and its
# message names exactly the packages MISSING, one a line.
check() {
  local what=$1 status=$2
  shift 2
  local got=0
  PATH=$work/bin "$bash" "$deps" "$what" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$status" ] || fail "deps.sh $what: exit status $got, expected $status: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "deps.sh $what wrote to standard output: $(cat "$work/out")"
  local named
  named=$(sed -n 's/^  \([^ ]*\) (.*)$/\1/p' "$work/err" | tr '\n' ' ')
  [ "$named" = "$*${*:+ }" ] || fail "deps.sh $what names '$named' as missing, expected '$*': $(cat "$work/err")"
}

# A pkg-config that knows the libraries named, and no others.
knows() {
  local names=" $* "
  cat >"$work/bin/pkg-config" <<STUB
#!$bash
[[ "$names" == *" \$2 "* ]]
STUB
  chmod +x "$work/bin/pkg-config"
}

make_system cmake g++ make
knows libpng libgif
check build 0

make_system cmake
knows libgif
check build 1 g++ make libpng-dev

# The Windows zip needs no libraries of Linux.
make_system cmake g++ make x86_64-w64-mingw32-g++-posix zip groff
check windows 0

# The test tools, with a pkg-config that knows gtest but not vterm, and no
# lintian. apt-get without dpkg-query is no Debian either.
make_system cmake g++ make apt-get tmux setsid script groff man locale clang-format dpkg-shlibdeps file less pv clang clang++ asciinema \
  x86_64-w64-mingw32-g++-posix wine zip unzip chromium node npm ansilove gifsicle
knows libpng libgif gtest bash-completion
check test 1 libvterm-dev lintian

check nonsense 2
echo "ok"
