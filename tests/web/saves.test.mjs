// The scores file as copies of the Windows game share it: a name left in the field when the
// page is closed enters, as a name dialog ended by the quit message leaves it; and two tabs,
// like two copies of the game in one folder, keep each other's entries; a file too large to be
// one of the game's is not imported.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { clickBoard, launchBrowser, openGame, oracleFolder, runOracle, storedFile, waitForBoard } from "./support.mjs";

const Seconds = 1700000000;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// The native core's whole game for that clock, clicked on the page until the name is asked for.
async function playToTheName(page, seconds) {
  const moves = runOracle(oracleFolder(), seconds, ["play"]).steps.filter((step) => step.action.click);
  for (const step of moves) await clickBoard(page, ...step.action.click);
  await page.locator("#dlg-name").waitFor({ state: "visible" });
}

test("a name left in the field when the page closes still enters, in code page 1252, and the settings keep the old one", async () => {
  const { context, page } = await openGame(browser, { seconds: Seconds });
  await playToTheName(page, Seconds);
  await page.fill("#name-1007", "Le Roi \u2603");  // a snowman: no such character in code page 1252
  await page.reload();  // the name dialog still open
  await waitForBoard(page);
  assert.match(await storedFile(page, "SCORES.sco"), /^Le\xA4Roi\xA4\? \d+ /);
  assert.equal(await storedFile(page, "Reglages.cfg"), null, "only OK saves the name in the settings");
  await context.close();
});

test("an entry placed in one tab keeps the scores another tab saved while the name was asked for", async () => {
  const { context, page } = await openGame(browser, { seconds: Seconds });
  await playToTheName(page, Seconds);
  const other = await context.newPage();
  await other.goto(page.url());
  await waitForBoard(other);
  const empty = "<...VIDE...> 0 ";
  const imported = "Autre 900 " + empty.repeat(9);
  await other.click("#open-transfer");
  const [chooser] = await Promise.all([other.waitForEvent("filechooser"), other.click("#import-SCORES\\.sco")]);
  await chooser.setFiles({ name: "SCORES.sco", mimeType: "application/octet-stream", buffer: Buffer.from(imported, "latin1") });
  await other.click("#message-yes");
  assert.equal(await storedFile(other, "SCORES.sco"), imported);

  await page.fill("#name-1007", "Le Roi");
  await page.click("#name-1");
  const scores = await storedFile(page, "SCORES.sco");
  assert.match(scores, /Autre 900 /);
  assert.match(scores, /Le\xA4Roi \d+ /);
  await context.close();
});

test("a file to import larger than any of the game's is refused and the stored one kept", async () => {
  const { context, page, errors } = await openGame(browser);
  await page.click("#open-transfer");
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click("#import-SCORES\\.sco")]);
  await chooser.setFiles({ name: "SCORES.sco", mimeType: "application/octet-stream", buffer: Buffer.alloc((1 << 20) + 1, 0x41) });
  await page.locator("#dlg-message").waitFor({ state: "visible" });
  assert.equal(await page.textContent("#dlg-message-text"), "Ce fichier est trop gros pour être un fichier du jeu.");
  assert.equal(await page.locator("#message-yes").isVisible(), false, "nothing to confirm");
  await page.click("#message-ok");
  assert.equal(await storedFile(page, "SCORES.sco"), null);
  assert.deepEqual(errors, []);
  await context.close();
});
