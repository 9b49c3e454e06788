// The end of a game under the board: in Normal, the best score the solver's worker found for
// the deal beside the player's, its line one that the core replays to that score; none in
// Décalage Fou. A game in which the hint lit a block says so, is not offered to the day's
// table, and keeps the mark across a reload, in its record; a replay of the deal clears it,
// and records stored without the mark still resume.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";

import {
  answerParsWith, BoardCells, BoardLeft, BoardTop, CellSize, clickBoard, dealHash, dealSteps, filesSettled,
  HintRowStep, nextFrames, openGame, oracleFolder, runOracle, storedFile, storedFiles, useBrowser, waitForBoard,
} from "./support.mjs";

const Seconds = 1798000000;
const HintLine = "Partie jouée avec l'indice : elle n'est pas envoyée au classement du jour.";
// The par's search takes seconds, more on a loaded machine.
const ParTimeout = 120000;
// The page's par budget, in positions made: the native solver given the same finds the same line.
const ParNodes = 1200000;

const browser = useBrowser();

const grouped = (number) => String(number).replace(/\B(?=(\d{3})+(?!\d))/g, "\u00a0");
const endLine = (page) => page.locator("#game-end").textContent();
const cellOfClick = ([x, y]) => Math.floor((y - BoardTop) / CellSize) * BoardCells + Math.floor((x - BoardLeft) / CellSize);
const clicksOf = (cell) => {
  const point = [BoardLeft + CellSize * (cell % HintRowStep) + CellSize / 2, BoardTop + CellSize * Math.floor(cell / HintRowStep) + CellSize / 2];
  return ["click", ...point, "click", ...point];
};

// gribouk-solve's par of a Normal deal: { score, moves } with the moves as the page's cells.
function nativePar(deal) {
  const text = execFileSync(process.env.GRIBOUK_SOLVER, ["--partie", String(deal), "--mode", "normal", "--noeuds", String(ParNodes)],
    { encoding: "utf8" });
  const score = Number(/^score (\d+)$/m.exec(text)[1]);
  const moves = /^coups(.*)$/m.exec(text)[1].trim().split(/\s+/).filter(Boolean).map((move) => {
    const [row, column] = move.split(",").map(Number);
    return row * HintRowStep + column;
  });
  return { score, moves };
}

// The oracle's player's whole game of that deal: its steps, and its actions as a record has them.
function wholeGame(deal, mode) {
  const steps = dealSteps(Seconds, deal, mode, ["play"]);
  const clicks = steps.filter((step) => step.action.click);
  const actions = clicks.filter((_, i) => i % 2 === 1).map((step) => cellOfClick(step.action.click));
  return { clicks, actions, end: steps.at(-1) };
}

const recordText = (deal, mode, actions) =>
  deal + " " + mode + " " + actions.map((action) => action.toString(16).padStart(2, "0")).join("");

async function playClicks(page, clicks) {
  for (const step of clicks) await clickBoard(page, ...step.action.click);
  await nextFrames(page);
}

// The high-score entry's dialog that a game's end may open stands over the buttons under the
// board: answered, and the scores dialog after it closed.
async function answerNameDialog(page) {
  if (!(await page.locator("#dlg-name").isVisible())) return;
  await page.fill("#name-1007", "Joueur");
  await page.click("#name-1");
  await filesSettled(page);
  if (await page.locator("#dlg-scores").isVisible()) await page.click("#scores-1");
}

// The deal of the day of the fixed clock, in Normal.
const dayDeal = (page) => page.evaluate(() => {
  const date = new Date();
  return core._DealOfTheDayOn(date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate(), 0) >>> 0;
});

// Asks for the hint and waits for its block to be lit, then clears it: the board is as before.
async function useHint(page) {
  await page.click("#hint");
  await page.waitForFunction(() => /Sélection/.test(document.getElementById("game-status").textContent), null, { timeout: 20000 });
  await clickBoard(page, 2, 2);
  await page.waitForFunction(() => !/Sélection/.test(document.getElementById("game-status").textContent), null, { timeout: 5000 });
}

