// The page's main thread while its solver workers search, in Debian's headless Chromium: a
// benchmark, not a test.
//   node tools/bench-web-solver.mjs [--site DIR] [--runs N] [--json FILE]
// (defaults: the web preset's build/web/site, 5 runs).
//
// Each run opens a Normal deal from the address in a fresh browser context, so that both
// workers start from nothing, and then, once the board is painted:
//   1. while the par of the deal is searched: "Indice", its block destroyed once lit, three
//      times over (the time to a lit hint is from the request to the worker's answer, which
//      lights the block in the same task);
//   2. the par's time, from the request to the answer;
//   3. another deal from the address, and 300 ms later a third, whose search stops the
//      second's (its worker ends and a new one starts); meanwhile a cell lit then cleared by
//      mouse every 100 ms, until the third deal's par is in;
//   4. "Indice" ten times, 100 ms apart: the time from the last click to its answer, which
//      lights the block (a request stops the search still on its way).
// Throughout: long tasks (a Long Tasks observer) and the time between animation frames on
// the main thread, from the first paint on.
import { writeFileSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { readOptions } from "./bench-options.mjs";
import { startServer } from "./web-server.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const options = readOptions({ site: "build/web/site", runs: "5" },
  "node tools/bench-web-solver.mjs [--site DIR] [--runs N] [--json FILE]");

// The board's geometry as the browser tests have it, from the page's constants beside the site.
process.env.GRIBOUK_PAGE_CONSTANTS = resolve(root, options.site, "../web-data/page_constants.js");
const { BoardHeight, BoardLeft, BoardTop, BoardWidth, CellSize } = await import("../tests/web/support.mjs");
const WaitMilliseconds = 60000;

// In the page, before its scripts: what the workers are asked and answer, long tasks, frames.
function Probe() {
  const bench = { longTasks: [], frames: [], worker: [] };
  window.__bench = bench;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) bench.longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: "longtask", buffered: true });
  let last = null;
  const tick = (time) => {
    if (last !== null) bench.frames.push({ at: time, gap: time - last });
    last = time;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  const kind = (data) => (data && data.parDeal !== undefined ? "par" : "hint");
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(...rest) {
      super(...rest);
      this.addEventListener("message", (event) =>
        bench.worker.push({ kind: kind(event.data), answer: true, at: performance.now(), data: event.data }));
    }
    postMessage(message, ...rest) {
      bench.worker.push({ kind: kind(message), answer: false, at: performance.now(), deal: message.parDeal, id: message.id });
      return super.postMessage(message, ...rest);
    }
  };
}

const events = (page) => page.evaluate(() => window.__bench.worker.map(({ data, ...rest }) => ({ ...rest, score: data && data.score, cell: data && data.cell })));

async function waitForAnswers(page, kind, count) {
  await page.waitForFunction(({ kind, count }) => window.__bench.worker.filter((e) => e.kind === kind && e.answer).length >= count,
    { kind, count }, { timeout: WaitMilliseconds, polling: 50 });
}

async function clickCell(page, row, column) {
  const box = await page.locator("#board").boundingBox();
  await page.mouse.click(box.x + (BoardLeft + CellSize * column + CellSize / 2) * box.width / BoardWidth,
    box.y + (BoardTop + CellSize * row + CellSize / 2) * box.height / BoardHeight);
}

