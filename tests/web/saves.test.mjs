// The scores file as copies of the Windows game share it: a name left in the field when the
// page is closed enters, as a name dialog ended by the quit message leaves it; and two tabs,
// like two copies of the game in one folder, keep each other's entries.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { BoardLeft, BoardTop, CellSize, launchBrowser, openGame, readBoard, storedFile, waitForBoard } from "./support.mjs";

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// Destroys the first block found, top left first, until the name is asked for.
async function playToTheName(page) {
  const board = page.locator("#board");
  for (let move = 0; move < 144; move++) {
    if (await page.locator("#dlg-name").isVisible()) return;
    const cells = (await readBoard(page)).board;
    let target = null;
    for (let r = 0; r < 12 && !target; r++)
      for (let c = 0; c < 12 && !target; c++) {
        const colour = cells[r][c];
        if (colour && ((r < 11 && cells[r + 1][c] === colour) || (c < 11 && cells[r][c + 1] === colour))) target = [r, c];
      }
    assert.ok(target, "a block to destroy before the game's end");
    const position = { x: BoardLeft + CellSize * target[1] + 10, y: BoardTop + CellSize * target[0] + 10 };
    await board.click({ position });
    await board.click({ position });
  }
  assert.fail("the game did not end");
}

test("a name left in the field when the page closes still enters, in code page 1252, and the settings keep the old one", async () => {
  const { context, page } = await openGame(browser, { seconds: 1700000000 });
  await playToTheName(page);
  await page.fill("#name-1007", "Le Roi \u2603");  // a snowman: no such character in code page 1252
  await page.reload();  // the name dialog still open
  await waitForBoard(page);
  assert.match(await storedFile(page, "SCORES.sco"), /^Le\xA4Roi\xA4\? \d+ /);
  assert.equal(await storedFile(page, "Reglages.cfg"), null, "only OK saves the name in the settings");
  await context.close();
});

test("an entry placed in one tab keeps the scores another tab saved while the name was asked for", async () => {
  const { context, page } = await openGame(browser, { seconds: 1700000000 });
  await playToTheName(page);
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
