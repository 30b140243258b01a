#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing,
# "bench", benchmarking or "docs", drawing the README's picture) MARQUIL
# needs, where they are missing.
set -euo pipefail

packages=(cmake g++ make)
case "${1:-build}" in
  test) packages+=(pkg-config libgtest-dev libvterm-dev tmux util-linux bsdutils groff-base man-db locales clang-format) ;;
  bench) packages+=(util-linux bsdutils time) ;;
  docs) packages+=(util-linux ansilove) ;;
  build) ;;
  *) echo "usage: $0 [build|test|bench|docs]" >&2; exit 2 ;;
esac

# marqplay's tests: clang and libFuzzer for the fuzz target, asciinema to
# read the recordings it writes.
if [ "${1:-build}" = test ]; then
  packages+=(clang libclang-rt-14-dev libfuzzer-14-dev asciinema)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
