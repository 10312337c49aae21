#!/usr/bin/env bash
# The web pages' tests: the console's cooked input and the code pages under
# Node, then the built site in headless Chromium (tests/web/browser/). The
# site must be built first (cmake --build --preset web: build/web/site), or
# named by LABS_WEB_SITE. Screenshots of the index, the window page and the
# pages on a phone (web-phone-*.png, as in docs/) go to LABS_WEB_SCREENSHOTS
# (build/web/screenshots).
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/deps web
# playwright-core as the lockfile pins it (no browser download: it drives
# Debian's Chromium).
(cd web && npm ci --no-audit --no-fund --loglevel=error)
node --test tests/web/
