// The first paint of several builds of the page, load by load in turn: a benchmark, not a test.
//   node tools/bench-web-side-by-side.mjs [--loads N] [--brotli] [--floor] SITE_DIR...
// (default 20 loads of each, gzip). On a machine that other work shares, the figures of one
// run of tools/bench-web.mjs move more from one run to the next than a change does; loads of
// each build in turn, in one browser, see the same load. Each site is served on 127.0.0.1 by
// tools/web-server.mjs; each load is in a fresh context (cold cache, no service worker). The
// board time is tools/bench-web.mjs's: from navigation start to a message posted once the
// page sets data-ready. --floor adds a site whose page only paints a canvas of the board's
// size with one inline script and sets data-ready: the floor of this measure.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";

import { startServer } from "./web-server.mjs";

const args = process.argv.slice(2);
let loads = 20;
let brotli = false;
const sites = [];
let floor = null;
for (let i = 0; i < args.length; i++) {
  if (args[i] === "--loads") loads = Number(args[++i]);
  else if (args[i] === "--brotli") brotli = true;
  else if (args[i] === "--floor") floor = mkdtempSync(join(tmpdir(), "gribouk-floor-"));
  else sites.push(resolve(args[i]));
}
if (floor) {
  writeFileSync(join(floor, "index.html"), '<!DOCTYPE html><html><head><meta charset="utf-8"><title>floor</title></head><body>\n' +
    '<canvas width="355" height="334"></canvas><script>\n' +
    'const context = document.querySelector("canvas").getContext("2d", { alpha: false });\n' +
    'context.fillStyle = "#36c"; context.fillRect(0, 0, 355, 334);\n' +
    'document.documentElement.dataset.ready = "1";\n</script></body></html>\n');
  sites.push(floor);
}
if (sites.length === 0 || !(loads > 0)) {
  console.error("usage: node tools/bench-web-side-by-side.mjs [--loads N] [--brotli] SITE_DIR...");
  process.exit(2);
}

function Probe() {
  window.__boardFrameEnd = null;
  const watch = new MutationObserver(() => {
    if (document.documentElement.dataset.ready !== "1") return;
    watch.disconnect();
    const channel = new MessageChannel();
    channel.port1.onmessage = () => { window.__boardFrameEnd = performance.now(); };
    channel.port2.postMessage(0);
  });
  watch.observe(document, { attributes: true, subtree: true, attributeFilter: ["data-ready"] });
}

async function LoadOnce(browser, url) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript(Probe);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.__boardFrameEnd !== null, null, { timeout: 30000 });
  const times = await page.evaluate(() => ({
    board: window.__boardFrameEnd,
    contentLoaded: performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd,
  }));
  await context.close();
  return times;
}

const Quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];
const Ms = (value) => value.toFixed(1);

const servers = await Promise.all(sites.map((root) => startServer({ root, brotli })));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--no-first-run"],
});
for (const server of servers) await LoadOnce(browser, server.url);  // compresses every file once; not counted
const results = sites.map(() => []);
for (let i = 0; i < loads; i++)
  for (const [k, server] of servers.entries()) results[k].push(await LoadOnce(browser, server.url));
console.log(`Chromium ${browser.version()}, headless; ${loads} loads of each, in turn; ${brotli ? "brotli" : "gzip"}`);
await browser.close();
for (const server of servers) await server.close();
if (floor) rmSync(floor, { recursive: true, force: true });
for (const [k, site] of sites.entries()) {
  const board = results[k].map((r) => r.board);
  const loaded = results[k].map((r) => r.contentLoaded);
  console.log(`${site === floor ? "floor" : site}: board painted median ${Ms(Quantile(board, 0.5))} ms (min ${Ms(Math.min(...board))}, ` +
    `quartiles ${Ms(Quantile(board, 0.25))} and ${Ms(Quantile(board, 0.75))}); DOMContentLoaded median ${Ms(Quantile(loaded, 0.5))} ms`);
}
