#!/usr/bin/env bash
# Fetches the xterm.js release that marqplay's web pages embed from the npm
# registry with `npm pack`, checks each package's tarball against its
# integrity hash, and keeps its minified script (the ES module build, the
# smaller one), its style sheet and its licence under third_party/xterm/.
#
#   scripts/fetch-xterm.sh
#       the versions pinned in third_party/xterm/VERSIONS, checked against
#       the hashes recorded there
#   scripts/fetch-xterm.sh XTERM_VERSION WEBGL_VERSION
#       other versions of @xterm/xterm and of its WebGL renderer,
#       @xterm/addon-webgl, checked against the hashes the registry gives;
#       VERSIONS is written anew with them
set -euo pipefail
cd "$(dirname "$0")/.."
dest=third_party/xterm
pins=$dest/VERSIONS

# The pinned version and hash of a package.
pinned() { awk -v p="$1" -v f="$2" '$1 == p { print $f }' "$pins"; }

if [ $# -eq 0 ]; then
  versions=("$(pinned @xterm/xterm 2)" "$(pinned @xterm/addon-webgl 2)")
  hashes=("$(pinned @xterm/xterm 3)" "$(pinned @xterm/addon-webgl 3)")
elif [ $# -eq 2 ]; then
  versions=("$1" "$2")
  hashes=("$(npm view "@xterm/xterm@$1" dist.integrity)" "$(npm view "@xterm/addon-webgl@$2" dist.integrity)")
else
  echo "usage: $0 [XTERM_VERSION WEBGL_VERSION]" >&2
  exit 2
fi
packages=(@xterm/xterm @xterm/addon-webgl)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# npm's integrity form of a file: "sha512-" and the base64 of its SHA-512.
integrity() {
  node -e 'const c = require("crypto"), f = require("fs");
           process.stdout.write("sha512-" + c.createHash("sha512").update(f.readFileSync(process.argv[1])).digest("base64"))' "$1"
}

for i in 0 1; do
  package=${packages[$i]} version=${versions[$i]} expected=${hashes[$i]}
  if [ -z "$version" ] || [ -z "$expected" ]; then
    echo "$0: no version or hash for $package" >&2
    exit 1
  fi
  mkdir "$work/$i"
  tarball=$(cd "$work/$i" && npm pack --silent "$package@$version")
  actual=$(integrity "$work/$i/$tarball")
  if [ "$actual" != "$expected" ]; then
    echo "$0: $package@$version: the tarball's hash is $actual, not $expected" >&2
    exit 1
  fi
  tar -xzf "$work/$i/$tarball" -C "$work/$i"
done

rm -f "$dest"/*.js "$dest"/*.mjs
cp "$work/0/package/lib/xterm.mjs" "$work/0/package/css/xterm.css" "$dest/"
cp "$work/0/package/LICENSE" "$dest/LICENSE"
cp "$work/1/package/lib/addon-webgl.mjs" "$dest/"
cp "$work/1/package/LICENSE" "$dest/LICENSE.addon-webgl"
{
  echo "# The xterm.js release that marqplay's web pages embed, from the npm registry:"
  echo "# package, version, and the integrity hash of its tarball."
  echo "# scripts/fetch-xterm.sh fetches these and checks the hashes."
  for i in 0 1; do echo "${packages[$i]} ${versions[$i]} ${hashes[$i]}"; done
} >"$pins"
echo "$dest: @xterm/xterm ${versions[0]}, @xterm/addon-webgl ${versions[1]}"
