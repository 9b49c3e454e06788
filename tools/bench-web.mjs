// The page's speed and size in Debian's headless Chromium: a benchmark, not a test.
//   node tools/bench-web.mjs [--site DIR] [--data DIR] [--oracle PATH] [--loads N] [--clicks N] [--json FILE]
// (defaults: the web preset's build/web/site, build/web/Data and build/web/oracle/gribouk-oracle,
// 10 loads, 1000 clicks).
//
// The site is served on 127.0.0.1 by tools/web-server.mjs with brotli for the browsers that
// ask for it, gzip otherwise, pictures and sounds as they are; every file is compressed once,
// before the first timed load, as a host of precompressed files serves it.
//
// Loads: each in a fresh browser context (empty cache, no service worker). The server counts
// the requests and the bytes it sends (bodies; the compressed size and the file's own), both
// until the whole board is painted and once the service worker has kept its copy of every
// file. The board time runs from navigation start (performance.timeOrigin) to the end of the
// frame whose paint sets data-ready: a message posted from that frame's animation callback
// runs once the browser has done the frame's style, layout and paint.
//
// Clicks: whole games, their clicks taken from the native core replaying the page's deal
// (over stored scores that no game reaches, so that no name is asked). Each click is real
// mouse input through the DevTools protocol. Measured in the page with performance.now(): the time inside every
// input-event listener the page registered, plus the frame work, from the start of the
// animation callback that paints the click to the end of that frame (the same posted message).
// "Shown in the very next frame": the paint ran in the first animation frame after the click
// and the board read off the canvas right after that frame is the core's board after the
// click. Long tasks come from a Long Tasks observer. Last, the same frame measure around
// animation callbacks that draw nothing, one canvas pixel, or the page's whole paint alone.
// Chromium runs with the browser tests' --disable-gpu; GRIBOUK_BENCH_GPU=1 leaves it out.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { cpus, tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { readOptions } from "./bench-options.mjs";
import { startServer } from "./web-server.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const options = readOptions(
  { site: "build/web/site", data: "build/web/Data", oracle: "build/web/oracle/gribouk-oracle", loads: "10", clicks: "1000" },
  "node tools/bench-web.mjs [--site DIR] [--data DIR] [--oracle PATH] [--loads N] [--clicks N] [--json FILE]");
const siteDir = resolve(root, options.site);
const oraclePath = resolve(root, options.oracle);
// The browser tests' board reader, which matches each cell with the Data folder's pictures
// where the board's geometry (the page's constants beside the site, and the core) puts them.
process.env.GRIBOUK_DATA_DIR = resolve(root, options.data);
process.env.GRIBOUK_PAGE_CONSTANTS = resolve(siteDir, "../web-data/page_constants.js");
process.env.GRIBOUK_ORACLE = oraclePath;
const { BoardWidth, readBoard } = await import("../tests/web/support.mjs");

// Scores no game reaches: the games end without a name to ask, as the timing wants.
const UnbeatenScores = "Record 999999 ".repeat(10);

// ---- In the page -------------------------------------------------------------------------

