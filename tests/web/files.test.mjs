// The two files in the browser: imported files go through the game's own loader and replace
// the stored one only on Oui, an exported file is the stored bytes; the files outlive the
// browser, and a save the browser refuses keeps what was stored and is told once.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { chromium } from "playwright-core";
import { after, before, test } from "node:test";

import {
  browserFlags, chooseMenu, clickBoard, findChromium, hexOf, launchBrowser, nextFrames, openGame, oracleFolder,
  readBoard, runOracle, shownOf, siteUrl, storedFile, storedFiles, waitForBoard,
} from "./support.mjs";

const Seconds = 1798000000;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

async function Import(page, name, bytes) {
  await page.locator("#open-transfer").click();
  const chooser = page.waitForEvent("filechooser");
  await page.locator(`[id="import-${name}"]`).click();
  await (await chooser).setFiles({ name, mimeType: "application/octet-stream", buffer: Buffer.from(bytes, "latin1") });
  await page.locator("#message-yes").waitFor({ state: "visible" });
}

// Both tables as the high-scores dialog shows them.
async function ShownScores(page) {
  await chooseMenu(page, "| Jeu |", "Meilleurs scores");
  const tables = await page.evaluate(() => {
    const value = (id) => document.getElementById("score-" + id).value;
    const table = (first) => [0, 1, 2, 3, 4].map((i) => [value(first + 2 * i), Number(value(first + 2 * i + 1))]);
    return { normal: table(1004), crazy: table(1014) };
  });
  await page.locator("#scores-1").click();
  return tables;
}

// The tables of a step of the native core, names in display form.
const TablesOf = (step) => ({ normal: step.normalScores, crazy: step.crazyScores });
const ScoresHex = (bytes) => Buffer.from(bytes, "latin1").toString("hex");

async function Export(page, name) {
  await page.locator("#open-transfer").click();
  const download = page.waitForEvent("download");
  await page.locator(`[id="export-${name}"]`).click();
  const file = await download;
  assert.equal(file.suggestedFilename(), name);
  const bytes = readFileSync(await file.path()).toString("latin1");
  await page.locator("#dlg-transfer [data-action=ok]").click();
  return bytes;
}

test("damaged scores files are read as the game reads them, and replace the stored one only on Oui", async () => {
  const { context, page, errors } = await openGame(browser, { seconds: Seconds });
  const damaged = [
    // A name far too long, numbers with trailing letters, a sign, a NUL and nothing after it.
    "A".repeat(5000) + " 12abc \xE9t\xE9\xA4x -7 abc 40 \xFF\xFE 2147483647 \tZ 5\0 after 99 ",
    // Fewer tokens than entries, and whitespace of every kind between them.
    "\r\n\x0BSolo\x0C 77\n",
  ];
  // The core reading them one after the other: a score with no number keeps its value.
  const imported = runOracle(oracleFolder(), Seconds, damaged.flatMap((bytes) => ["scores", ScoresHex(bytes)])).steps;
  for (const [i, bytes] of damaged.entries()) {
    const before = await storedFile(page, "SCORES.sco");
    await Import(page, "SCORES.sco", bytes);
    await page.locator("#message-no").click();
    assert.equal(await storedFile(page, "SCORES.sco"), before, "Non keeps the stored file");

    await Import(page, "SCORES.sco", bytes);
    await page.locator("#message-yes").click();
    assert.equal(await storedFile(page, "SCORES.sco"), bytes, "Oui stores the file's bytes as they are");
    assert.deepEqual(await ShownScores(page), TablesOf(imported[i + 1]));
  }

  // The game plays on as before.
  const [start, select] = runOracle(oracleFolder(), Seconds, ["play"]).steps;
  await clickBoard(page, ...select.action.click);
  await nextFrames(page);
  assert.deepEqual(await readBoard(page), shownOf(select));
  assert.notDeepEqual(shownOf(select), shownOf(start));
  assert.deepEqual(errors, []);
  await context.close();
});

test("a scores file of the Windows game imported, then both files exported as they are stored", async () => {
  const windowsGame = runOracle(oracleFolder(), Seconds, ["play", "name", hexOf("Jean Marc")]).steps.at(-1);
  const scores = Buffer.from(windowsGame.files["SCORES.sco"], "hex").toString("latin1");
  const { context, page, errors } = await openGame(browser, { seconds: Seconds });

  await Import(page, "SCORES.sco", scores);
  await page.locator("#message-yes").click();
  assert.equal(await storedFile(page, "SCORES.sco"), scores);
  const shown = await ShownScores(page);
  assert.deepEqual(shown, TablesOf(runOracle(oracleFolder(), Seconds, ["scores", ScoresHex(scores)]).steps[1]));
  assert.equal(shown.normal[0][0], "Jean Marc");

  await chooseMenu(page, "| Jeu |", "Options");
  await page.locator("#opt-1004").check();
  await page.locator("#opt-1").click();
  for (const name of ["SCORES.sco", "Reglages.cfg"]) assert.equal(await Export(page, name), await storedFile(page, name), name);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the files outlive the browser, and a refused save keeps what was stored and is told once", async () => {
  const profile = oracleFolder();
  const Start = async () => {
    const context = await chromium.launchPersistentContext(profile, { executablePath: findChromium(), args: browserFlags });
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(siteUrl);
    await waitForBoard(page);
    return { context, page };
  };
  let { context, page } = await Start();
  await chooseMenu(page, "| Jeu |", "Options");
  await page.locator("#opt-1004").check();
  await page.locator("#opt-1").click();
  await context.close();
  ({ context, page } = await Start());
  assert.equal(await storedFile(page, "Reglages.cfg"), "0 1 0 ");
  assert.ok((await readBoard(page, "boules")).board.flat().every((value) => value !== null), "drawn with the balls");
  await context.close();

  // A browser that takes nothing more (quota, private mode).
  const refused = await openGame(browser, {
    storageState: storedFiles({ "Reglages.cfg": "0 1 0 " }),
    setUp: (fresh) => fresh.addInitScript(() => {
      Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
    }),
  });
  const notice = "Ce navigateur n'a pas pu enregistrer vos réglages ou vos scores\n" +
    "(espace plein ou navigation privée).\nCe qu'il avait déjà enregistré est conservé.";
  for (const [tiles, told] of [["opt-1005", true], ["opt-1004", false], ["opt-1005", false]]) {
    await chooseMenu(refused.page, "| Jeu |", "Options");
    await refused.page.locator("#" + tiles).check();
    await refused.page.locator("#opt-1").click();
    if (told) {
      await refused.page.locator("#dlg-message").waitFor({ state: "visible" });
      assert.equal(await refused.page.locator("#dlg-message-text").textContent(), notice);
      await refused.page.locator("#message-ok").click();
    } else {
      assert.equal(await refused.page.locator("#dlg-message").evaluate((dialog) => dialog.open), false, "told once");
    }
    assert.equal(await storedFile(refused.page, "Reglages.cfg"), "0 1 0 ", "the stored file kept");
  }
  assert.deepEqual(refused.errors, []);
  await refused.context.close();
});
