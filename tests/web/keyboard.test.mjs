// The board by keyboard: Tab reaches the canvas after the menu bar, the arrows move a cursor
// cell, Enter or Space clicks it, Escape clears the selection; a whole game so, each move
// checked against the core, and what the live region says. The pointer hides the cursor.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  BoardLeft, BoardTop, CellSize, clickBoard, expectStep, launchBrowser, nextFrames, openGame, oracleFolder,
  recordPanelTexts, runOracle, storedFiles,
} from "./support.mjs";

const Seconds = 1798000000;
// Scores no game reaches: the game ends without a name asked for.
const Files = { "SCORES.sco": "Record 999999 ".repeat(10) };

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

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
  const { context, page, errors } = await openGame(browser, { seconds: Seconds, storageState: storedFiles(Files), setUp: recordPanelTexts });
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
  const scale = board.width / 355;
  assert.deepEqual([cursor.x - board.x, cursor.y - board.y].map((v) => Math.round(v / scale)),
    [BoardLeft + CellSize * at[1], BoardTop + CellSize * at[0]]);
  await clickBoard(page, 300, 20);
  await nextFrames(page);
  assert.equal(await page.locator("#board-cursor").isVisible(), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the arrows stop at the board's edges and other keys pass", async () => {
  const { context, page, errors } = await openGame(browser, { seconds: Seconds, storageState: storedFiles(Files) });
  await page.locator("#board").focus();
  for (let i = 0; i < 15; i++) await page.keyboard.press("ArrowLeft");
  for (let i = 0; i < 15; i++) await page.keyboard.press("ArrowUp");
  const topLeft = await page.locator("#board-cursor").boundingBox();
  for (let i = 0; i < 15; i++) await page.keyboard.press("ArrowRight");
  for (let i = 0; i < 15; i++) await page.keyboard.press("ArrowDown");
  const bottomRight = await page.locator("#board-cursor").boundingBox();
  const scale = (await page.locator("#board").boundingBox()).width / 355;
  assert.deepEqual([bottomRight.x - topLeft.x, bottomRight.y - topLeft.y].map((v) => Math.round(v / scale)), [220, 220]);
  // F10 still reaches the menu bar from the board.
  await page.keyboard.press("F10");
  assert.equal(await page.evaluate(() => document.activeElement.id), "menu-jeu");
  assert.deepEqual(errors, []);
  await context.close();
});
