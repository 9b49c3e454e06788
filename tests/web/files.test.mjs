// The two files in the browser: imported files go through the game's own loader and replace
// the stored one only on Oui, an exported file is the stored bytes; the files outlive the
// browser, and a save the browser refuses keeps what was stored and is told once.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { chromium } from "playwright-core";
import { test } from "node:test";

import {
  browserFlags, chooseMenu, clickAndSettle, clickBoard, findChromium, hexOf, nextFrames, openGame, oracleFolder,
  panelTexts, readBoard, recordPanelTexts, runOracle, shownOf, siteUrl, storedFile, storedFiles, useBrowser,
  waitForBoard,
} from "./support.mjs";

const Seconds = 1798000000;

const browser = useBrowser();

async function Import(page, name, bytes) {
  await page.locator("#open-transfer").click();
  const chooser = page.waitForEvent("filechooser");
  await page.locator(`[id="import-${name}"]`).click();
  await (await chooser).setFiles({ name, mimeType: "application/octet-stream", buffer: Buffer.from(bytes, "latin1") });
  await page.locator("#message-yes").waitFor({ state: "visible" });
}

// Both tables as the high-scores dialog's fields hold them.
function ScoreFields(page) {
  return page.evaluate(() => {
    const value = (id) => document.getElementById("score-" + id).value;
    const table = (first) => [0, 1, 2, 3, 4].map((i) => [value(first + 2 * i), Number(value(first + 2 * i + 1))]);
    return { normal: table(1004), crazy: table(1014) };
  });
}

async function ShownScores(page) {
  await chooseMenu(page, "| Jeu |", "Meilleurs scores");
  const tables = await ScoreFields(page);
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
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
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
    await clickAndSettle(page, "#message-no");
    assert.equal(await storedFile(page, "SCORES.sco"), before, "Non keeps the stored file");

    await Import(page, "SCORES.sco", bytes);
    await clickAndSettle(page, "#message-yes");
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
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });

  await Import(page, "SCORES.sco", scores);
  await clickAndSettle(page, "#message-yes");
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

