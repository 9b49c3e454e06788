// The menu and the dialogs (their markup is written from the Windows program's resource script
// at build time): their buttons and keys as the Windows dialogs answer them, Options
// saved and used by the next new game, the mode message, the reset question's two answers.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  chooseMenu, clickAndSettle, expectedPanel, fileHex, nextFrames, openGame, oracleFolder, panelTexts, readBoard,
  recordPanelTexts, runOracle, shownOf, storedFile, storedFiles, useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;

async function DialogTexts(page, id) {
  return page.evaluate((dialogId) => {
    const dialog = document.getElementById(dialogId);
    const parts = dialog.querySelectorAll(".client button:not([hidden]), .client label, .client .group span, .client .static");
    return { caption: dialog.querySelector(".caption span").textContent, texts: [...parts].map((part) => part.textContent) };
  }, id);
}

const isOpen = (page, id) => page.locator("#" + id).evaluate((dialog) => dialog.open);

async function expectMessage(page, { text, caption, buttons }) {
  await page.locator("#dlg-message").waitFor({ state: "visible" });
  assert.equal(await page.locator("#dlg-message-text").textContent(), text);
  assert.equal(await page.locator("#dlg-message-caption").textContent(), caption);
  assert.deepEqual((await DialogTexts(page, "dlg-message")).texts, buttons);
}

const browser = useBrowser();

test("the menu bar by keyboard; each dialog opens from it and the help and about boxes close", async () => {
  const { context, page, errors } = await openGame(browser());

  // From the keyboard: F10 reaches the bar, the arrows move, Enter opens and chooses.
  await page.keyboard.press("F10");
  for (const key of ["ArrowRight", "ArrowRight", "Enter"]) await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Aide ");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  assert.ok(await isOpen(page, "dlg-about"), "A Propos chosen from the keyboard");
  await page.keyboard.press("Escape");

  for (const [id, command, caption] of [
    ["dlg-options", "Options", "Options de Gribouk"], ["dlg-scores", "Meilleurs scores", "Meilleurs Scores de Gribouk"],
  ]) {
    await chooseMenu(page, "| Jeu |", command);
    assert.equal((await DialogTexts(page, id)).caption, caption, id);
    await page.locator(`#${id} [data-action=ok]`).click();
  }

  // Help and About: the help's seventeen lines; OK, Esc and the close box each close the box.
  for (const [id, item, lines, caption] of [["dlg-help", "Aide", 17, "Aide Gribouk"], ["dlg-about", "A Propos", 10, "A propos de Gribouk"]]) {
    for (const close of ["ok", "Escape", "close"]) {
      await chooseMenu(page, "| ? |", item);
      assert.equal((await page.locator(`#${id} .text`).textContent()).split("\n").length, lines);
      assert.equal(await page.locator(`#${id}-caption`).textContent(), caption);
      if (close === "Escape") await page.keyboard.press("Escape");
      else await page.locator(`#${id} [data-action=${close}]`).click();
      assert.equal(await isOpen(page, id), false, `${id} closed by ${close}`);
    }
  }
  assert.deepEqual(errors, []);
  await context.close();
});

