// The day's shared table in the page, against a real gribouk-server on a SQLite file of the
// test's own: a finished game of the day sent and shown in the table; one sent while the
// server is stopped and delivered once it is back; "Voir la partie" playing the stored moves
// to the stored score while the player's game waits untouched; the server's par of the day
// above the Normal table; and the page served without its server.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import {
  answerParsWith, BoardCells, BoardHeight, BoardLeft, BoardTop, BoardWidth, CellSize, clickBoard, dealHash, dealSteps, filesSettled,
  nextFrames, readBoard, siteDir, siteUrl, useBrowser, waitForBoard,
} from "./support.mjs";

const serverDir = process.env.GRIBOUK_SERVER_DIR;
const RecordKey = "gribouk:partie";
const WaitingKey = "gribouk:envois";

const browser = useBrowser();
let folder;
before(() => { folder = mkdtempSync(join(tmpdir(), "gribouk-table-")); });
after(() => { rmSync(folder, { recursive: true, force: true }); });

// A search of the day's par with a budget in positions: done in a moment, the same par every time.
const TinyParSearch = ["--par-nodes", "2000", "--par-threads", "1"];

// gribouk-server serving the site and the table from database, on port (0: a free one). It is
// stopped at the end of the test t whatever fails, even while it starts; stop() stops it sooner.
async function startTableServer(t, database, port = 0, parSearch = TinyParSearch) {
  const server = spawn(join(serverDir, "gribouk-server"),
    ["--database", database, "--site", siteDir, "--port", String(port), ...parSearch], { stdio: ["ignore", "pipe", "pipe"] });
  const exited = new Promise((done) => server.once("exit", done));
  const stop = () => {
    if (server.exitCode === null && server.signalCode === null) server.kill("SIGTERM");
    return exited;
  };
  t.after(stop);
  let output = "";
  const url = await new Promise((found, failed) => {
    const timer = setTimeout(() => failed(new Error("gribouk-server did not start: " + output)), 10000);
    const listen = (chunk) => {
      output += chunk;
      const match = /listening on (http:\/\/[^ ]+)/.exec(output);
      if (match) { clearTimeout(timer); found(match[1]); }
    };
    server.stdout.on("data", listen);
    server.stderr.on("data", listen);
    server.on("exit", () => failed(new Error("gribouk-server ended: " + output)));
  });
  return { url, port: Number(new URL(url).port), stop };
}

// Today's deal of the day in that mode played to its end by gribouk-autoplay: the body it sends.
function finishedGameOfTheDay(mode, seed) {
  const body = JSON.parse(execFileSync(join(serverDir, "gribouk-autoplay"), ["--mode", String(mode), "--seed", String(seed)], { encoding: "utf8" }));
  return { ...body, actions: [...Buffer.from(body.moves, "base64")] };
}

// Each action as a player plays it: the cell clicked to light its block, then again to destroy it.
async function playActions(page, actions) {
  const box = await page.locator("#board").boundingBox();
  for (const action of actions) {
    if (action === 255) { await page.click("#cmd-40005"); continue; }
    const x = box.x + ((BoardLeft + CellSize * (action % BoardCells) + CellSize / 2) * box.width) / BoardWidth;
    const y = box.y + ((BoardTop + CellSize * Math.floor(action / BoardCells) + CellSize / 2) * box.height) / BoardHeight;
    await page.mouse.click(x, y);
    await page.mouse.click(x, y);
  }
  await nextFrames(page);
}

// A page of its own browser context, closed at the end of the test t whatever fails.
async function openPage(t, url, hash = "", setUp = null) {
  const context = await browser().newContext({ viewport: { width: 800, height: 900 } });
  t.after(() => context.close());
  context.setDefaultTimeout(20000);
  if (setUp) await setUp(context);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(url + hash);
  await waitForBoard(page);
  // The day's table comes alive once the page is idle: until then a waiting game stored by the
  // test would go out from this load rather than the next.
  await page.waitForFunction(() => document.getElementById("later-scripts") === null);
  return { context, page, errors };
}

// The high-score entry's dialog, which a first finished game opens, answered with that name.
async function answerNameDialog(page, name) {
  await page.locator("#dlg-name").waitFor({ state: "visible" });
  await page.fill("#name-1007", name);
  await page.click("#name-1");
  // The scores dialog that follows stands below the window, over the day's table: closed.
  await filesSettled(page);
  if (await page.locator("#dlg-scores").isVisible()) await page.click("#scores-1");
}

