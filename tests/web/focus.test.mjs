// Where the keys go: a click on the board leaves them with the board, a menu command chosen
// with the pointer keeps none of them, and a dialog hears them only while it has the focus,
// as on Windows, where those keys then go to the main window and do nothing.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  chooseMenu, clickBoard, nextFrames, openGame, oracleFolder, panelTexts, playToTheName, readBoard, recordPanelTexts,
  runOracle, storedFile, useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;

const browser = useBrowser();

const isOpen = (page, id) => page.locator("#" + id).evaluate((dialog) => dialog.open);

// What the player sees: the board and the panel.
const shown = async (page) => {
  await nextFrames(page);
  return { ...(await readBoard(page)), panel: await panelTexts(page) };
};

test("Space and Enter after the undo button was clicked, and after board clicks, change nothing", async () => {
  const steps = runOracle(oracleFolder(), Seconds, ["play"]).steps.filter((step) => step.action.click);
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, setUp: recordPanelTexts });
  for (const step of steps.slice(0, 2)) await clickBoard(page, ...step.action.click);  // a block destroyed
  await chooseMenu(page, "| Annuler la derniere action |");
  for (const step of steps.slice(0, 4)) await clickBoard(page, ...step.action.click);  // two blocks destroyed
  const before = await shown(page);
  for (const key of ["Space", "Enter", " ", "Enter"]) await page.keyboard.press(key);
  assert.deepEqual(await shown(page), before);
  assert.equal(await page.evaluate(() => document.activeElement.id), "board");

  // Chosen with the pointer right after the undo itself, too.
  await chooseMenu(page, "| Annuler la derniere action |");
  const undone = await shown(page);
  assert.notDeepEqual(undone, before);
  for (const key of ["Space", "Enter"]) await page.keyboard.press(key);
  assert.deepEqual(await shown(page), undone);
  assert.deepEqual(errors, []);
  await context.close();
});

test("after a board click, Enter confirms no open Options or name dialog, and Esc asks no reset", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
  await chooseMenu(page, "| Jeu |", "Options");
  await page.keyboard.press("Enter");  // the dialog has the focus: Enter is its OK
  assert.equal(await isOpen(page, "dlg-options"), false);
  assert.notEqual(await storedFile(page, "Reglages.cfg"), null);

  await chooseMenu(page, "| Jeu |", "Options");
  await page.locator("#opt-1004").check();
  await clickBoard(page, 300, 20);  // the panel: no cell
  await page.keyboard.press("Enter");
  assert.ok(await isOpen(page, "dlg-options"), "Options still open");
  assert.equal(await storedFile(page, "Reglages.cfg"), "0 0 0 ", "nothing saved");
  await page.locator("#opt-2").click();

  await chooseMenu(page, "| Jeu |", "Meilleurs scores");
  await clickBoard(page, 300, 20);
  await page.keyboard.press("Escape");
  assert.equal(await isOpen(page, "dlg-message"), false, "no reset question");
  assert.ok(await isOpen(page, "dlg-scores"));
  await page.locator("#dlg-scores .caption").click();  // the dialog has the focus again: its Esc asks
  await page.keyboard.press("Escape");
  assert.ok(await isOpen(page, "dlg-message"));
  await page.locator("#message-no").click();
  await page.locator("#scores-1").click();

  await playToTheName(page, Seconds);
  await clickBoard(page, 300, 20);
  for (const key of ["Enter", " "]) await page.keyboard.press(key);
  assert.ok(await isOpen(page, "dlg-name"), "the name still asked for");
  assert.deepEqual(errors, []);
  await context.close();
});
