#!/usr/bin/env bash
# Wine for the tests, in a folder of the test's own: the prefix, Wine's
# runtime files (under TMPDIR) and HOME all lie there, and nothing of it is
# left once the folder is removed.
#
#   wine.sh make DIR             makes the prefix DIR/prefix
#   wine.sh serve DIR            starts its wineserver, to run until stopped
#   wine.sh run DIR PROGRAM...   runs a Windows program in it
#   wine.sh stop DIR             ends its wineserver, waiting for it
#   wine.sh once PROGRAM...      runs a program in a prefix of its own, in
#                                a new folder that is removed afterwards
#
# In the prefix the serial and parallel ports COM1 to COM4 and LPT1 to LPT3
# name files that are not there (DIR/no-ports/...), so no test reaches a
# device of the machine's: Wine would map each /dev/ttyS* it finds to a
# port.
set -euo pipefail

command=$1
if [ "$command" = once ]; then
  shift
  dir=$(mktemp -d /tmp/marquil-wine.XXXXXX)
  trap 'bash "$0" stop "$dir"; rm -rf "$dir"' EXIT
  bash "$0" make "$dir"
  status=0
  bash "$0" run "$dir" "$@" </dev/null || status=$?
  exit "$status"
fi
dir=$(cd "$2" && pwd)
shift 2

export HOME=$dir
export TMPDIR=$dir
export WINEPREFIX=$dir/prefix
export WINEDEBUG=-all
# No Mono or Gecko: a console program needs neither, and their installers
# would ask to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

case $command in
  make)
    wineboot -i </dev/null >/dev/null 2>&1
    reg=$dir/no-ports.reg
    {
      printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n'
      for port in COM1 COM2 COM3 COM4 LPT1 LPT2 LPT3; do
        printf '"%s"="%s"\r\n' "$port" "$dir/no-ports/$port"
      done
    } > "$reg"
    wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" </dev/null >/dev/null 2>&1
    rm -f "$reg"
    # The ports are mapped anew when the next wineserver starts.
    wineserver -k || true
    wineserver -w || true
    ;;
  serve)
    wineserver -p </dev/null >/dev/null 2>&1
    # Wine's services start with the first program and keep its standard
    # streams: started here, they hold none of a test's pipes open.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  run)
    # A Windows program knows no SIGXFSZ: past the file-size limit (ulimit
    # -f) a write fails, as it does for the Linux build, which ignores it.
    trap '' XFSZ
    exec wine "$@"
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 make|run|stop DIR [PROGRAM ARGS...]" >&2
    exit 2
    ;;
esac
