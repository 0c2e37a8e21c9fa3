#!/usr/bin/env bash
# The browser build's checks (scripts/web --test runs them): the page in Debian's headless
# Chromium over the DevTools protocol, and node playing the tutorial to the pinned figures.
# Usage: tests/web/run.sh SITE_DIR [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Debian's python3, which has python3-websockets (another python3 may come first on PATH).
exec /usr/bin/python3 "$here/web_test.py" "$@"
