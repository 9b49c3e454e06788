#!/usr/bin/env bash
# Installs what is missing, builds the page and gribouk-server, and serves the page with the
# day's table on 127.0.0.1, its games kept in build/scores.sqlite.
# With a display it prints the address to open and serves until stopped (Ctrl+C);
# with none it sends one finished game of the day (played through the rules by
# gribouk-autoplay), saves screenshots of the page's day's table showing it and of
# "Voir la partie" replaying it, says where, and stops.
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
echo "Building gribouk-server..."
if ! { cmake --preset server >/dev/null && cmake --build --preset server --target gribouk-server gribouk-autoplay >/dev/null; }; then
  echo "play-web: the server's build failed; run: cmake --build --preset server" >&2
  exit 1
fi
server=$root/build/server/server

if [ -n "${DISPLAY:-}" ]; then
  echo "Gribouk is served from $site with the day's table; open the address below in a browser. Ctrl+C stops it."
  exec "$server/gribouk-server" --database "$root/build/scores.sqlite" --site "$site" --port "${GRIBOUK_WEB_PORT:-8355}"
fi

node tests/web/run.mjs --install >/dev/null || { echo "play-web: npm ci failed" >&2; exit 1; }
work=$(mktemp -d)
"$server/gribouk-server" --database "$root/build/scores.sqlite" --site "$site" --port 0 >"$work/out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q listening "$work/out" && break; sleep 0.1; done
url=$(sed -nE 's|.*listening on (http://[^ ]*).*|\1|p' "$work/out")
[ -n "$url" ] || { cat "$work/out" >&2; echo "play-web: gribouk-server did not start" >&2; exit 1; }
echo "gribouk-server serves the page and the table at $url"
"$server/gribouk-autoplay" --mode 0 --seed "$(date +%s)" --name "Démo $(date -u +%H:%M:%S)" >"$work/game.json"
page=$root/build/gribouk-web-screenshot.png
viewer=$root/build/gribouk-viewer-screenshot.png
if node tools/server-demo.mjs "$url" "$work/game.json" "$page" "$viewer"; then
  echo "The page ran in headless Chromium; screenshots: $page (the day's table) and $viewer (Voir la partie)"
else
  echo "play-web: the demonstration failed" >&2
  exit 1
fi
