// The game in progress survives a reload: its record is played again through the core, so
// that board, next row, score, undo and generator are as before and the game goes on as the
// core's does; with or without the deal in the address. A damaged record is dropped.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  actionsOf, BoardCells, dealHash, dealLabel, expectStep, nextFrames, openGame, oracleFolder, plainLabel, playAction,
  readBoard, recordPanelTexts, runOracle, shownOf, storedFile, storedFiles, useBrowser, waitForBoard,
} from "./support.mjs";

const Seconds = 1798000000;
const CrazySettings = { "Reglages.cfg": "1 0 0 " };

const browser = useBrowser();

// The oracle's steps after those the start makes: the start-up, and the address's deal if any.
function stepsAfter(files, start, actions) {
  return runOracle(oracleFolder(files), Seconds, [...start, ...actions]).steps.slice(1 + (start.length ? 1 : 0));
}

// How many steps the oracle makes of these actions.
const stepCount = (actions) => actions.filter((token) => token === "click" || token === "undo").length;

// The actions, then the core's player's next moves (a lighting and a destroying click each):
// `moves` of them, or with fed, as many as it takes for a waiting column to come in.
function playOn(files, start, actions, { moves = 0, fed = false }) {
  const steps = stepsAfter(files, start, [...actions, "play"]);
  const done = stepCount(actions);
  let clicks = 2 * moves;
  if (fed) {
    const waiting = JSON.stringify(steps[done - 1].nextRow);
    const comesIn = steps.slice(done).findIndex((step) => JSON.stringify(step.nextRow) !== waiting);
    assert.ok(comesIn >= 0, "a column comes in");
    clicks = comesIn + 1 + (comesIn % 2 === 0 ? 1 : 0);
  }
  return [...actions, ...actionsOf(steps.slice(done, done + clicks))];
}

// Each case: the settings, the address's deal if any, and what is played before the reload.
const ReloadCases = [
  { name: "Normal, three moves", files: {}, deal: null, plan: [{ moves: 3 }] },
  { name: "Normal, an undo just made", files: {}, deal: null, plan: [{ moves: 3 }, "undo"] },
  { name: "Normal from the address, an undo then a move", files: {}, deal: [4000000000, 0], plan: [{ moves: 4 }, "undo", { moves: 1 }] },
  { name: "Décalage Fou, an undo just made", files: CrazySettings, deal: null, plan: [{ moves: 2 }, "undo"] },
  { name: "Décalage Fou, an undo then columns coming in", files: CrazySettings, deal: null, plan: [{ moves: 8 }, "undo", { fed: true }] },
  { name: "Décalage Fou from the address, an undo then columns coming in", files: {}, deal: [42, 1],
    plan: [{ moves: 6 }, "undo", { moves: 2 }, { fed: true }, { moves: 1 }] },
];

test("a reload in the middle of a game resumes it: board, next row, score, undo and the game going on as the core's", async () => {
  for (const { name, files, deal, plan } of ReloadCases) {
    const start = deal ? ["deal", ...deal] : [];
    let actions = [];
    for (const part of plan) actions = part === "undo" ? [...actions, "undo"] : playOn(files, start, actions, part);
    const played = stepsAfter(files, start, actions);
    const goingOn = stepsAfter(files, start, [...actions, "undo", "play"]).slice(played.length);

    const { context, page, errors } = await openGame(browser(), {
      seconds: Seconds, storageState: storedFiles(files), setUp: recordPanelTexts, hash: deal ? dealHash(...deal) : "",
    });
    for (const step of played) await playAction(page, step.action);
    await expectStep(page, played.at(-1));
    await page.reload();
    await waitForBoard(page);
    await expectStep(page, { ...played.at(-1), action: name + ", reloaded" });
    const mode = played.at(-1).mode;
    assert.equal(await dealLabel(page), plainLabel(deal ? deal[0] : Seconds, mode), name);
    for (const step of goingOn) {
      await playAction(page, step.action);
      await expectStep(page, { ...step, action: [name, step.action] });
    }
    assert.ok(goingOn.at(-1).gameOver, name);
    assert.deepEqual(errors, [], name);
    await context.close();
  }
});

test("a finished game resumes finished, without asking for a name again", async () => {
  const steps = stepsAfter({}, ["deal", 5, 0], ["play"]);
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, hash: dealHash(5, 0), setUp: recordPanelTexts });
  for (const step of steps) await playAction(page, step.action);
  await page.locator("#dlg-name").waitFor({ state: "visible" });
  await page.reload();
  await waitForBoard(page);
  await expectStep(page, { ...steps.at(-1), bestScore: steps.at(-1).score, action: "reloaded" });
  assert.equal(await page.locator("#dlg-name").isVisible(), false);
  assert.deepEqual(errors, []);
  await context.close();
});

// A cell of deal 12 in Normal that lights no block: no neighbour has its colour.
function loneCell() {
  const board = runOracle(oracleFolder(), Seconds, ["deal", 12, 0]).steps[1].board;
  const inside = ([y, x]) => y >= 0 && y < BoardCells && x >= 0 && x < BoardCells;
  for (let r = 0; r < BoardCells; r++)
    for (let c = 0; c < BoardCells; c++) {
      const colour = board[r][c];
      const neighbours = [[r - 1, c], [r + 1, c], [r, c - 1], [r, c + 1]].filter(inside);
      if (neighbours.every(([y, x]) => board[y][x] !== colour)) return r * BoardCells + c;
    }
  throw new Error("no lone cell");
}