const stored = (page, key) => page.evaluate((name) => localStorage.getItem(name), key);
const rankingStatus = (page) => page.locator("#ranking-status");
// Waits for the element of that selector to hold that text.
const waitForText = (page, selector, text) => page.locator(selector, { hasText: text }).waitFor();

test("a finished game of the day is sent and seen in the table; Voir la partie plays it while the player's game waits", async (t) => {
  const server = await startTableServer(t, join(folder, "viewer.sqlite"));
  const game = finishedGameOfTheDay(1, 11);
  const hash = dealHash(game.deal, 1);
  const name = " <b>Zoé</b> & co ";

  // The first player leaves the name empty: sending asks for one.
  const first = await openPage(t, server.url, hash);
  const dealtBoard = await readBoard(first.page);
  assert.ok(await first.page.locator("#send-game").isDisabled(), "nothing to send before the game ends");
  await playActions(first.page, game.actions);
  const finalBoard = await readBoard(first.page);
  await answerNameDialog(first.page, "");
  await first.page.click("#send-game");
  await first.page.fill("#send-name", "   ");
  await first.page.click("#send-name-ok");
  await waitForText(first.page, "#send-name-problem", "de 1 à 32 caractères");
  await first.page.fill("#send-name", name);
  await first.page.keyboard.press("Enter");
  await waitForText(first.page, "#ranking-status", "Partie envoyée au classement : 1er du jour en Décalage Fou");

  const table = await (await fetch(new URL("api/table?mode=1", server.url))).json();
  assert.equal(table.entries.length, 1);
  const entry = table.entries[0];
  assert.equal(entry.name, name.trim());
  assert.match(await rankingStatus(first.page).textContent(), new RegExp(" " + entry.score + " points"));
  // The name is the entry's text, and nothing of it is markup.
  const shown = first.page.locator("#ranking-1 li").first();
  assert.equal(await shown.locator(".name").textContent(), name.trim());
  assert.equal(await shown.locator(".name").evaluate((element) => element.tagName), "BDI", "the name isolated from the text around it");
  assert.equal(await first.page.locator("#ranking b").count(), 0);
  assert.equal(await shown.locator(".score").textContent(), String(entry.score));
  await first.context.close();

  // A second player, three actions short of the end of the same deal, views the first one's game.
  const second = await openPage(t, server.url, hash);
  const left = 3;
  await playActions(second.page, game.actions.slice(0, -left));
  const waitingBoard = await readBoard(second.page);
  const waitingRecord = await stored(second.page, RecordKey);
  const waitingLabel = await second.page.locator("#deal-number").textContent();
  await second.page.locator("#ranking-1 li button.view").first().click();
  const progress = second.page.locator("#viewer-progress");
  await waitForText(second.page, "#viewer-progress", "Coup 0 sur " + game.actions.length + " ");
  await nextFrames(second.page);
  assert.deepEqual(await readBoard(second.page), dealtBoard, "the viewed game starts from its deal");

  // Step by step, then at a steady pace, then by steps again to its end.
  await second.page.click("#viewer-step");
  await waitForText(second.page, "#viewer-progress", "Coup 1 sur");
  await second.page.click("#viewer-play");
  // The pace may take it past the third move before it is looked at.
  await second.page.waitForFunction(() => Number(/Coup (\d+)/.exec(document.getElementById("viewer-progress").textContent)[1]) >= 3);
  await second.page.click("#viewer-play");
  assert.equal(await second.page.locator("#viewer-play").textContent(), "Lecture");
  // The board takes no click meanwhile.
  await second.page.mouse.click(200, 200);
  while (!(await second.page.locator("#viewer-step").isDisabled())) await second.page.click("#viewer-step");
  assert.match(await progress.textContent(), new RegExp("Coup " + game.actions.length + " sur " + game.actions.length +
    " · Score : " + entry.score + " · fin de la partie\\.$"));
  const stored1 = await (await fetch(new URL("api/games/" + entry.id, server.url))).json();
  assert.equal(stored1.score, entry.score);
  await nextFrames(second.page);
  assert.deepEqual(await readBoard(second.page), finalBoard, "the viewed game ends as it was played");
  assert.equal(await stored(second.page, RecordKey), waitingRecord, "the player's record is untouched while viewing");
  assert.ok(await second.page.locator("#send-game").isDisabled(), "the viewed game is not the player's to send");

  await second.page.keyboard.press("Escape");
  await nextFrames(second.page);
  assert.equal(await second.page.locator("#dlg-viewer").isVisible(), false);
  assert.deepEqual(await readBoard(second.page), waitingBoard, "the player's game is back as it was");
  assert.equal(await second.page.locator("#deal-number").textContent(), waitingLabel);
  // Its generator too: the last actions finish it as the first player's did.
  await playActions(second.page, game.actions.slice(-left));
  assert.deepEqual(await readBoard(second.page), finalBoard);
  await answerNameDialog(second.page, "Second");
  await second.page.locator("#send-game:not([disabled])").waitFor();
  assert.deepEqual(second.errors, []);
  assert.deepEqual(first.errors, []);
  await second.context.close();
});