test("a Normal game ends beside the best score found for its deal: the native solver's, a line the core replays to it", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
  const game = wholeGame(Seconds, 0);
  await playClicks(page, game.clicks);
  await page.locator("#game-end", { hasText: /Meilleur score trouvé : \d/ }).waitFor({ timeout: ParTimeout });
  const par = await page.evaluate(() => parsFound.get(parDeal));

  assert.deepEqual(par, nativePar(Seconds), "the page's par is the native solver's for the same budget");
  const replayed = runOracle(oracleFolder(), Seconds, ["deal", Seconds, 0, ...par.moves.flatMap(clicksOf)]).steps.at(-1);
  assert.equal(replayed.score, par.score, "the par's line replays to the par");
  assert.ok(replayed.gameOver, "the par's line plays the game to its end");
  const player = game.end.score;
  assert.ok(par.score > player, `the par ${par.score} is above the oracle's first-block player's ${player}`);
  assert.equal(await endLine(page), "Meilleur score trouvé : " + grouped(par.score) + " · votre score " + grouped(player) + ", soit " +
    Math.round((100 * player) / par.score) + "\u00a0%");

  // The same deal again, played along the par's own line: the par kept for the deal, equalled.
  await answerNameDialog(page);
  await page.click("#replay-deal");
  await nextFrames(page);
  assert.equal(await endLine(page), "", "nothing while the game is on");
  const parClicks = par.moves.flatMap(clicksOf);
  for (let i = 0; i < parClicks.length; i += 3) await clickBoard(page, parClicks[i + 1], parClicks[i + 2]);
  await page.locator("#game-end", { hasText: "égalez" }).waitFor({ timeout: 10000 });
  assert.equal(await endLine(page), "Meilleur score trouvé : " + grouped(par.score) + " · votre score " + grouped(par.score) +
    " : vous l'égalez !");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a deal changed while the par's worker still loads has its par searched all the same", async () => {
  // The solver's script comes late to the first worker, which is still loading when the deal changes.
  let first = true;
  const setUp = (context) => context.route("**/solver.js", async (route) => {
    if (first) { first = false; await new Promise((resolve) => setTimeout(resolve, 1000)); }
    await route.continue().catch(() => {});
  });
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, setUp });
  await page.waitForFunction(() => typeof parWorker !== "undefined" && parWorker !== null, null, { timeout: 10000 });
  const deal = 7;
  await page.evaluate((hash) => { location.hash = hash; }, dealHash(deal, 0));
  await page.waitForFunction((wanted) => parsFound.has(wanted) || parFailed !== null, deal, { timeout: ParTimeout });
  assert.equal(await page.evaluate(() => parFailed), null, "the stopped worker's load error is not the new search's");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a Décalage Fou game has no par: its end says only that the hint was used", async () => {
  const deal = 42;
  const game = wholeGame(deal, 1);
  assert.ok(game.end.gameOver);
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, hash: dealHash(deal, 1) });
  await useHint(page);
  await playClicks(page, game.clicks);
  await page.locator("#game-end", { hasText: "indice" }).waitFor({ timeout: 10000 });
  assert.equal(await endLine(page), HintLine);
  assert.equal(await page.evaluate(() => parWorker), null, "no par is searched in Décalage Fou");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a game of the day played with the hint says so, is not sendable, stays marked after a reload, and a replay clears it", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
  const deal = await dayDeal(page);
  await page.evaluate((hash) => { location.hash = hash; }, dealHash(deal, 0));
  await page.waitForFunction((deal) => document.getElementById("deal-number").textContent.includes("n° " + deal), deal);
  await useHint(page);
  assert.match(await storedFile(page, "partie"), / h$/, "the record keeps the mark");
  const game = wholeGame(deal, 0);
  await playClicks(page, game.clicks);
  await page.locator("#game-end", { hasText: "indice" }).waitFor({ timeout: 10000 });
  assert.ok((await endLine(page)).endsWith("\n" + HintLine));
  assert.ok(await page.locator("#send-game").isDisabled(), "a game played with the hint is not sent");
  await answerNameDialog(page);

  await page.reload();
  await waitForBoard(page);
  await page.locator("#game-end", { hasText: "indice" }).waitFor({ timeout: 10000 });
  assert.ok(await page.locator("#send-game").isDisabled(), "still not sendable once resumed");
  assert.equal(await page.evaluate(() => core._HintWasUsed() === 1), true);

  await page.click("#replay-deal");
  await nextFrames(page);
  assert.equal(await page.evaluate(() => core._HintWasUsed() === 1), false);
  assert.doesNotMatch(await storedFile(page, "partie"), / h$/);
  await playClicks(page, game.clicks);
  await page.locator("#send-game:not([disabled])").waitFor({ timeout: 10000 });
  assert.ok(!(await endLine(page)).includes("indice"));
  assert.deepEqual(errors, []);
  await context.close();
});

test("a finished game's stored record resumes as it was kept: without the mark, as records were before it, or with it", async () => {
  // The deal of the day of the fixed clock, read once from the page.
  const first = await openGame(browser(), { seconds: Seconds });
  const deal = await dayDeal(first.page);
  await first.context.close();
  const { actions } = wholeGame(deal, 0);
  for (const [mark, marked] of [["", false], [" h", true]]) {
    const record = recordText(deal, 0, actions) + mark;
    const { context, page, errors } = await openGame(browser(), {
      seconds: Seconds, storageState: storedFiles({ partie: record }),
    });
    await page.locator("#game-end", { hasText: /Meilleur score trouvé : \d/ }).waitFor({ timeout: ParTimeout });
    await nextFrames(page);
    assert.equal(await page.locator("#deal-notice").textContent(), "", record);
    assert.equal((await endLine(page)).includes(HintLine), marked, record);
    assert.equal(await page.locator("#send-game").isDisabled(), marked, record);
    assert.equal(await storedFile(page, "partie"), record);
    assert.deepEqual(errors, [], record);
    await context.close();
  }
});

test("a game above the search's par is the best line known: said so, and the par of a replay of its deal", async () => {
  const game = wholeGame(Seconds, 0);
  const below = game.end.score - 10;
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, setUp: (context) => answerParsWith(context, below) });
  await page.waitForFunction((deal) => typeof parsFound !== "undefined" && parsFound.has(deal), Seconds);
  await playClicks(page, game.clicks);
  await page.locator("#game-end", { hasText: "meilleure partie connue" }).waitFor({ timeout: 10000 });
  assert.equal(await endLine(page), "Meilleur score trouvé : " + grouped(game.end.score) +
    ", le vôtre : vous avez trouvé la meilleure partie connue !");

  // The deal again, ended by the same game: equalled, the player's own score being the par now.
  await answerNameDialog(page);
  await page.click("#replay-deal");
  await playClicks(page, game.clicks);
  await page.locator("#game-end", { hasText: "égalez" }).waitFor({ timeout: 10000 });
  assert.equal(await endLine(page), "Meilleur score trouvé : " + grouped(game.end.score) + " · votre score " +
    grouped(game.end.score) + " : vous l'égalez !");
  assert.deepEqual(errors, []);
  await context.close();
});
