// Whole games with the mouse on the canvas, each move checked against the native core
// replaying it; the name at the end, the scores file's bytes and a reload; undo.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  chooseMenu, clickAndSettle, clickBoard, expectStep, fileHex, hexOf, openGame, oracleFolder, panelTexts,
  recordPanelTexts, runOracle, storedFile, storedFiles, useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;

const browser = useBrowser();

test("a whole game to its end, the name with a space, the scores file, a reload", async () => {
  const name = "Le Roi";
  const played = runOracle(oracleFolder(), Seconds, ["play", "name", hexOf(name)]);
  const steps = played.steps;
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, setUp: recordPanelTexts });
  await expectStep(page, steps[0]);

  const moves = steps.filter((step) => step.action.click);
  for (const step of moves) {
    await clickBoard(page, ...step.action.click);
    await expectStep(page, step);
    if (!step.gameOver) assert.equal(await page.locator("#dlg-name").isVisible(), false, "no name asked during the game");
  }
  const last = moves[moves.length - 1];
  assert.ok(last.gameOver && last.nameAsked, "the core's game ended in the table");

  // The name dialog offers the last name (none yet); Esc and the close box leave it open.
  const nameDialog = page.locator("#dlg-name");
  await nameDialog.waitFor({ state: "visible" });
  assert.equal(await page.locator("#name-1007").inputValue(), "");
  await page.locator("#name-1007").focus();
  await page.keyboard.press("Escape");
  await page.locator("#dlg-name button.close").click();
  assert.ok(await nameDialog.isVisible(), "only OK ends the name dialog");
  await page.locator("#name-1007").pressSequentially(name);
  await clickAndSettle(page, "#name-1");
  assert.equal(await nameDialog.isVisible(), false);

  // Then the high scores, the new entry on top with its name in display form.
  const confirmed = steps[steps.length - 1];
  await page.locator("#dlg-scores").waitFor({ state: "visible" });
  assert.equal(await page.locator("#score-1004").inputValue(), name);
  assert.equal(await page.locator("#score-1005").inputValue(), String(last.score));
  assert.equal(fileHex(await storedFile(page, "SCORES.sco")), confirmed.files["SCORES.sco"]);
  assert.equal(fileHex(await storedFile(page, "Reglages.cfg")), confirmed.files["Reglages.cfg"]);
  await page.locator("#scores-1").click();

  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1");
  assert.equal(fileHex(await storedFile(page, "SCORES.sco")), confirmed.files["SCORES.sco"]);
  await chooseMenu(page, "| Jeu |", "Meilleurs scores");
  assert.equal(await page.locator("#score-1004").inputValue(), name);
  assert.equal(await page.locator("#score-1005").inputValue(), String(last.score));
  await page.locator("#scores-1").click();
  assert.equal((await panelTexts(page))[4].text, String(last.score), "the best score in the panel");
  assert.deepEqual(errors, []);
  await context.close();
});

test("undo takes back the last destruction only, and a game in Décalage fou plays on as the core's, at twice the size", async () => {
  // A stored Décalage fou game with the Boules set; scores no game reaches, so that none ends in a dialog.
  const files = { "Reglages.cfg": "1 1 0 ", "SCORES.sco": "Record 999999 ".repeat(10) };
  const whole = runOracle(oracleFolder(files), Seconds, ["play"]).steps.filter((step) => step.action.click);
  const [select1, destroy1, select2, destroy2] = whole.map((step) => step.action.click);
  const steps = runOracle(oracleFolder(files), Seconds, [
    "undo", "click", ...select1, "click", ...destroy1, "click", ...select2, "click", ...destroy2, "undo", "undo",
    "click", ...select2, "undo", "click", ...select2, "click", ...destroy2,
  ]).steps;

  // On a large screen, where the canvas is shown at twice its size, pixels kept square.
  const { context, page, errors } = await openGame(browser(), {
    seconds: Seconds, storageState: storedFiles(files), setUp: recordPanelTexts, viewport: { width: 1280, height: 1024 },
  });
  const shown = await page.locator("#board").evaluate((canvas) => [canvas.clientWidth, canvas.clientHeight,
    getComputedStyle(canvas).imageRendering]);
  assert.deepEqual(shown.slice(0, 2), [710, 668]);
  assert.ok(["pixelated", "crisp-edges"].includes(shown[2]), shown[2]);
  await expectStep(page, steps[0], "boules");
  for (const step of steps.slice(1)) {
    if (step.action === "undo") await chooseMenu(page, "| Annuler la derniere action |");
    else await clickBoard(page, ...step.action.click);
    await expectStep(page, step, "boules");
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test("a name of more than 255 characters is kept to its first 255, accents in code page 1252", async () => {
  const name = "Éloïse " + "x".repeat(300);
  const steps = runOracle(oracleFolder(), Seconds, ["play", "name", hexOf(name)]).steps;
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
  for (const step of steps.filter((s) => s.action.click)) await clickBoard(page, ...step.action.click);
  await page.locator("#name-1007").fill(name);
  await clickAndSettle(page, "#name-1");
  await page.locator("#dlg-scores").waitFor({ state: "visible" });
  const confirmed = steps.at(-1);
  assert.equal(fileHex(await storedFile(page, "Reglages.cfg")), confirmed.files["Reglages.cfg"]);
  assert.equal(fileHex(await storedFile(page, "SCORES.sco")), confirmed.files["SCORES.sco"]);
  assert.equal(await page.locator("#score-1004").inputValue(), name.slice(0, 255));
  assert.deepEqual(errors, []);
  await context.close();
});
