#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing,
# "bench", benchmarking, "package", making the Debian package, "windows",
# making the Windows zip, or "docs", drawing the README's pictures) MARQUIL
# needs, where they are missing. On a system without apt-get it installs
# nothing: it checks that the tools are there and names those that are not.
set -euo pipefail

packages=(cmake g++ make)
# libpng and giflib, which marqplay writes its pictures with.
[ "${1:-build}" = windows ] || packages+=(libpng-dev libgif-dev)
case "${1:-build}" in
  test) packages+=(pkg-config libgtest-dev libvterm-dev tmux util-linux bsdutils groff-base man-db locales clang-format)
    packages+=(dpkg-dev file lintian less pv)
    # clang and libFuzzer for the fuzz target, asciinema to read marqplay's
    # recordings.
    packages+=(clang libclang-rt-14-dev libfuzzer-14-dev asciinema)
    # bash-completion, whose functions the completions for bash build on.
    packages+=(bash-completion)
    # The PC's ROM fonts, and fontTools to read them, for the check of the
    # glyph table that scripts/fetch-pc-fonts.sh makes from them.
    packages+=(fonts-pc python3-fonttools)
    # Programs that read marqplay's pictures: ansilove draws the same art
    # to compare with (and its examples are real art for the canvas),
    # Pillow and gifsicle decode the GIFs.
    packages+=(ansilove python3-pil gifsicle)
    # The Windows build, its tests under Wine, and its zip, made and
    # unpacked.
    packages+=(g++-mingw-w64-x86-64-posix wine zip unzip)
    # A browser, and Node.js with npm to install puppeteer-core, which
    # drives it, for the web page's tests.
    packages+=(chromium nodejs npm) ;;
  # The browser and Node.js, for the web page's start.
  bench) packages+=(util-linux bsdutils time pv ansilove gifsicle chromium nodejs npm) ;;
  package) packages+=(dpkg-dev file) ;;
  windows) packages+=(g++-mingw-w64-x86-64-posix zip groff-base) ;;
  docs) packages+=(util-linux tmux ansilove) ;;
  build) ;;
  *) echo "usage: $0 [build|test|bench|package|windows|docs]" >&2; exit 2 ;;
esac

# Without apt-get, what shows that a package is there: a command on the
# PATH, "pc:NAME", a library that pkg-config knows, "file:PATH", a file,
# "py:MODULE", a module that /usr/bin/python3 imports, or "fuzzer", clang++
# linking a libFuzzer target. A package not named here is there when a
# command of its own name is.
declare -A provides=(
  [libgtest-dev]=pc:gtest
  [libvterm-dev]=pc:vterm
  [util-linux]=setsid
  [bsdutils]=script
  [groff-base]=groff
  [man-db]=man
  [locales]=locale
  [time]=/usr/bin/time
  [dpkg-dev]=dpkg-shlibdeps
  [g++-mingw-w64-x86-64-posix]=x86_64-w64-mingw32-g++-posix
  [libclang-rt-14-dev]=fuzzer
  [libfuzzer-14-dev]=fuzzer
  [bash-completion]=pc:bash-completion
  [nodejs]=node
  [libpng-dev]=pc:libpng
  [libgif-dev]=pc:libgif
  [fonts-pc]=file:/usr/share/fonts/pc/Px_IBM_VGA8.ttf
  [python3-fonttools]=py:fontTools
  [python3-pil]=py:PIL
)

# True when clang++ links a libFuzzer target, runtime and all. The program
# comes from standard input and goes to /dev/null: nothing is written.
# A here-string, not a pipe: a clang++ that does not read all of it must not
# fail the check with SIGPIPE under pipefail.
links_fuzzer() {
  clang++ -fsanitize=fuzzer -x c++ - -o /dev/null >/dev/null 2>&1 \
    <<<'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
}

# Says what is lacking of a package, or nothing when it is there.
lacks() {
  local check=${provides[$1]:-$1}
  case $check in
    pc:*) pkg-config --exists "${check#pc:}" 2>/dev/null || echo "pkg-config finds no ${check#pc:}" ;;
    file:*) [ -f "${check#file:}" ] || echo "no ${check#file:}" ;;
    py:*) /usr/bin/python3 -c "import ${check#py:}" 2>/dev/null || echo "python3 imports no ${check#py:}" ;;
    fuzzer) links_fuzzer || echo "clang++ links no libFuzzer target" ;;
    *) command -v "$check" >/dev/null || echo "no $check command" ;;
  esac
}

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  missing=()
  for p in "${packages[@]}"; do
    lack=$(lacks "$p")
    [ -z "$lack" ] || missing+=("$p ($lack)")
  done
  [ ${#missing[@]} -eq 0 ] && exit 0
  echo "$0: there is no apt-get to install what is missing; install these packages:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
  # A nodejs package from outside Debian brings its own npm, and conflicts
  # with Debian's.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
