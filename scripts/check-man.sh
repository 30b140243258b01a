#!/usr/bin/env bash
# Fails when a manual page makes groff or man warn: every warning groff knows
# (-ww), through tbl, once as groff itself formats the page and once as man
# shows it on an 80-column terminal. groff gets a gzip-compressed page
# unpacked; man reads it as it is. Given a version (the project's, from
# CMakeLists.txt), it also fails when the page's title line names another.
set -uo pipefail
page=$1
version=${2:-}
source=$page
if [[ $page == *.gz ]]; then
  source=$(mktemp)
  trap 'rm -f "$source"' EXIT
  gzip -dc "$page" >"$source" || exit 1
fi
status=0
check() {
  local what=$1
  shift
  local warnings
  warnings=$("$@" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    printf '%s warns about %s:\n%s\n' "$what" "$page" "$warnings" >&2
    status=1
  fi
}
if [ -n "$version" ] && ! grep -q "^\.TH .* \"[a-z0-9]* ${version//./\\.}\" " "$source"; then
  printf '%s: the title line does not name version %s\n' "$page" "$version" >&2
  status=1
fi
check groff groff -ww -t -man -Tutf8 -z "$source"
check man env MANWIDTH=80 man --warnings -l "$page"
exit $status
