# Shared by the benchmark scripts: the -n option, a Release build of their
# own with the measuring tools, and the median. Source it from the script,
# after `set -euo pipefail`.

cd "$(dirname "$0")/.."
root=$PWD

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

# bench_build DIR TARGET... : a Release build (no sanitizers, no tests) in
# build/DIR of the CMake targets named, and of the tools under bench/ that
# the script names in `bench_tools` (measure by default). Sets `build`.
bench_build() {
  build=$root/build/$1
  shift
  scripts/deps.sh bench
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMARQUIL_TESTS=OFF -DMARQUIL_SANITIZE=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
  local tool
  for tool in "${bench_tools[@]:-measure}"; do
    c++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror "bench/$tool.cc" -o "$build/$tool"
  done
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The line that opens a table: what was measured, at which commit.
bench_heading() { echo "$1 $(git -C "$root" describe --always --dirty 2>/dev/null || echo '?'), $2"; }
