// The board by keyboard: Tab reaches the canvas after the menu bar, the arrows move a cursor
// cell, Enter or Space clicks it, Escape clears the selection; a whole game so, each move
// checked against the core, and what the live region says. The pointer hides the cursor.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  BoardCells, BoardLeft, BoardTop, BoardWidth, CellSize, chooseMenu, clickBoard, expectStep, filesSettled, nextFrames,
  openGame, oracleFolder, recordPanelTexts, runOracle, storedFile, storedFiles, useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;
// Scores no game reaches: the game ends without a name asked for.
const Files = { "SCORES.sco": "Record 999999 ".repeat(10) };

const browser = useBrowser();

const cellOf = ([x, y]) => [Math.floor((y - BoardTop) / CellSize), Math.floor((x - BoardLeft) / CellSize)];

// What the live region says of a step.
function statusOf(step) {
  const score = "Score : " + step.score + ".";
  if (step.gameOver) return "Partie terminée. " + score;
  return step.selectionValue > 0 ? "Sélection : " + step.selectionValue + " points. " + score : score;
}

test("a whole game with the keyboard only, the live region saying the selection, the score and the end", async () => {
  const firstMove = runOracle(oracleFolder(Files), Seconds, ["play"]).steps[1].action.click;
  // Lit, then cleared as a click off the board clears it, then the core's whole game.
  const steps = runOracle(oracleFolder(Files), Seconds, ["click", ...firstMove, "click", 0, 0, "play"]).steps;
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, storageState: storedFiles(Files), setUp: recordPanelTexts });
  const status = page.locator("#game-status");
  assert.equal(await status.getAttribute("aria-live"), "polite");
  assert.ok((await page.locator("#board").getAttribute("aria-label")).length > 0);

  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "menu-jeu");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "board");
  assert.ok(await page.locator("#board-cursor").isVisible(), "the cursor shows once the keyboard reaches the board");

  let at = [0, 0];
  async function goTo([row, column]) {
    for (; at[0] < row; at[0]++) await page.keyboard.press("ArrowDown");
    for (; at[0] > row; at[0]--) await page.keyboard.press("ArrowUp");
    for (; at[1] < column; at[1]++) await page.keyboard.press("ArrowRight");
    for (; at[1] > column; at[1]--) await page.keyboard.press("ArrowLeft");
  }
  let moves = 0;
  for (const step of steps.slice(1)) {
    const [x, y] = step.action.click;
    if (x === 0 && y === 0) await page.keyboard.press("Escape");
    else {
      await goTo(cellOf(step.action.click));
      await page.keyboard.press(moves++ % 2 === 0 ? "Enter" : " ");
    }
    await expectStep(page, step);  // the cursor is not on the canvas: every cell reads as drawn
    assert.equal(await status.textContent(), statusOf(step), JSON.stringify(step.action));
  }
  assert.ok(steps.at(-1).gameOver);
  assert.match(await status.textContent(), /^Partie terminée\. Score : \d+\.$/);

  // The cursor frames the cell, outside it, and goes when the pointer is used.
  const cursor = await page.locator("#board-cursor").boundingBox();
  const board = await page.locator("#board").boundingBox();
  const scale = board.width / BoardWidth;
  assert.deepEqual([cursor.x - board.x, cursor.y - board.y].map((v) => Math.round(v / scale)),
    [BoardLeft + CellSize * at[1], BoardTop + CellSize * at[0]]);
  await clickBoard(page, 300, 20);
  await nextFrames(page);
  assert.equal(await page.locator("#board-cursor").isVisible(), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the arrows stop at the board's edges and other keys pass", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, storageState: storedFiles(Files) });
  await page.locator("#board").focus();
  for (let i = 0; i < 15; i++) await page.keyboard.press("ArrowLeft");
  for (let i = 0; i < 15; i++) await page.keyboard.press("ArrowUp");
  const topLeft = await page.locator("#board-cursor").boundingBox();
  for (let i = 0; i < 15; i++) await page.keyboard.press("ArrowRight");
  for (let i = 0; i < 15; i++) await page.keyboard.press("ArrowDown");
  const bottomRight = await page.locator("#board-cursor").boundingBox();
  const scale = (await page.locator("#board").boundingBox()).width / BoardWidth;
  const across = (BoardCells - 1) * CellSize;
  assert.deepEqual([bottomRight.x - topLeft.x, bottomRight.y - topLeft.y].map((v) => Math.round(v / scale)), [across, across]);
  // F10 still reaches the menu bar from the board.
  await page.keyboard.press("F10");
  assert.equal(await page.evaluate(() => document.activeElement.id), "menu-jeu");
  assert.deepEqual(errors, []);
  await context.close();
});