function Probe() {
  const bench = { boardFrameEnd: null, longTasks: [], open: null };
  window.__bench = bench;
  const realFrame = window.requestAnimationFrame.bind(window);
  const afterFrame = (callback) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => callback();
    channel.port2.postMessage(0);
  };

  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) bench.longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: "longtask", buffered: true });

  const watch = new MutationObserver(() => {
    if (document.documentElement.dataset.ready !== "1") return;
    watch.disconnect();
    afterFrame(() => { bench.boardFrameEnd = performance.now(); });
  });
  // The init script runs before the document has its root element.
  watch.observe(document, { attributes: true, subtree: true, attributeFilter: ["data-ready"] });

  // Time inside the page's input listeners, while a click is measured.
  const inputTypes = new Set(["pointerdown", "pointerup", "mousedown", "mouseup", "click", "touchstart", "touchend"]);
  const wrapped = new WeakMap();
  const addListener = EventTarget.prototype.addEventListener;
  const removeListener = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function (type, listener, listenerOptions) {
    if (!inputTypes.has(type) || typeof listener !== "function") return addListener.call(this, type, listener, listenerOptions);
    if (!wrapped.has(listener))
      wrapped.set(listener, function (event) {
        const click = bench.open;
        const start = performance.now();
        try {
          return listener.call(this, event);
        } finally {
          if (click) {
            click.handler += performance.now() - start;
            if (!click.probed) {
              click.probed = true;
              realFrame((time) => { click.firstFrame = time; });
            }
          }
        }
      });
    return addListener.call(this, type, wrapped.get(listener), listenerOptions);
  };
  EventTarget.prototype.removeEventListener = function (type, listener, listenerOptions) {
    return removeListener.call(this, type, wrapped.get(listener) || listener, listenerOptions);
  };

  // The first frame the page asks for during a measured click is its paint.
  window.requestAnimationFrame = (callback) => {
    const click = bench.open;
    if (!click || click.paintAsked) return realFrame(callback);
    click.paintAsked = true;
    return realFrame((time) => {
      click.paintFrame = time;
      click.paintStart = performance.now();
      try {
        callback(time);
      } finally {
        click.paintEnd = performance.now();
        afterFrame(() => {
          click.frameEnd = performance.now();
          click.done();
        });
      }
    });
  };

  bench.begin = () => {
    let done;
    const finished = new Promise((resolveDone) => { done = resolveDone; });
    bench.open = { handler: 0, probed: false, paintAsked: false, done, finished };
  };
  bench.finish = async () => {
    const click = bench.open;
    await Promise.race([click.finished, new Promise((resolveLate) => setTimeout(resolveLate, 2000))]);
    bench.open = null;
    return {
      handler: click.handler,
      frame: click.frameEnd === undefined ? null : click.frameEnd - click.paintStart,
      paint: click.paintEnd === undefined ? null : click.paintEnd - click.paintStart,
      nextFrame: click.paintFrame !== undefined && click.paintFrame === click.firstFrame,
    };
  };
}

// ---- Figures -----------------------------------------------------------------------------

function Quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1))];
}
const Median = (values) => Quantile(values, 0.5);
const Ms = (value) => value.toFixed(2) + " ms";
const Kb = (bytes) => (bytes / 1000).toFixed(1) + " KB";

// ---- Loads -------------------------------------------------------------------------------

async function LoadOnce(browser, url, counter) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript(Probe);
  const page = await context.newPage();
  counter.reset();
  await page.goto(url);
  await page.waitForFunction(() => window.__bench.boardFrameEnd !== null, null, { timeout: 30000 });
  const [boardTime, timeOrigin, contentLoaded] = await page.evaluate(() => [window.__bench.boardFrameEnd,
    performance.timeOrigin, performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd]);
  const atBoard = counter.totals(timeOrigin + boardTime);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await counter.quiet();
  const atRest = counter.totals();
  const longTasks = await page.evaluate(() => window.__bench.longTasks);
  await context.close();
  return { boardTime, contentLoaded, atBoard, atRest, longTasks };
}

function RequestCounter() {
  let requests = [];
  let last = Date.now();
  return {
    record(path, fileBytes, sentBytes) {
      last = Date.now();
      requests.push({ path, fileBytes, sentBytes, time: last });
    },
    reset() { requests = []; last = Date.now(); },
    // The requests answered up to that time (milliseconds since 1970), or all of them.
    totals(until = Infinity) {
      const counted = requests.filter((r) => r.time <= until);
      return {
        requests: counted.length,
        sent: counted.reduce((sum, r) => sum + r.sentBytes, 0),
        files: counted.reduce((sum, r) => sum + r.fileBytes, 0),
        paths: counted.map((r) => r.path),
      };
    },
    // Until no request has come for half a second.
    async quiet() {
      while (Date.now() - last < 500) await new Promise((resolveWait) => setTimeout(resolveWait, 100));
    },
  };
}

// ---- Clicks ------------------------------------------------------------------------------

function Oracle(folder, args) {
  return JSON.parse(execFileSync(oraclePath, args, { cwd: folder, encoding: "utf8", maxBuffer: 1 << 28 }));
}

