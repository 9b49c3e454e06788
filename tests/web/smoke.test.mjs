// The page loads, and the deal it draws for a fixed clock is the native core's.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchBrowser, nativeDeal, openGame, oracleFolder, readBoard } from "./support.mjs";

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

test("the first deal is the native core's for the same clock", async () => {
  const emptyFolder = oracleFolder();
  for (const seconds of [1700000000, 4294967295]) {
    const { context, page, errors } = await openGame(browser, { seconds });
    assert.deepEqual(await readBoard(page), nativeDeal(seconds, emptyFolder), `deal at ${seconds}`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});