const focused = (page) => page.evaluate(() => document.activeElement.id);

test("a game ended by the keyboard asks the name with its field focused and its text selected, the cursor hidden", async () => {
  const clicks = runOracle(oracleFolder(), Seconds, ["play"]).steps.filter((step) => step.action.click);
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, storageState: storedFiles({ "Reglages.cfg": "0 0 0 Zo\xE9" }) });
  for (const step of clicks.slice(0, -1)) await clickBoard(page, ...step.action.click);
  // The last block, lit by the pointer, destroyed by the keyboard from the board's cursor.
  const [row, column] = cellOf(clicks.at(-1).action.click);
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowUp");
  const at = await page.evaluate(() => [cursorCell.row, cursorCell.column]);
  for (let r = at[0]; r !== row; r += Math.sign(row - r)) await page.keyboard.press(row > r ? "ArrowDown" : "ArrowUp");
  for (let c = at[1]; c !== column; c += Math.sign(column - c)) await page.keyboard.press(column > c ? "ArrowRight" : "ArrowLeft");
  assert.ok(await page.locator("#board-cursor").isVisible());
  await page.keyboard.press("Enter");
  await page.locator("#dlg-name").waitFor({ state: "visible" });

  assert.equal(await focused(page), "name-1007");
  const field = await page.locator("#name-1007").evaluate((input) => [input.value.length, input.selectionStart, input.selectionEnd]);
  assert.ok(field[0] > 0, "the stored name is shown");
  assert.deepEqual(field.slice(1), [0, field[0]], "all of it selected");
  assert.equal(await page.locator("#board-cursor").isVisible(), false, "no cursor over the board while the dialog is open");
  await page.keyboard.type("abc");
  await page.keyboard.press("Enter");
  await filesSettled(page);
  assert.match(await storedFile(page, "SCORES.sco"), /^abc \d+ /);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the Options' radio buttons by keyboard: Tab reaches each group's checked button, the arrows check within it", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
  await chooseMenu(page, "| Jeu |", "Options");
  const tabTo = async (...ids) => {
    for (const id of ids) {
      await page.keyboard.press("Tab");
      assert.equal(await focused(page), id);
    }
  };
  await tabTo("opt-1", "opt-2", "opt-1001");
  await page.keyboard.press("ArrowRight");
  assert.equal(await focused(page), "opt-1002");
  assert.ok(await page.locator("#opt-1002").isChecked(), "the arrow checks the button it reaches");
  await tabTo("opt-1003", "opt-1005");
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Shift+Tab");
  assert.equal(await focused(page), "opt-1002", "back to the group's checked button");
  await tabTo("opt-1003", "opt-1005");
  await page.keyboard.press("ArrowUp");
  assert.equal(await focused(page), "opt-1004");
  await page.keyboard.press("Enter");
  assert.equal(await storedFile(page, "Reglages.cfg"), "1 1 0 ", "Décalage Fou and Boules chosen");
  assert.deepEqual(errors, []);
  await context.close();
});

test("Esc on the menu bar gives the keys back to the board", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
  await page.keyboard.press("F10");
  assert.equal(await focused(page), "menu-jeu");
  await page.keyboard.press("Escape");
  assert.equal(await focused(page), "board");
  // From an open pop-up, the first Esc closes it, the second leaves the bar.
  await page.keyboard.press("F10");
  await page.keyboard.press("Enter");
  assert.equal(await focused(page), "cmd-40008");
  await page.keyboard.press("Escape");
  assert.equal(await focused(page), "menu-jeu");
  await page.keyboard.press("Escape");
  assert.equal(await focused(page), "board");
  assert.deepEqual(errors, []);
  await context.close();
});