test("a game sent while the server is stopped waits in the browser and goes out once it is back", async (t) => {
  const database = join(folder, "outage.sqlite");
  let server = await startTableServer(t, database);
  const { port } = server;
  const game = finishedGameOfTheDay(0, 23);
  const { page, errors } = await openPage(t, server.url, dealHash(game.deal, 0));
  await page.locator("#ranking-0 li.empty").waitFor();
  await playActions(page, game.actions);
  // The name given in the high-score entry's dialog is the one sent, without asking again.
  await answerNameDialog(page, "Zoé");
  await server.stop();
  await page.click("#send-game");
  await waitForText(page, "#ranking-status", "la partie est en attente dans ce navigateur");
  assert.equal(await page.locator("#dlg-send-name").isVisible(), false);
  const waiting = JSON.parse(await stored(page, WaitingKey));
  assert.deepEqual(waiting, [{ deal: game.deal, mode: 0, moves: game.moves, name: "Zoé" }]);

  // Back on the same address: the browser's next chance sends it.
  server = await startTableServer(t, database, port);
  // The table the browser's chance loads is read before the game is stored and comes back
  // after it was: the table shown must still be one read since.
  const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
  await page.route("**/api/games", async (route) => { await pause(200); await route.continue(); });
  await page.route("**/api/table*", async (route) => {
    const response = await route.fetch();
    await pause(600);
    await route.fulfill({ response });
  });
  await page.evaluate(() => window.dispatchEvent(new Event("online")));
  await waitForText(page, "#ranking-status", "Partie en attente envoyée au classement : 1er du jour en Normal");
  await waitForText(page, "#ranking-0 li .name", "Zoé");
  assert.equal(await stored(page, WaitingKey), null);
  const table = await (await fetch(new URL("api/table?mode=0", server.url))).json();
  assert.deepEqual(table.entries.map((entry) => entry.name), ["Zoé"]);
  assert.deepEqual(errors, []);
});

test("a waiting game the server refuses, such as yesterday's after noon, is dropped with the server's reason", async (t) => {
  const server = await startTableServer(t, join(folder, "refused.sqlite"));
  const { page, errors } = await openPage(t, server.url);
  const notOfTheDay = { deal: 1, mode: 0, moves: "AA==", name: "Zoé" };
  await page.evaluate(([key, game]) => localStorage.setItem(key, JSON.stringify([game])), [WaitingKey, notOfTheDay]);
  await page.reload();
  await waitForBoard(page);
  await waitForText(page, "#ranking-status", "Le classement a refusé la partie de Zoé en Normal : ce n'est pas une partie du jour");
  assert.equal(await stored(page, WaitingKey), null);
  assert.deepEqual(errors, []);
});