// The clock the page seeded with: the second whose deal is the one on the canvas.
function FindSeed(folder, firstSecond, lastSecond, shown) {
  for (let seconds = firstSecond; seconds <= lastSecond; seconds++) {
    const start = Oracle(folder, ["--seed", String(seconds)]).steps[0];
    if (JSON.stringify({ board: start.shownBoard, nextRow: start.nextRow }) === JSON.stringify(shown)) return seconds;
  }
  throw new Error("no clock second between the navigation and the board gives the deal on the canvas");
}

// Games of the native core from that clock: each step with its click, and the board after it.
function PlanGames(folder, seconds, clicksWanted) {
  const args = ["--seed", String(seconds)];
  for (let game = 0; game < Math.ceil(clicksWanted / 40) + 5; game++) args.push("play", "new");
  const games = [[]];
  let clicks = 0;
  for (const step of Oracle(folder, args).steps.slice(1)) {
    if (step.action === "new") {
      if (clicks >= clicksWanted) break;
      games.push([]);
    }
    games[games.length - 1].push(step);
    if (step.action.click) clicks++;
  }
  return games;
}

async function PlayGames(browser, url) {
  const folder = mkdtempSync(join(tmpdir(), "gribouk-bench-"));
  writeFileSync(join(folder, "SCORES.sco"), UnbeatenScores, "latin1");
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript((scores) => localStorage.setItem("gribouk:SCORES.sco", scores), UnbeatenScores);
  await context.addInitScript(Probe);
  const page = await context.newPage();
  const before = Math.floor(Date.now() / 1000);
  await page.goto(url);
  await page.waitForFunction(() => window.__bench.boardFrameEnd !== null, null, { timeout: 30000 });
  const after = Math.floor(Date.now() / 1000);
  const seconds = FindSeed(folder, before, after, await readBoard(page));
  const games = PlanGames(folder, seconds, Number(options.clicks));

  const canvas = await page.locator("#board").boundingBox();
  const scale = canvas.width / BoardWidth;
  const longTasksBefore = await page.evaluate(() => window.__bench.longTasks.length);
  const samples = [];
  for (const game of games) {
    for (const step of game) {
      if (step.action === "new") {
        await page.getByRole("menuitem", { name: "| Jeu |" }).click();
        await page.getByRole("menuitem", { name: "Nouveau Jeu" }).click();
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        continue;
      }
      const [x, y] = step.action.click;
      await page.evaluate(() => window.__bench.begin());
      await page.mouse.click(canvas.x + (x + 0.5) * scale, canvas.y + (y + 0.5) * scale);
      const result = await page.evaluate(() => window.__bench.finish());
      // Nothing paints between that frame and this reading: the page draws only when asked.
      const expected = JSON.stringify({ board: step.shownBoard, nextRow: step.nextRow });
      const shown = result.nextFrame && JSON.stringify(await readBoard(page)) === expected;
      samples.push({ ...result, shown, index: samples.length });
    }
  }
  const longTasks = (await page.evaluate(() => window.__bench.longTasks)).slice(longTasksBefore);
  const baseline = await FrameBaseline(page);
  await context.close();
  rmSync(folder, { recursive: true, force: true });
  return { seconds, games: games.length, samples, longTasks, baseline };
}

// What the same frame measure gives for an animation callback that draws nothing, one that
// changes one canvas pixel, and one that runs the page's whole paint with nothing else:
// medians of 100 frames each, to tell the browser's share from the page's.
function FrameBaseline(page) {
  return page.evaluate(async () => {
    const frame = (work) => new Promise((done) => requestAnimationFrame(() => {
      const start = performance.now();
      work();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => done(performance.now() - start);
      channel.port2.postMessage(0);
    }));
    const context = document.getElementById("board").getContext("2d");
    const pixel = context.getImageData(0, 0, 1, 1);
    const works = {
      nothing: () => {},
      onePixel: () => context.putImageData(pixel, 0, 0),
      wholePaint: () => core._PaintWindow(),  // the page's script-level module
    };
    const medians = {};
    for (const [name, work] of Object.entries(works)) {
      const times = [];
      for (let i = 0; i < 100; i++) times.push(await frame(work));
      medians[name] = times.sort((a, b) => a - b)[50];
    }
    return medians;
  });
}

// ---- The run -----------------------------------------------------------------------------

