// "Indice": the solver's worker answers a block and the page lights it with the board's own
// click, so that the next click on it destroys it; a move made while the answer is on its
// way makes the answer stale, and nothing is lit.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  BoardCells, BoardLeft, BoardTop, CellSize, clickBoard, nextFrames, openGame, oracleFolder, readBoard, runOracle,
  storedFiles, useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;

const browser = useBrowser();

const Lit = (value) => value >= 10;
const cellPoint = (row, column) => [BoardLeft + CellSize * column + CellSize / 2, BoardTop + CellSize * row + CellSize / 2];
const statusText = (page) => page.locator("#game-status").textContent();

function cellsWhere(board, wanted) {
  const cells = [];
  board.forEach((line, row) => line.forEach((value, column) => { if (wanted(value, row, column)) cells.push([row, column]); }));
  return cells;
}

// A cell of some block of two or more on the board as read.
function someBlockCell(board) {
  return cellsWhere(board, (value, row, column) => value > 0 && !Lit(value) &&
    ((column + 1 < BoardCells && board[row][column + 1] === value) || (row + 1 < BoardCells && board[row + 1][column] === value)))[0];
}

test("the hint lights a block that the next click destroys, and the game no longer goes to the table", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
  assert.equal(await page.locator("#hint").textContent(), "Indice");
  await page.click("#hint");
  await page.waitForFunction(() => /Sélection : \d+ points/.test(document.getElementById("game-status").textContent),
    null, { timeout: 10000 });
  const points = Number((await statusText(page)).match(/Sélection : (\d+) points/)[1]);
  assert.ok(points > 0);
  assert.equal(await page.evaluate(() => core._HintWasUsed() === 1), true);

  const { board } = await readBoard(page);
  const lit = cellsWhere(board, Lit);
  assert.equal(lit.length * (lit.length - 1), points, "the lit cells are the block whose points the panel shows");
  await clickBoard(page, ...cellPoint(...lit[0]));
  await nextFrames(page);
  await page.waitForFunction((score) => document.getElementById("game-status").textContent === "Score : " + score + ".",
    points, { timeout: 5000 });
  const after = (await readBoard(page)).board;
  assert.equal(cellsWhere(after, Lit).length, 0, "the block is gone, nothing lit");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a move made while the hint is being found cancels it", async () => {
  // The solver's script comes 1.5 s late, so that the move is made before any answer, however
  // slow the machine is at the steps between.
  const setUp = (context) => context.route("**/solver.js", async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await route.continue().catch(() => {});
  });
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, setUp });
  await page.click("#hint");
  const cell = someBlockCell((await readBoard(page)).board);
  await clickBoard(page, ...cellPoint(...cell));
  await clickBoard(page, ...cellPoint(...cell));
  await nextFrames(page);
  const moved = await readBoard(page);
  const status = await statusText(page);
  assert.match(status, /^Score : [1-9]\d*\.$/, "the move was played");
  // Well past the script's delay and the solver's time: the stale answer has come and gone.
  await page.waitForTimeout(3500);
  assert.deepEqual(await readBoard(page), moved, "nothing was lit after the move");
  assert.equal(await statusText(page), status);
  assert.equal(await page.evaluate(() => core._HintWasUsed() === 1), false);
  assert.deepEqual(errors, []);
  await context.close();
});

// The hint's answers that reach the page, counted as they come: installed before the page's script.
const countHintAnswers = (context) => context.addInitScript(() => {
  window.__hintAnswers = 0;
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(...given) {
      super(...given);
      this.addEventListener("message", (event) => { if ("cell" in event.data) window.__hintAnswers++; });
    }
  };
});

test("ten clicks on the hint in a row: each cancels the search before it, only the last is answered and lit", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, setUp: countHintAnswers });
  // All ten before any search could end, however loaded the machine is.
  await page.evaluate(() => { for (let i = 0; i < 10; i++) document.getElementById("hint").click(); });
  await page.waitForFunction(() => /Sélection : \d+ points/.test(document.getElementById("game-status").textContent),
    null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.__hintAnswers), 1, "one answer, the last request's");
  assert.deepEqual(errors, []);
  await context.close();
});

test("the hint on a finished board says that no move is left and searches nothing", async () => {
  const files = { "SCORES.sco": "Record 999999 ".repeat(10) };  // no name asked at the end
  const clicks = runOracle(oracleFolder(files), Seconds, ["play"]).steps.filter((step) => step.action.click);
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, storageState: storedFiles(files), setUp: countHintAnswers });
  for (const step of clicks) await clickBoard(page, ...step.action.click);
  await page.waitForFunction(() => /^Partie terminée/.test(document.getElementById("game-status").textContent));
  await page.click("#hint");
  assert.equal(await page.locator("#deal-notice").textContent(), "Plus aucun coup possible : la partie est terminée.");
  assert.equal(await page.evaluate(() => solverWorker), null, "no search started");
  assert.deepEqual(errors, []);
  await context.close();
});