async function Run(browser, url, deal) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript(Probe);
  const page = await context.newPage();
  await page.goto(url + "#partie=" + deal);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: WaitMilliseconds });
  const readyAt = await page.evaluate(() => performance.now());

  // 1. Hints while the par is searched.
  const hintTimes = [];
  for (let i = 1; i <= 3; i++) {
    await page.click("#hint");
    await waitForAnswers(page, "hint", i);
    const hints = (await events(page)).filter((e) => e.kind === "hint");
    const asked = hints.filter((e) => !e.answer).at(-1), answered = hints.filter((e) => e.answer).at(-1);
    hintTimes.push(answered.at - asked.at);
    if (answered.cell < 0) break;
    await clickCell(page, Math.floor(answered.cell / 16), answered.cell % 16);
  }
  const parDuringHints = (await events(page)).some((e) => e.kind === "par" && e.answer);

  // 2. The par.
  await waitForAnswers(page, "par", 1);
  const firstPar = (await events(page)).filter((e) => e.kind === "par");
  const parTime = firstPar.find((e) => e.answer).at - firstPar.find((e) => !e.answer).at;
  const parScore = firstPar.find((e) => e.answer).score;

  // 3. Two more deals, the second stopping the first's search, clicks meanwhile.
  await page.evaluate((deal) => { location.hash = "#partie=" + deal; }, deal + 1000);
  await page.waitForTimeout(300);
  await page.evaluate((deal) => { location.hash = "#partie=" + deal; }, deal + 2000);
  const clickUntil = Date.now() + WaitMilliseconds;
  for (;;) {
    const answers = (await events(page)).filter((e) => e.kind === "par" && e.answer);
    if (answers.length >= 2 || Date.now() > clickUntil) break;
    await clickCell(page, 11, 0);
    await page.mouse.click(2, 2);
    await page.waitForTimeout(100);
  }
  const pars = (await events(page)).filter((e) => e.kind === "par");
  const lastAsked = pars.filter((e) => !e.answer).at(-1);
  const lastAnswer = pars.filter((e) => e.answer).at(-1);
  const stoppedParTime = lastAnswer.at - lastAsked.at;

  // 4. Ten hints in a row.
  for (let i = 0; i < 10; i++) {
    await page.click("#hint");
    if (i < 9) await page.waitForTimeout(100);
  }
  await page.waitForFunction(() => {
    const hints = window.__bench.worker.filter((e) => e.kind === "hint");
    const last = hints.filter((e) => !e.answer).at(-1);
    return hints.some((e) => e.answer && e.data.id === last.id);
  }, null, { timeout: WaitMilliseconds, polling: 20 });
  const burst = await page.evaluate(() => {
    const hints = window.__bench.worker.filter((e) => e.kind === "hint");
    const last = hints.filter((e) => !e.answer).at(-1);
    return hints.find((e) => e.answer && e.data.id === last.id).at - last.at;
  });

  const { longTasks, frames } = await page.evaluate(() => window.__bench);
  await context.close();
  const after = (list, key) => list.filter((item) => item[key] >= readyAt);
  const gaps = after(frames, "at").map((f) => f.gap).sort((a, b) => a - b);
  const tasks = after(longTasks, "start");
  return {
    deal, parScore, parTime, parDuringHints, stoppedParTime, stoppedParScore: lastAnswer.score, hintTimes, lastOfTenHintTime: burst,
    frames: gaps.length, longestFrameGap: gaps.at(-1), framesOver50: gaps.filter((g) => g > 50).length,
    frameGap99: gaps[Math.floor(0.99 * (gaps.length - 1))],
    longTasks: tasks.length, longestTask: tasks.reduce((most, t) => Math.max(most, t.duration), 0),
  };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const loadBefore = loadavg();
const server = await startServer({ root: resolve(root, options.site) });
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--no-first-run"],
});
const runs = [];
for (let i = 0; i < Number(options.runs); i++) {
  const run = await Run(browser, server.url, i + 1);
  runs.push(run);
  console.log(JSON.stringify(run));
}
const version = browser.version();
await browser.close();
await server.close();

const summary = {
  chromium: version, cores: cpus().length, loadBefore, loadAfter: loadavg(), runs: runs.length,
  medianParTime: median(runs.map((r) => r.parTime)),
  medianStoppedParTime: median(runs.map((r) => r.stoppedParTime)),
  medianHintTime: median(runs.flatMap((r) => r.hintTimes)),
  longestHintTime: Math.max(...runs.flatMap((r) => r.hintTimes)),
  medianLastOfTenHintTime: median(runs.map((r) => r.lastOfTenHintTime)),
  longestLastOfTenHintTime: Math.max(...runs.map((r) => r.lastOfTenHintTime)),
  longTasks: runs.reduce((sum, r) => sum + r.longTasks, 0),
  longestTask: Math.max(...runs.map((r) => r.longestTask)),
  frames: runs.reduce((sum, r) => sum + r.frames, 0),
  framesOver50: runs.reduce((sum, r) => sum + r.framesOver50, 0),
  longestFrameGap: Math.max(...runs.map((r) => r.longestFrameGap)),
};
console.log(JSON.stringify(summary, null, 1));
if (options.json) writeFileSync(options.json, JSON.stringify({ summary, runs }, null, 1));
