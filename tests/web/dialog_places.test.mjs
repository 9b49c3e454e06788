// Where the dialogs that leave the board playable stand: beside or below the window when the
// screen has room, whatever else is open; moved by their caption; under the menu's pop-ups.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  BoardCells, BoardLeft, BoardTop, BoardWidth, CellSize, chooseMenu, nextFrames, openGame, playToTheName, useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;

const browser = useBrowser();

// How many of the 144 cells the dialog covers, and whether it is whole on the screen.
function Covering(page, id) {
  return page.evaluate(({ id, left, top, size, width, cellsASide }) => {
    const dialog = document.getElementById(id).getBoundingClientRect();
    const board = document.getElementById("board").getBoundingClientRect();
    const scale = board.width / width;
    let cells = 0;
    for (let r = 0; r < cellsASide; r++)
      for (let c = 0; c < cellsASide; c++) {
        const x = board.left + (left + size * c) * scale, y = board.top + (top + size * r) * scale;
        if (x < dialog.right && dialog.left < x + size * scale && y < dialog.bottom && dialog.top < y + size * scale) cells++;
      }
    const whole = dialog.left >= 0 && dialog.top >= 0 && dialog.right <= innerWidth && dialog.bottom <= innerHeight;
    return { cells, whole };
  }, { id, left: BoardLeft, top: BoardTop, size: CellSize, width: BoardWidth, cellsASide: BoardCells });
}

// The item that a click at the middle of each item of the pop-up reaches.
async function ReachedItems(page, entry) {
  await chooseMenu(page, entry);
  const reached = await page.evaluate(() => [...document.querySelectorAll(".popup:not([hidden]) [role=menuitem]")].map((item) => {
    const box = item.getBoundingClientRect();
    return document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2) === item;
  }));
  await page.keyboard.press("Escape");
  await page.evaluate(() => document.getElementById("board").focus());
  return reached;
}

test("at 900 x 700 every dialog that leaves the board playable covers none of its cells", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, viewport: { width: 900, height: 700 } });
  const boardAt = () => page.locator("#board").boundingBox();
  const home = await boardAt();
  for (const [id, menu, close] of [
    ["dlg-options", ["| Jeu |", "Options"], "#opt-2"],
    ["dlg-scores", ["| Jeu |", "Meilleurs scores"], "#scores-1"],
    ["dlg-help", ["| ? |", "Aide"], "#dlg-help [data-action=ok]"],
    ["dlg-about", ["| ? |", "A Propos"], "#dlg-about [data-action=ok]"],
  ]) {
    await chooseMenu(page, ...menu);
    assert.deepEqual(await Covering(page, id), { cells: 0, whole: true }, id);
    assert.ok((await ReachedItems(page, "| Jeu |")).every(Boolean), id + ": the pop-up above it");
    await page.locator(close).click();
    await page.waitForFunction(() => !document.querySelector("dialog[open]"));
    await nextFrames(page);
    assert.deepEqual(await boardAt(), home, id + ": the board back in its place once closed");
  }

  // Options and the scores open together: neither on the other when there is room.
  await page.setViewportSize({ width: 1400, height: 900 });
  await chooseMenu(page, "| Jeu |", "Options");
  await chooseMenu(page, "| Jeu |", "Meilleurs scores");
  const [options, scores] = await Promise.all(["#dlg-options", "#dlg-scores"].map((id) => page.locator(id).boundingBox()));
  assert.ok(options.x + options.width <= scores.x || scores.x + scores.width <= options.x ||
    options.y + options.height <= scores.y || scores.y + scores.height <= options.y, "apart");
  for (const id of ["dlg-options", "dlg-scores"]) assert.equal((await Covering(page, id)).cells, 0, id);
  await page.locator("#opt-2").click();
  await page.locator("#scores-1").click();

  // The name dialog at the end of a game, and "Quitter" still within reach.
  await page.setViewportSize({ width: 900, height: 700 });
  await playToTheName(page, Seconds);
  assert.deepEqual(await Covering(page, "dlg-name"), { cells: 0, whole: true });
  assert.ok((await ReachedItems(page, "| Jeu |")).every(Boolean), "Quitter within reach");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a dialog moves by its caption, not by its close box, and stays under the menu's pop-ups", async () => {
  const { context, page, errors } = await openGame(browser(), { viewport: { width: 1280, height: 800 } });
  await chooseMenu(page, "| Jeu |", "Meilleurs scores");
  const caption = page.locator("#dlg-scores-caption");
  const before = await page.locator("#dlg-scores").boundingBox();
  const at = await caption.boundingBox();
  await page.mouse.move(at.x + 10, at.y + 5);
  await page.mouse.down();
  await page.mouse.move(at.x - 150, at.y + 45, { steps: 4 });
  await page.mouse.up();
  const moved = await page.locator("#dlg-scores").boundingBox();
  assert.deepEqual([moved.x - before.x, moved.y - before.y], [-160, 40]);

  // Just under the bar, where its pop-ups open: they open above it.
  const menu = await page.locator("#menubar").boundingBox();
  const grip = { x: at.x - 150, y: at.y + 45 };
  await page.mouse.move(grip.x, grip.y);
  await page.mouse.down();
  await page.mouse.move(grip.x + menu.x - moved.x, grip.y + menu.y + menu.height + 1 - moved.y, { steps: 4 });
  await page.mouse.up();
  const over = await page.locator("#dlg-scores").boundingBox();
  assert.deepEqual([over.x, over.y], [menu.x, menu.y + menu.height + 1]);
  for (const entry of ["| Jeu |", "| ? |"]) assert.ok((await ReachedItems(page, entry)).every(Boolean), entry);

  // Its close box closes it and moves nothing.
  await page.locator("#dlg-scores button.close").click();
  assert.ok(await page.locator("#dlg-message").isVisible(), "the close box asks the reset question");
  await page.locator("#message-no").click();
  assert.deepEqual(await page.locator("#dlg-scores").boundingBox(), over);
  assert.deepEqual(errors, []);
  await context.close();
});

test("on a phone's screen the dialogs are whole on it, over the board", async () => {
  const { context, page, errors } = await openGame(browser(), { viewport: { width: 360, height: 640 }, isMobile: true, hasTouch: true });
  for (const [id, menu, close] of [
    ["dlg-options", ["| Jeu |", "Options"], "#opt-2"],
    ["dlg-scores", ["| Jeu |", "Meilleurs scores"], "#scores-1"],
  ]) {
    await chooseMenu(page, ...menu);
    assert.equal((await Covering(page, id)).whole, true, id);
    await page.locator(close).click();
  }
  assert.deepEqual(errors, []);
  await context.close();
});
