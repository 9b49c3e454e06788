// After one visit the page loads and plays with its server stopped, and the worker answers
// only the site's own addresses.
import assert from "node:assert/strict";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import {
  clickBoard, nextFrames, oracleFolder, readBoard, runOracle, shownOf, siteDir, siteUrl, useBrowser, waitForBoard,
} from "./support.mjs";

const { startServer } = await import(join(dirname(fileURLToPath(import.meta.url)), "../../tools/web-server.mjs"));
const Seconds = 1798000000;

const browser = useBrowser();

test("with the server stopped after one visit, the page loads again and plays", async () => {
  const server = await startServer({ root: siteDir });  // a server of this test's own, to stop
  const context = await browser().newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.clock.setFixedTime(Seconds * 1000);
  await page.goto(server.url);
  await waitForBoard(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await server.close();

  // Each load resumes the game where the one before left it; each plays one move more.
  const steps = runOracle(oracleFolder(), Seconds, ["play"]).steps;
  let played = 0;
  for (const open of [() => page.reload(), async () => page.goto(server.url)]) {
    await open();
    await waitForBoard(page);
    assert.deepEqual(await readBoard(page), shownOf(steps[played]));
    for (const step of steps.slice(played + 1, played + 3)) {
      await clickBoard(page, ...step.action.click);
      await nextFrames(page);
      assert.deepEqual(await readBoard(page), shownOf(step));
    }
    played += 2;
  }
  // A new tab of the same browser finds it too.
  const tab = await context.newPage();
  await tab.goto(server.url);
  await waitForBoard(tab);
  assert.deepEqual(errors, []);
  await context.close();
});

test("once the worker keeps the site, a deeper address is the network's answer, and the page still loads", async () => {
  const context = await browser().newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(siteUrl);
  await waitForBoard(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();  // now under the worker
  await waitForBoard(page);
  assert.ok(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)));
  for (const path of ["foo/", "a/b/c", "Data/", "index.html/"]) {
    const response = await page.goto(new URL(path, siteUrl).href);
    assert.equal(response.status(), 404, path);
  }
  for (const path of ["", "index.html", "?partie=3"]) {
    const response = await page.goto(new URL(path, siteUrl).href);
    assert.equal(response.status(), 200, path);
    await waitForBoard(page);
  }
  assert.deepEqual(errors, []);
  await context.close();
});
