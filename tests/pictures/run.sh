# Runs one of the picture checks (SCRIPT.py beside this file) on marqplay,
# in a folder of its own that goes when it ends. The ansilove check gets
# the art of ansilove's package's examples too.
#
# usage: run.sh SCRIPT MARQPLAY
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/marquil-pictures.XXXXXX)
trap 'rm -rf "$work"' EXIT
art=()
[ "$1" != ansilove_cells ] || art=(/usr/share/doc/ansilove/examples/*/*.ans)
/usr/bin/python3 "$here/$1.py" "$2" "$work" "${art[@]}"
