#!/bin/sh
# The web build in a phone-sized Chromium (tests/browser): builds it with
# scripts/web --build-only, then plays it through Playwright (playwright-core
# from npm driving Debian's chromium) and compares it with the headless
# driver. Pictures and timings go to tests/browser/output/.
set -eu
cd "$(dirname "$0")/../.."

scripts/web --build-only
# The headless driver the browser is compared with, from the same sources.
[ -f build/default/build.ninja ] || cmake --preset default >/dev/null
cmake --build --preset default --target zorvanta-sim >/dev/null
cd tests/browser
npm ci --no-audit --no-fund --loglevel=error
timeout 600 node --test --test-reporter=tap zorvanta.test.js
