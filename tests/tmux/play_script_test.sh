# scripts/play.sh from a copy of the tree with no build in it, as a new
# user first runs it: the build shows its steps as they go, then the screen
# is cleared and the sample plays in plain mode, blue on white, until a
# key; the other modes are named after it. The copy lies where a clone in
# a user's downloads might, in a folder whose path holds both "/D" and
# "/f", which the program must not find in its own path.
source "$(dirname "$0")/lib.sh"

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tree=Downloads/fred/marquil
mkdir -p "$WORK/$tree"
for part in CMakeLists.txt README.md marquil.1 marqplay.1 cmake doc packaging sample scripts src third_party; do
  cp -r "$source_dir/$part" "$WORK/$tree/"
done
start_pane

start_run p1 -k env MARQUIL_JOBS=4 "$tree/scripts/play.sh" 100
wait_for_screen "Building marquil in build/release:" 20
wait_for_screen "Building CXX object" 120
wait_for_screen "Copyright 1992 Zandervin." 240
! tmx capture-pane -p -t t | grep -qF "Building" || fail "the build's lines stayed on the screen"
wait_for_ticker
expect_taken_over "scripts/play.sh"
read_cells
for ((c = 20; c <= 59; c++)); do
  cell 11 "$c"
  expect_eq "$A" 34/47/0 "scripts/play.sh: the colours of the bar's column $c"
done
tmx send-keys -t t q
wait_for_screen "That was plain mode." 20
expect_ended_by_key p1 "scripts/play.sh" q
echo "ok: scripts/play.sh"