const counter = RequestCounter();
const server = await startServer({ root: siteDir, brotli: true, onResponse: counter.record });
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: [...(process.env.GRIBOUK_BENCH_GPU ? [] : ["--disable-gpu"]), "--disable-background-networking", "--disable-component-update", "--no-first-run"],
});

await LoadOnce(browser, server.url, counter);  // compresses every file once; not counted
const loads = [];
for (let i = 0; i < Number(options.loads); i++) loads.push(await LoadOnce(browser, server.url, counter));
const play = await PlayGames(browser, server.url);
const version = browser.version();
await browser.close();
await server.close();

const first = loads[0];
const handler = play.samples.map((s) => s.handler);
const frames = play.samples.filter((s) => s.frame !== null);
const work = frames.map((s) => s.handler + s.frame);
const boardTimes = loads.map((l) => l.boardTime);
const loadLongTasks = loads.flatMap((l) => l.longTasks);
const shown = play.samples.filter((s) => s.shown).length;

const lines = [
  `Chromium ${version}, headless; ${cpus().length} processors; node ${process.version}`,
  `First load (fresh context, cold cache), brotli/gzip as accepted:`,
  `  until the board is painted: ${first.atBoard.requests} requests, ${Kb(first.atBoard.sent)} sent, ${Kb(first.atBoard.files)} of files`,
  `  with the service worker's copy: ${first.atRest.requests} requests, ${Kb(first.atRest.sent)} sent, ${Kb(first.atRest.files)} of files`,
  `  files: ${first.atBoard.paths.join(" ")}`,
  `Board painted after navigation start, ${loads.length} loads: median ${Ms(Median(boardTimes))}, ` +
    `min ${Ms(Math.min(...boardTimes))}, max ${Ms(Math.max(...boardTimes))}`,
  `  (DOMContentLoaded: median ${Ms(Median(loads.map((l) => l.contentLoaded)))})`,
  `  tasks over 50 ms during the loads: ${loadLongTasks.length}` +
    (loadLongTasks.length ? ` (longest ${Ms(Math.max(...loadLongTasks.map((t) => t.duration)))})` : ""),
  `Clicks: ${play.samples.length} in ${play.games} games (clock ${play.seconds})`,
  `  handler:               median ${Ms(Median(handler))}, p95 ${Ms(Quantile(handler, 0.95))}, max ${Ms(Math.max(...handler))}`,
  `  frame work:            median ${Ms(Median(frames.map((s) => s.frame)))}, p95 ${Ms(Quantile(frames.map((s) => s.frame), 0.95))}, ` +
    `max ${Ms(Math.max(...frames.map((s) => s.frame)))}`,
  `    of which the page's paint callback: median ${Ms(Median(frames.map((s) => s.paint)))}, ` +
    `p95 ${Ms(Quantile(frames.map((s) => s.paint), 0.95))}`,
  `  handler + frame work:  median ${Ms(Median(work))}, p95 ${Ms(Quantile(work, 0.95))}, max ${Ms(Math.max(...work))}`,
  `  the slowest clicks (number: handler + frame): ` +
    [...frames].sort((a, b) => b.handler + b.frame - a.handler - a.frame).slice(0, 3)
      .map((s) => `${s.index + 1}: ${Ms(s.handler)} + ${Ms(s.frame)}`).join(", "),
  `  shown in the very next frame: ${shown} of ${play.samples.length}`,
  `  frame work of an animation callback alone (medians): drawing nothing ${Ms(play.baseline.nothing)}, ` +
    `one canvas pixel ${Ms(play.baseline.onePixel)}, the page's whole paint ${Ms(play.baseline.wholePaint)}`,
  `  tasks over 50 ms during the games: ${play.longTasks.length}` +
    (play.longTasks.length ? ` (${play.longTasks.map((t) => Ms(t.duration)).join(", ")})` : ""),
];
console.log(lines.join("\n"));
if (options.json)
  writeFileSync(options.json, JSON.stringify({ version, loads, play }, null, 1));
const targetsMet = first.atRest.sent <= 150000 && Median(boardTimes) <= 60 && Median(work) <= 1 &&
  Quantile(work, 0.95) <= 3 && shown === play.samples.length && play.longTasks.length === 0;
console.log(targetsMet ? "Every target met." : "Some target not met (see BENCHMARKS.md for the targets).");