// The whole game to the name in a browser that keeps nothing: the game in progress cannot be
// kept either, which its first move tells.
async function playToTheNameUnkept(page) {
  const clicks = runOracle(oracleFolder(), Seconds, ["play"]).steps.filter((step) => step.action.click);
  for (const [i, step] of clicks.entries()) {
    await clickBoard(page, ...step.action.click);
    if (i !== 1) continue;
    await page.locator("#dlg-message").waitFor({ state: "visible" });
    assert.match(await page.locator("#dlg-message-text").textContent(), /n'a pas pu enregistrer la partie en cours/);
    await page.locator("#message-ok").click();
  }
  await page.locator("#dlg-name").waitFor({ state: "visible" });
}

test("the files outlive the browser, and each refused save keeps what was stored, shows it and is told", async () => {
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
  const scores = "Anne 3 Paul 2 Zoe 1 Max 1 Eve 1 Fou 900 B 80 C 70 D 60 E 5 ";
  const kept = runOracle(oracleFolder({ "SCORES.sco": scores }), Seconds).steps[0];
  const refused = await openGame(browser(), {
    seconds: Seconds,
    storageState: storedFiles({ "Reglages.cfg": "0 1 0 ", "SCORES.sco": scores }),
    setUp: async (fresh) => {
      await recordPanelTexts(fresh);
      await fresh.addInitScript(() => {
        Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
      });
    },
  });
  const notice = "Ce navigateur n'a pas pu enregistrer vos réglages ou vos scores\n" +
    "(espace plein ou navigation privée).\nCe qu'il avait déjà enregistré est conservé.";
  const expectTold = async (what) => {
    await refused.page.locator("#dlg-message").waitFor({ state: "visible" });
    assert.equal(await refused.page.locator("#dlg-message-text").textContent(), notice, what);
    await refused.page.locator("#message-ok").click();
  };
  // What is shown is what is kept: the dialog's fields and the panel's best score.
  const expectKeptScores = async (what) => {
    assert.ok(await refused.page.locator("#dlg-scores").evaluate((dialog) => dialog.open), what + ": the scores dialog open");
    assert.deepEqual(await ScoreFields(refused.page), TablesOf(kept), what);
    await nextFrames(refused.page);
    assert.equal((await panelTexts(refused.page))[4].text, "3", what + ": the best score kept");
    assert.equal(await storedFile(refused.page, "SCORES.sco"), scores, what);
  };
  for (const tiles of ["opt-1005", "opt-1004", "opt-1005"]) {
    await chooseMenu(refused.page, "| Jeu |", "Options");
    await refused.page.locator("#" + tiles).check();
    await refused.page.locator("#opt-1").click();
    await expectTold("Options " + tiles);
    assert.equal(await storedFile(refused.page, "Reglages.cfg"), "0 1 0 ", "the stored file kept");
  }
  await chooseMenu(refused.page, "| Jeu |", "Meilleurs scores");
  await refused.page.locator("#scores-2").click();
  await clickAndSettle(refused.page, "#message-yes");
  await expectTold("the reset");
  await expectKeptScores("the reset");
  await refused.page.locator("#scores-1").click();

  await playToTheNameUnkept(refused.page);
  await refused.page.fill("#name-1007", "Jo");
  await clickAndSettle(refused.page, "#name-1");
  await expectTold("the name");
  await expectKeptScores("the name");
  assert.deepEqual(refused.errors, []);
  await refused.context.close();
});

test("a browser that refuses every save from the first keeps no file, and the game shows no entry it did not keep", async () => {
  const refused = await openGame(browser(), {
    seconds: Seconds,
    setUp: (fresh) => fresh.addInitScript(() => {
      Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
    }),
  });
  await playToTheNameUnkept(refused.page);
  await refused.page.fill("#name-1007", "Jo");
  await clickAndSettle(refused.page, "#name-1");
  await refused.page.locator("#dlg-message").waitFor({ state: "visible" });
  await refused.page.locator("#message-ok").click();
  // The game reads its scores file again, which is gone with the refusal: no "Jo" to show.
  const entries = Object.values(await ScoreFields(refused.page)).flat();
  assert.ok(!entries.some(([name]) => name === "Jo"), entries.join(", "));
  assert.ok(entries.every(([, score]) => score === 0), "nor the score it held: " + entries.join(", "));
  assert.equal(await storedFile(refused.page, "SCORES.sco"), null);
  assert.deepEqual(refused.errors, []);
  await refused.context.close();
});

test("stored values no game file holds are read with '?' for each character above U+00FF and kept until the game saves", async () => {
  const settings = "1 1 0 \u0141ukasz";
  const scores = "\u0141ukasz 100 \u{1F600} 90 ";
  const { context, page, errors } = await openGame(browser(), {
    seconds: Seconds, storageState: storedFiles({ "Reglages.cfg": settings, "SCORES.sco": scores }),
  });
  const asRead = runOracle(oracleFolder({ "Reglages.cfg": "1 1 0 ?ukasz", "SCORES.sco": "?ukasz 100 ?? 90 " }), Seconds,
    ["options", 1, 1, 0]).steps;
  for (let i = 0; i < 2; i++) {
    assert.equal(await storedFile(page, "Reglages.cfg"), settings, "a load and a reload leave the settings key as it is");
    assert.equal(await storedFile(page, "SCORES.sco"), scores, "and the scores key");
    await page.reload();
    await waitForBoard(page);
  }
  assert.deepEqual(await ShownScores(page), TablesOf(asRead[0]), "the entry worth 90 is read");
  assert.equal(asRead[0].normalScores[1][1], 90);

  // Options OK saves the settings, and only them.
  await chooseMenu(page, "| Jeu |", "Options");
  await page.locator("#opt-1").click();
  assert.equal(ScoresHex(await storedFile(page, "Reglages.cfg")), asRead[1].files["Reglages.cfg"]);
  assert.equal(await storedFile(page, "SCORES.sco"), scores);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the import question shows a whole scores file of ten names of 255 characters, scrolling within the box", async () => {
  const names = [...Array(10).keys()].map((i) => String.fromCharCode(65 + i) + "\xE9".repeat(254));
  const bytes = names.map((name, i) => `${name} ${1000 - 10 * i} `).join("");
  const read = runOracle(oracleFolder(), Seconds, ["scores", ScoresHex(bytes)]).steps[1];
  const lines = (title, table) => title + table.map(([name, score]) => `\n    ${name}  ${score}`).join("");
  const text = "Remplacer vos meilleurs scores par ceux de ce fichier ?\n\n" +
    lines("Mode Normal:", read.normalScores) + lines("\nMode Décalage Fou:", read.crazyScores);
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
  await Import(page, "SCORES.sco", bytes);
  assert.equal(await page.locator("#dlg-message-text").textContent(), text);
  const view = await page.evaluate(() => {
    const box = document.getElementById("dlg-message").getBoundingClientRect();
    const text = document.getElementById("dlg-message-text");
    return { bottom: box.bottom, top: box.top, height: innerHeight, scrolls: text.scrollHeight > text.clientHeight };
  });
  assert.ok(view.top >= 0 && view.bottom <= view.height, "the box on the screen");
  assert.ok(view.scrolls, "the text scrolls within it");
  await clickAndSettle(page, "#message-yes");
  assert.equal(await storedFile(page, "SCORES.sco"), bytes);
  assert.deepEqual(errors, []);
  await context.close();
});
