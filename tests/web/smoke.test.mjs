// The page loads, and the deal it draws for a fixed clock is the native core's, also when the
// server sends the program under a type other than application/wasm.
import assert from "node:assert/strict";
import { test } from "node:test";

import { nativeDeal, openGame, oracleFolder, readBoard, useBrowser } from "./support.mjs";

const browser = useBrowser();

test("the first deal is the native core's for the same clock", async () => {
  const emptyFolder = oracleFolder();
  for (const seconds of [1700000000, 4294967295]) {
    const { context, page, errors } = await openGame(browser(), { seconds });
    assert.deepEqual(await readBoard(page), nativeDeal(seconds, emptyFolder), `deal at ${seconds}`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test("a server that sends the program under another type still gets the same deal", async () => {
  const seconds = 1700000000;
  const { context, page, errors } = await openGame(browser(), {
    seconds,
    setUp: (fresh) => fresh.route("**/gribouk.wasm", async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(), "content-type": "application/octet-stream" } });
    }),
  });
  assert.deepEqual(await readBoard(page), nativeDeal(seconds, oracleFolder()));
  assert.deepEqual(errors, []);
  // A fetch of the program still on its way when the context closes must not fail the test.
  await context.unrouteAll({ behavior: "ignoreErrors" });
  await context.close();
});
