#!/usr/bin/env bash
# Makes the README's picture of marqplay's web page, doc/web.png: the
# browser tests' own set-up (Debian's chromium, headless, driven by
# puppeteer-core) takes a screenshot of a page at the end of the bundled
# sample's recording.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh test
build=build/web-picture
cmake -S . -B "$build" -DMARQUIL_TESTS=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target marquil marqplay web_page_tool >/dev/null
MARQUIL_WEB_PICTURE=$root/doc/web.png ctest --test-dir "$build" -R '^web\.' --output-on-failure
echo "doc/web.png: $(stat -c %s doc/web.png) bytes"
