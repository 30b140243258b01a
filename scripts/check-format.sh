#!/usr/bin/env bash
# Fails when a C or C++ file of the tree does not follow .clang-format, and
# names each such file with what clang-format would change.
set -uo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tests bench -name '*.cc' -o -name '*.c' -o -name '*.h' | sort)
clang-format --dry-run --Werror "${files[@]}"
