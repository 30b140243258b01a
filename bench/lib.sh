# Shared by the benchmark scripts: the -n option, a Release build of their
# own with the measuring tools, a few sums, and the head and the end of the
# report. Source it from the script, after `set -euo pipefail`.

cd "$(dirname "$0")/.."
root=$PWD
source scripts/option-free.sh

# bench_count DEFAULT NAME "$@": sets `runs` from -n, or to DEFAULT. NAME is
# what the count counts, for the usage line (RUNS, ROUNDS).
bench_count() {
  local default=$1 name=$2 opt OPTIND=1
  shift 2
  runs=$default
  while getopts n: opt; do
    case $opt in
      n) runs=$OPTARG ;;
      *) echo "usage: $0 [-n $name]" >&2; exit 2 ;;
    esac
  done
  [[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "$0: $name must be a positive number" >&2; exit 2; }
}

# The program's own sources that a tool under bench/ is built with.
declare -A bench_tool_sources=(
  [floor]="src/runtime/posix/descriptor.cc src/runtime/posix/disk_reservation.cc"
)
# The libraries of the build that a tool is linked with, after its sources;
# the script names their targets to bench_build.
declare -A bench_tool_libraries=(
  [screen-views]="libmarqplay_core.a libmarquil_runtime.a"
)

# bench_build DIR TARGET... : a Release build (no sanitizers, no tests) in
# build/DIR of the CMake targets named, and of the tools under bench/ that
# the script names in `bench_tools` (measure by default), from TOOL.cc, or
# TOOL.c for one in C. Sets `build`.
bench_build() {
  build=$root/build/$1
  shift
  scripts/deps.sh bench
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMARQUIL_TESTS=OFF -DMARQUIL_SANITIZE=OFF >/dev/null
  cmake --build "$build" -j"${MARQUIL_JOBS:-$(nproc)}" --target "$@" >/dev/null
  local tool warnings=(-O2 -Wall -Wextra -Wpedantic -Werror)
  for tool in "${bench_tools[@]:-measure}"; do
    if [[ -f bench/$tool.c ]]; then
      cc -std=c11 -D_DEFAULT_SOURCE "${warnings[@]}" "bench/$tool.c" -o "$build/$tool"
    else
      local libraries=() library
      for library in ${bench_tool_libraries[$tool]:-}; do libraries+=("$build/$library"); done
      # shellcheck disable=SC2086 # the sources are words
      c++ -std=c++20 "${warnings[@]}" -Isrc -Itests "bench/$tool.cc" ${bench_tool_sources[$tool]:-} \
        "${libraries[@]}" -o "$build/$tool"
    fi
  done
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
least() { printf '%s\n' "$@" | sort -g | head -n1; }
greatest() { printf '%s\n' "$@" | sort -g | tail -n1; }
# A over B to three places; 0 when B is 0.
quotient() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }'; }
# True when the number A is at most B.
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
# A file's size in whole MiB, as the tables show it.
size_text() { echo "$(($(stat -c %s "$1") / 1048576)) MiB"; }

# The two lines that open a report: what was measured, at which commit, over
# how many runs; then the machine, with the words given after that.
bench_heading() {
  echo "$1 $(git -C "$root" describe --always --dirty 2>/dev/null || echo '?'), $2"
  echo "$(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), Linux $(uname -r)${3:+, $3}"
}

# The end of a report: every target missed (the array `missed`), a line
# each, and then the exit status 1; 0 when none was.
bench_end() {
  ((${#missed[@]})) || exit 0
  echo
  printf 'missed: %s\n' "${missed[@]}"
  exit 1
}