test("Options: Annuler, Esc and the close box change nothing; OK saves, tells of the mode, and the next game uses it", async () => {
  const steps = runOracle(oracleFolder(), Seconds, ["options", 0, 0, 0, "options", 1, 1, 1, "options", 0, 1, 1,
    "options", 1, 1, 1, "new"]).steps;
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, setUp: recordPanelTexts });
  const checked = () => page.evaluate(() => ["opt-1001", "opt-1002", "opt-1003", "opt-1004", "opt-1005"]
    .filter((id) => document.getElementById(id).checked));

  for (const close of ["cancel", "Escape", "close"]) {
    await chooseMenu(page, "| Jeu |", "Options");
    assert.deepEqual(await checked(), ["opt-1001", "opt-1005"], "Normal, Formes, no sound at first");
    await page.locator("#opt-1002").check();
    await page.locator("#opt-1003").check();
    if (close === "Escape") await page.keyboard.press("Escape");
    else await page.locator(`#dlg-options [data-action=${close}]`).click();
    assert.equal(await isOpen(page, "dlg-options"), false, `closed by ${close}`);
    assert.equal(await storedFile(page, "Reglages.cfg"), null, `nothing saved by ${close}`);
  }

  // OK with nothing changed still writes the file, and says nothing.
  const Options = async (ids) => {
    await chooseMenu(page, "| Jeu |", "Options");
    for (const id of ids) await page.locator("#" + id).check();
    await page.locator("#opt-1").click();
    await nextFrames(page);
  };
  await Options([]);
  assert.equal(fileHex(await storedFile(page, "Reglages.cfg")), steps[1].files["Reglages.cfg"]);
  assert.equal(await isOpen(page, "dlg-message"), false);

  // Décalage fou, Boules and Son: the board is drawn again at once with the balls, the game
  // keeps its mode, and the message says when the new mode comes.
  await Options(["opt-1002", "opt-1004", "opt-1003"]);
  assert.equal(fileHex(await storedFile(page, "Reglages.cfg")), steps[2].files["Reglages.cfg"]);
  const notice = "Le nouveau mode de jeu ne sera pris en compte \nqu'apres la creation d'une nouvelle partie.";
  await expectMessage(page, { text: notice, caption: "Gribouk", buttons: ["OK"] });
  assert.equal(await page.locator("#dlg-message-warning").isVisible(), false, "no sign on the notice");
  await page.locator("#message-ok").click();
  assert.deepEqual(await readBoard(page, "boules"), shownOf(steps[2]));
  assert.deepEqual(await panelTexts(page), expectedPanel(steps[2]));

  // Back to the running game's mode: no message; then Décalage fou again.
  await chooseMenu(page, "| Jeu |", "Options");
  assert.deepEqual(await checked(), ["opt-1002", "opt-1003", "opt-1004"]);
  await page.locator("#opt-1001").check();
  await page.locator("#opt-1").click();
  assert.equal(await isOpen(page, "dlg-message"), false);
  assert.equal(fileHex(await storedFile(page, "Reglages.cfg")), steps[3].files["Reglages.cfg"]);
  await Options(["opt-1002"]);
  await page.keyboard.press("Escape");  // the notice's Esc is its OK
  assert.equal(await isOpen(page, "dlg-message"), false);

  await chooseMenu(page, "| Jeu |", "Nouveau Jeu");
  await nextFrames(page);
  assert.deepEqual(await readBoard(page, "boules"), shownOf(steps[5]));
  assert.deepEqual(await panelTexts(page), expectedPanel(steps[5]));
  assert.deepEqual(errors, []);
  await context.close();
});

test("high scores: OK closes; R.A.Z., Esc and the close box ask, Non keeps everything, Oui empties both tables", async () => {
  const scores = "Le\xA4Roi 300 Anne 200 Paul 100 Zoe 50 Max 10 Fou\xA4Fou 900 B 80 C 70 D 60 E 5 ";
  const folder = oracleFolder({ "SCORES.sco": scores });
  const [start, reset] = runOracle(folder, Seconds, ["reset"]).steps;
  const { context, page, errors } = await openGame(browser(), {
    seconds: Seconds, storageState: storedFiles({ "SCORES.sco": scores }), setUp: recordPanelTexts,
  });
  const fields = () => page.evaluate(() => {
    const value = (id) => document.getElementById("score-" + id).value;
    const table = (first) => [0, 1, 2, 3, 4].map((i) => [value(first + 2 * i), Number(value(first + 2 * i + 1))]);
    return { normal: table(1004), crazy: table(1014) };
  });
  const question = { text: "Remise A Zero...\nEtes vous sur??", caption: "Gribouk", buttons: ["Oui", "Non"] };

  await chooseMenu(page, "| Jeu |", "Meilleurs scores");
  assert.deepEqual(await fields(), { normal: start.normalScores, crazy: start.crazyScores });
  await page.locator("#scores-1").click();
  assert.equal(await isOpen(page, "dlg-scores"), false);
  assert.equal(await isOpen(page, "dlg-message"), false, "OK asks nothing");

  await chooseMenu(page, "| Jeu |", "Meilleurs scores");
  for (const ask of ["R.A.Z.", "Escape", "close"]) {
    if (ask === "Escape") await page.keyboard.press("Escape");
    else if (ask === "close") await page.locator("#dlg-scores button.close").click();
    else await page.locator("#scores-2").click();
    await expectMessage(page, question);
    assert.ok(await page.locator("#dlg-message-warning").isVisible(), "the warning sign");
    await page.keyboard.press("Escape");  // a Oui / Non box has no Esc
    assert.ok(await isOpen(page, "dlg-message"), "Esc does not answer the question");
    await clickAndSettle(page, "#message-no");
    assert.equal(await isOpen(page, "dlg-message"), false);
    assert.ok(await isOpen(page, "dlg-scores"), `Non after ${ask} keeps the dialog open`);
    assert.equal(await storedFile(page, "SCORES.sco"), scores);
  }

  await page.locator("#scores-2").click();
  await clickAndSettle(page, "#message-yes");
  assert.equal(await isOpen(page, "dlg-scores"), false, "Oui closes the dialog");
  assert.equal(fileHex(await storedFile(page, "SCORES.sco")), reset.files["SCORES.sco"]);
  await nextFrames(page);
  assert.equal((await panelTexts(page))[4].text, "0", "the panel's best score, painted once the dialog has closed");
  await chooseMenu(page, "| Jeu |", "Meilleurs scores");
  assert.deepEqual(await fields(), { normal: reset.normalScores, crazy: reset.crazyScores });
  assert.deepEqual(errors, []);
  await context.close();
});