test("a record that does not replay is dropped with a notice and a new game starts; the two files stay as they were", async () => {
  const files = { "Reglages.cfg": "0 1 0 Zo\xE9", "SCORES.sco": "Record 999999 ".repeat(10) };
  const hex = (cell) => cell.toString(16).padStart(2, "0");
  const damaged = [
    "n'importe quoi", "12 0 zz", "12 2 ", "4294967296 0 ", "12 0 0", "-12 0 ", " 12 0 ", "12 0 ff ", "12  0 ",
    "12 0 " + hex(loneCell()), "12 0 c8", "12 0 " + "ff".repeat(100001), "1".repeat(300000),
  ];
  const clockDeal = runOracle(oracleFolder(files), Seconds).steps[0];
  for (const record of damaged) {
    const state = storedFiles(files);
    state.origins[0].localStorage.push({ name: "gribouk:partie", value: record });
    const { context, page, errors } = await openGame(browser(), { seconds: Seconds, storageState: state });
    await nextFrames(page);
    assert.match(await page.locator("#deal-notice").textContent(), /pas pu être reprise/, record.slice(0, 40));
    assert.deepEqual(await readBoard(page, "boules"), shownOf(clockDeal), record.slice(0, 40));
    assert.equal(await dealLabel(page), plainLabel(Seconds, 0));
    assert.equal(await page.evaluate(() => localStorage.getItem("gribouk:partie")), Seconds + " 0 ", "the new game's record");
    for (const [name, bytes] of Object.entries(files)) assert.equal(await storedFile(page, name), bytes, name);
    assert.deepEqual(errors, []);
    await context.close();
  }

  // The address names the damaged record's own deal: that deal starts anew.
  const state = storedFiles(files);
  state.origins[0].localStorage.push({ name: "gribouk:partie", value: "12 0 " + hex(loneCell()) });
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, storageState: state, hash: dealHash(12, 0) });
  await nextFrames(page);
  assert.match(await page.locator("#deal-notice").textContent(), /pas pu être reprise/);
  assert.deepEqual(await readBoard(page, "boules"), shownOf(runOracle(oracleFolder(files), Seconds, ["deal", 12, 0]).steps[1]));
  assert.equal(await page.evaluate(() => localStorage.getItem("gribouk:partie")), "12 0 ");
  assert.deepEqual(errors, []);
  await context.close();
});

// Another tab of the same browser, its clock standing still as the first one's, at that address.
async function openTab(context, errors, hash = "") {
  const tab = await context.newPage();
  tab.on("pageerror", (error) => errors.push(error.message));
  await tab.clock.setFixedTime(Seconds * 1000);
  await tab.goto(new URL(hash, process.env.GRIBOUK_WEB_URL).href);
  await waitForBoard(tab);
  return tab;
}

test("two tabs each resume their own game after a reload, and a new tab resumes the game played last", async () => {
  const [firstDeal, secondDeal] = [["deal", 21, 0], ["deal", 22, 0]];
  const first = stepsAfter({}, firstDeal, playOn({}, firstDeal, [], { moves: 5 }));
  const second = stepsAfter({}, secondDeal, playOn({}, secondDeal, [], { moves: 3 }));
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, setUp: recordPanelTexts, hash: dealHash(21, 0) });
  const other = await openTab(context, errors, dealHash(22, 0));
  for (const step of first) await playAction(page, step.action);
  for (const step of second) await playAction(other, step.action);
  // A deal opened from an address and left unplayed takes the place of no game.
  await (await openTab(context, errors, dealHash(30, 0))).close();

  for (const [tab, steps] of [[page, first], [other, second]]) {
    await tab.reload();
    await waitForBoard(tab);
    await expectStep(tab, { ...steps.at(-1), action: "reloaded" });
  }
  assert.equal(await dealLabel(page), plainLabel(21, 0));
  assert.equal(await dealLabel(other), plainLabel(22, 0));
  const fresh = await openTab(context, errors);
  await expectStep(fresh, { ...second.at(-1), action: "a new tab" });
  assert.deepEqual(errors, []);
  await context.close();
});

test("a game the full storage cannot keep is told once, and the tab still resumes it", async () => {
  const steps = stepsAfter({}, [], playOn({}, [], [], { moves: 2 }));
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, setUp: recordPanelTexts });
  // Full to the last character: then keys of one character and no value.
  await page.evaluate(() => {
    const fill = (key, value) => { try { localStorage.setItem(key, value); return true; } catch (error) { return false; } };
    for (let size = 1 << 20, i = 0; size >= 1; size >>= 1) while (fill("filler-" + i++, "x".repeat(size)));
    for (let i = 0; fill(String.fromCharCode(0x4e00 + i), ""); i++);
  });
  await playAction(page, steps[0].action);
  await playAction(page, steps[1].action);
  await page.locator("#dlg-message").waitFor({ state: "visible" });
  assert.match(await page.locator("#dlg-message-text").textContent(), /n'a pas pu enregistrer la partie en cours/);
  await page.click("#message-ok");
  for (const step of steps.slice(2)) await playAction(page, step.action);
  await nextFrames(page);
  assert.equal(await page.locator("#dlg-message").isVisible(), false, "told once, not at every move");
  await page.reload();
  await waitForBoard(page);
  await expectStep(page, { ...steps.at(-1), action: "reloaded" });
  assert.deepEqual(errors, []);
  await context.close();
});
