#!/usr/bin/env bash
# Installs what is missing, builds the page and serves it on 127.0.0.1.
# With a display it prints the address to open and serves until stopped (Ctrl+C);
# with none it loads the page in headless Chromium, saves a screenshot, says where, and stops.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
bash tools/install-deps.sh || exit 1
export NODE_PATH=/usr/share/nodejs
echo "Building the page..."
if ! { cmake --preset web >/dev/null && cmake --build --preset web --target web_site >/dev/null; }; then
  echo "play-web: the build failed; run: cmake --build --preset web" >&2
  exit 1
fi
site=$root/build/web/site

if [ -n "${DISPLAY:-}" ]; then
  echo "Gribouk is served from $site; open the address below in a browser. Ctrl+C stops it."
  exec node tools/web-server.mjs "$site" "${GRIBOUK_WEB_PORT:-8355}"
fi

node tests/web/run.mjs --install >/dev/null || { echo "play-web: npm ci failed" >&2; exit 1; }
screenshot=$root/build/gribouk-web-screenshot.png
if node tools/web-screenshot.mjs "$site" "$screenshot"; then
  echo "The page ran in headless Chromium; screenshot: $screenshot"
else
  echo "play-web: the page did not load" >&2
  exit 1
fi