test("the server's par of the day's Normal deal shows above its table, searched and then found", async (t) => {
  const database = join(folder, "par.sqlite");
  // A search of ten minutes: still under way while the page looks.
  const searching = await startTableServer(t, database, 0, ["--par-seconds", "600", "--par-threads", "1"]);
  const opened = await openPage(t, searching.url);
  await waitForText(opened.page, "#ranking-par", "Meilleur score trouvé par le solveur : recherche en cours");
  assert.deepEqual(opened.errors, []);
  await opened.context.close();
  await searching.stop();

  const server = await startTableServer(t, database);
  let par = null;
  for (let i = 0; i < 600 && !par; i++) {
    par = (await (await fetch(new URL("api/table?mode=0", server.url))).json()).par;
    if (!par) await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.ok(par && par.score > 0, "the server finds the par");
  const { page, errors } = await openPage(t, server.url);
  await page.locator("#ranking-0 li.empty").waitFor();
  const shown = page.locator("#ranking-par");
  await waitForText(page, "#ranking-par", "Meilleur score trouvé par le solveur : ");
  // The score with its thousands apart, as French writes them.
  const text = await shown.textContent();
  assert.equal(text.replace(/\s/g, ""), "Meilleurscoretrouvéparlesolveur:" + par.score);
  assert.match(text, par.score >= 1000 ? /\d\s\d{3}$/ : /\d$/);
  // Under the Normal heading, above its table; Décalage Fou has none.
  assert.equal(await shown.evaluate((element) => element.previousElementSibling.textContent), "Normal");
  assert.equal(await shown.evaluate((element) => element.nextElementSibling.id), "ranking-0");
  const parBox = await shown.boundingBox(), tableBox = await page.locator("#ranking-0").boundingBox();
  assert.ok(parBox.y + parBox.height <= tableBox.y + 1, "the par stands above the table");
  assert.equal(await page.locator(".ranking-par").count(), 1);
  assert.deepEqual(errors, []);
});

test("served without its server, the table says it is out of reach and the game plays as before", async (t) => {
  const { page, errors } = await openPage(t, siteUrl);
  await waitForText(page, "#ranking-status", "Le classement du jour n'est pas joignable");
  assert.equal(await page.locator("#ranking li").count(), 0);
  assert.equal(await page.locator("#ranking-par").textContent(), "", "no par without the server");
  assert.ok(await page.locator("#send-game").isDisabled());
  // A waiting game that is not one (edited by hand) is dropped when read, not sent.
  await page.evaluate((key) => localStorage.setItem(key, '[{"deal":1,"mode":0,"moves":"<b>","name":"x"}, 5]'), WaitingKey);
  await page.reload();
  await waitForBoard(page);
  await waitForText(page, "#ranking-status", "n'est pas joignable (page hors ligne ou servie sans son serveur).");
  assert.doesNotMatch(await rankingStatus(page).textContent(), /en attente/);
  assert.deepEqual(errors, []);
});

// The server's par of the day, once its search has found it.
async function serverPar(server) {
  for (let i = 0; i < 600; i++) {
    const { par } = await (await fetch(new URL("api/table?mode=0", server.url))).json();
    if (par) return par;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("the server finds no par");
}

// The first number of a text, its thousands apart or not.
const firstNumber = (text) => Number(/\d[\d\s]*/.exec(text)[0].replace(/\s/g, ""));

test("the day's deal has one par on the screen, the best known: the page's search above the server's, or the player's game", async (t) => {
  const server = await startTableServer(t, join(folder, "one-par.sqlite"));
  const game = finishedGameOfTheDay(0, 31);
  const searched = (await serverPar(server)).score + 7;  // the page's own search finds more than the server's
  const { page, errors } = await openPage(t, server.url, dealHash(game.deal, 0), (context) => answerParsWith(context, searched));
  await waitForText(page, "#ranking-par", "Meilleur score trouvé par le solveur : " + searched.toLocaleString("fr-FR"));
  await playActions(page, game.actions);
  await answerNameDialog(page, "Zoé");
  await page.locator("#game-end", { hasText: /Meilleur score trouvé : \d/ }).waitFor();
  await nextFrames(page);
  const best = Math.max(searched, firstNumber(await page.locator("#game-status").textContent()));
  assert.deepEqual([firstNumber(await page.locator("#game-end").textContent()), firstNumber(await page.locator("#ranking-par").textContent())],
    [best, best], "the same par under the board and above the table");
  assert.deepEqual(errors, []);
});

test("sending told to wait, then refused: the wait the server asks for, its refusals said in French by their codes, no more sending once it cannot mend", async (t) => {
  const server = await startTableServer(t, join(folder, "refusals.sqlite"));
  const game = finishedGameOfTheDay(0, 37);
  const turned = "\u202Eevil";
  // The server's own refusal of that name, its English then changed: the page goes by the code.
  const nameRefusal = await fetch(new URL("api/games", server.url), { method: "POST",
    body: JSON.stringify({ deal: game.deal, mode: 0, moves: game.moves, name: turned }) });
  assert.equal(nameRefusal.status, 400);
  const { page, errors } = await openPage(t, server.url, dealHash(game.deal, 0));
  // The server's answers to the game, one after the other.
  const answers = [
    { status: 429, headers: { "Retry-After": "60" }, body: '{"error":"too many games from this address; wait a minute"}' },
    { status: 400, body: JSON.stringify({ ...(await nameRefusal.json()), error: "that name is not taken here" }) },
    { status: 422, body: '{"code":"some-new-code","error":"deal: not a deal of the day"}' },
  ];
  await page.route("**/api/games", (route) => route.fulfill({ contentType: "application/json", ...answers.shift() }));
  const sendUnder = async (name) => {
    await page.click("#send-game");
    await page.locator("#dlg-send-name").waitFor({ state: "visible" });
    await page.fill("#send-name", name);
    await page.keyboard.press("Enter");
  };
  await playActions(page, game.actions);
  await answerNameDialog(page, "");
  await sendUnder(turned);
  await waitForText(page, "#ranking-status", "Le classement reçoit trop d'envois : nouvel essai dans 60 s.");

  await sendUnder(turned);
  await waitForText(page, "#ranking-status", "il n'accepte pas ce nom");
  assert.equal(await rankingStatus(page).textContent(),
    "Le classement a refusé la partie de " + turned + " en Normal : il n'accepte pas ce nom ; envoyez-la sous un autre.");
  assert.equal(await page.locator("#ranking-status bdi").textContent(), turned, "the name isolated from the text around it");
  assert.ok(await page.locator("#send-game").isEnabled(), "another name may mend it");

  await sendUnder("Zoé");
  await waitForText(page, "#ranking-status", "il ne la reconnaît pas comme une partie valable.");
  assert.ok(await page.locator("#send-game").isDisabled(), "sending it again cannot mend that");
  assert.equal(answers.length, 0);
  assert.deepEqual(errors, []);
});

test("Voir la partie brings the board into view, and the address changed meanwhile goes back to the player's deal", async (t) => {
  const server = await startTableServer(t, join(folder, "address.sqlite"));
  const shared = finishedGameOfTheDay(0, 41);
  const sent = await fetch(new URL("api/games", server.url), { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ deal: shared.deal, mode: 0, moves: shared.moves, name: "Zoé" }) });
  assert.equal(sent.status, 200);
  const turned = "\u202Eevil";
  const { page, errors } = await openPage(t, server.url, dealHash(72, 0));
  // The stored game's name, as a server that takes any might give it.
  await page.route("**/api/games/*", async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, json: { ...(await response.json()), name: turned } });
  });
  for (const step of dealSteps(0, 72, 0, ["play"]).filter((step) => step.action.click).slice(0, 4)) await clickBoard(page, ...step.action.click);
  await nextFrames(page);
  const played = await readBoard(page);
  // The player down at the table's end.
  await page.setViewportSize({ width: 800, height: 500 });
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  await page.locator("#ranking-0 li button.view").first().click();
  await page.locator("#dlg-viewer").waitFor({ state: "visible" });
  assert.ok(await page.evaluate(() => {
    const box = document.getElementById("board").getBoundingClientRect();
    return box.top >= 0 && box.bottom <= window.innerHeight;
  }), "the whole board in view");
  assert.equal(await page.locator("#viewer-title bdi").textContent(), turned);
  assert.match(await page.locator("#viewer-title").textContent(), / · Normal · partie n° \d+ · \d+ points$/);

  await page.evaluate(() => { location.hash = "#partie=9"; });
  await waitForText(page, "#deal-notice", "Fermez d'abord la partie du classement");
  await page.keyboard.press("Escape");
  await nextFrames(page);
  assert.equal(await page.evaluate(() => location.hash), "#partie=72");
  assert.equal(await page.locator("#deal-number").textContent(), "Partie n° 72 · Normal");
  await page.reload();
  await waitForBoard(page);
  assert.deepEqual(await readBoard(page), played, "the player's game resumes");
  assert.deepEqual(errors, []);
});
