// Most dialogs and the scripts of the day's table, the hint and the par come alive once the
// page is idle after its first frame. Here that moment is held back, as on a busy machine or
// for a player who clicks at once: the first press, key or command brings them to life before
// it is heard, and they take up what the start had already shown.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { test } from "node:test";

import { chooseMenu, openGame, siteUrl, useBrowser } from "./support.mjs";

const serverDir = process.env.GRIBOUK_SERVER_DIR;

const browser = useBrowser();

// The page's idle callbacks never run. (Playwright's clock would put its own in their place.)
async function neverIdle(context) {
  await context.addInitScript(() => {
    window.requestIdleCallback = () => 0;
  });
}

const laterPartAlive = (page) => page.evaluate(() => document.getElementById("dlg-options") !== null);

test("before the page is idle, a menu command, the hint and the transfer box answer as they do later", async () => {
  const { context, page, errors } = await openGame(browser(), { setUp: neverIdle });
  assert.equal(await laterPartAlive(page), false, "with no idle moment the later part stays inert");
  assert.equal(await page.locator("#ranking").isVisible(), false, "the day's table waits for its script");

  await chooseMenu(page, "| Jeu |", "Options");
  assert.ok(await page.locator("#dlg-options").isVisible());
  assert.deepEqual(await page.evaluate(() => ["opt-1001", "opt-1002", "opt-1003", "opt-1004", "opt-1005"]
    .filter((id) => document.getElementById(id).checked)), ["opt-1001", "opt-1005"], "as a first start has them");
  await page.click("#opt-2");
  assert.equal(await page.locator("#dlg-options").isVisible(), false);

  await page.click("#hint");
  await page.waitForFunction(() => /Sélection : \d+ points/.test(document.getElementById("game-status").textContent),
    null, { timeout: 10000 });

  await page.click("#open-transfer");
  assert.ok(await page.locator("#dlg-transfer").isVisible());
  assert.equal(await page.locator("#later-scripts").count(), 0, "the later scripts ran, once");
  assert.ok(await page.locator("#ranking").isVisible(), "and the day's table is shown with them");
  assert.deepEqual(errors, []);
  await context.close();
});

test("before the page is idle, a click with no press before it, as a screen reader sends, lights the hint", async () => {
  const { context, page, errors } = await openGame(browser(), { setUp: neverIdle });
  await page.evaluate(() => document.getElementById("hint").click());
  await page.waitForFunction(() => /Sélection : \d+ points/.test(document.getElementById("game-status").textContent),
    null, { timeout: 10000 });
  assert.deepEqual(errors, []);
  await context.close();
});

test("a finished game of the day resumed before the page is idle: a press off the board makes it sendable and shows its par line", async () => {
  const game = JSON.parse(execFileSync(join(serverDir, "gribouk-autoplay"), ["--mode", "0", "--seed", "5"], { encoding: "utf8" }));
  const record = game.deal + " 0 " + Buffer.from(game.moves, "base64").toString("hex");
  const { context, page, errors } = await openGame(browser(), {
    storageState: { cookies: [], origins: [{ origin: new URL(siteUrl).origin, localStorage: [{ name: "gribouk:partie", value: record }] }] },
    setUp: neverIdle,
  });
  await page.waitForFunction(() => document.getElementById("game-status").textContent.startsWith("Partie terminée."));
  assert.ok(await page.locator("#send-game").isDisabled(), "nothing alive yet to offer it");

  await page.click("#deal-number");  // off the board: nothing is painted again
  await page.locator("#send-game:enabled").waitFor({ timeout: 5000 });
  await page.locator("#game-end", { hasText: "Meilleur score trouvé : " }).waitFor({ timeout: 5000 });
  assert.deepEqual(errors, []);
  await context.close();
});
