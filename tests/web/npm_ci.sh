#!/usr/bin/env bash
# Installs the browser tests' packages (puppeteer-core, pinned by the lock
# file) with `npm ci` into a folder of the build tree, with npm's cache
# there too. Nothing is done when that folder already holds this lock
# file's packages: a copy of the lock file is kept there once they are in.
#
#   tests/web/npm_ci.sh TESTS_WEB_DIR DEST
set -euo pipefail
src=$1
dest=$2
mkdir -p "$dest"
if [ -d "$dest/node_modules" ] && cmp -s "$src/package-lock.json" "$dest/installed.json"; then
  exit 0
fi
rm -f "$dest/installed.json"
cp "$src/package.json" "$src/package-lock.json" "$dest/"
(cd "$dest" && npm_config_cache="$dest/cache" npm ci --no-audit --no-fund --loglevel=error)
cp "$src/package-lock.json" "$dest/installed.json"
