// What the browser tests share: Debian's Chromium through Playwright's library, the page
// served by the runner, the native oracle and the Data pictures.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import { after, before } from "node:test";
import { chromium } from "playwright-core";

export const siteUrl = process.env.GRIBOUK_WEB_URL;
export const siteDir = process.env.GRIBOUK_SITE_DIR;
export const dataDir = process.env.GRIBOUK_DATA_DIR;  // the Windows build's Data folder (BMP)
export const oraclePath = process.env.GRIBOUK_ORACLE;

// The numbers the page shares with the program, as the build wrote them from its headers
// (page_constants.js, "const A=1,B=2;"): the canvas's size, where the board lies and its cells.
const pageConstants = process.env.GRIBOUK_PAGE_CONSTANTS
  ? Object.fromEntries([...readFileSync(process.env.GRIBOUK_PAGE_CONSTANTS, "utf8").matchAll(/([A-Za-z]+)=(\d+)/g)]
    .map(([, name, value]) => [name, Number(value)]))
  : {};
export const { BoardWidth, BoardHeight, BoardLeft, BoardTop, CellSize, BoardCells, HintRowStep } = pageConstants;
export const TileValues = [0, 1, 2, 3, 4, 10, 20, 30, 40];

// This machine's network is closed, and a test needs nothing of Google's services.
export const browserFlags = [
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

// CHROMIUM when set, otherwise the first Chromium or Chrome on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const names = ["chromium", "chromium-browser", "google-chrome", "google-chrome-stable"];
  for (const folder of (process.env.PATH || "").split(delimiter))
    for (const name of names) if (folder && existsSync(join(folder, name))) return join(folder, name);
  throw new Error("no Chromium found: install Debian's chromium or set CHROMIUM to the browser");
}

export function launchBrowser() {
  return chromium.launch({ executablePath: findChromium(), args: browserFlags });
}

// The test file's browser, launched before its first test and closed after its last:
// `const browser = useBrowser();`, then `browser()` in the tests.
export function useBrowser() {
  let browser;
  before(async () => { browser = await launchBrowser(); });
  after(async () => { await browser.close(); });
  return () => browser;
}

// A fresh context and page; with seconds, the page's clock stands still at that time;
// setUp(context) runs before the page opens; hash is the address's fragment ("#partie=7").
export async function openGame(browser, { seconds, viewport = { width: 800, height: 600 }, setUp, hash = "", ...options } = {}) {
  const context = await browser.newContext({ viewport, ...options });
  if (setUp) await setUp(context);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  if (seconds !== undefined) await page.clock.setFixedTime(seconds * 1000);
  await page.goto(siteUrl + hash);
  await waitForBoard(page);
  return { context, page, errors };
}

// Ready, and one frame further: the board is fitted to the window within the first frame's
// layout, so that a size read in the task that set data-ready may be the one before.
export async function waitForBoard(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 15000 });
  await nextFrames(page);
}

// The native core run in folder (its Reglages.cfg and SCORES.sco, if any) with that clock
// and those actions (tests/web/oracle/oracle.cpp): { seed, steps }, a step for the start-up
// and one for each action.
export function runOracle(folder, seconds, actions = []) {
  const text = execFileSync(oraclePath, ["--seed", String(seconds), ...actions.map(String)], {
    cwd: folder,
    encoding: "utf8",
    maxBuffer: 1 << 28,
  });
  return JSON.parse(text);
}

// What the canvas shows of a step: the board as drawn and the next row.
export const shownOf = (step) => ({ board: step.shownBoard, nextRow: step.nextRow });

// The oracle's steps from deal number `deal` in that mode on (started after the start-up
// with that clock): the deal, then each action.
export function dealSteps(seconds, deal, mode, actions = []) {
  return runOracle(oracleFolder(), seconds, ["deal", deal, mode, ...actions]).steps.slice(1);
}

// "board" (12 rows) and "nextRow" as the native core deals them for that clock.
export function nativeDeal(seconds, folder) {
  return shownOf(runOracle(folder, seconds).steps[0]);
}

// A fresh folder holding these files ({ name: bytes as a latin1 string }), for the oracle
// or a browser profile; removed when the test file ends.
const folders = [];
process.on("exit", () => { for (const folder of folders) rmSync(folder, { recursive: true, force: true }); });
export function oracleFolder(files = {}) {
  const folder = mkdtempSync(join(tmpdir(), "gribouk-oracle-"));
  folders.push(folder);
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes, "latin1");
  return folder;
}

// The next row's top and the panel texts' left edges, which only the core's paint knows (the
// page's scripts never need them): the native core says them.
const paintLayout = oraclePath ? runOracle(oracleFolder(), 0) : {};
export const NextRowTop = paintLayout.nextRowTop;

// Code page 1252 bytes as hex, for the oracle's "name" action (Latin-1 letters only).
export const hexOf = (text) => Buffer.from(text, "latin1").toString("hex");

// The browser's copy of the game's files, a latin1 string a byte, or null when none.
export function storedFile(page, name) {
  return page.evaluate((key) => localStorage.getItem(key), "gribouk:" + name);
}

// The files the page finds at its first start ({ name: latin1 string }), for openGame's
// storageState option.
export function storedFiles(files) {
  const localStorage = Object.entries(files).map(([name, value]) => ({ name: "gribouk:" + name, value }));
  return { cookies: [], origins: [{ origin: new URL(siteUrl).origin, localStorage }] };
}

export const fileHex = (latin1) => (latin1 === null ? null : Buffer.from(latin1, "latin1").toString("hex"));

// A press of the main button at canvas pixel (x, y), wherever the canvas is and at its scale.
export async function clickBoard(page, x, y, { touch = false } = {}) {
  const box = await page.locator("#board").boundingBox();
  const at = [box.x + ((x + 0.5) * box.width) / BoardWidth, box.y + ((y + 0.5) * box.height) / BoardHeight];
  if (touch) await page.touchscreen.tap(...at);
  else await page.mouse.click(...at);
}

// Waits for the frame that a click or command asked for to be drawn.
export function nextFrames(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// The texts still whole on the board's canvas, by place: a text is dropped as soon as
// anything is drawn over a part of its box, so that a text the page should have drawn again
// is missing. A text is its white box (as high as a character) and the characters drawn into
// it from the page's picture of them (PanelGlyphs), read back by where they come from in it,
// with spaces for the gaps. Installed before the page's own script runs.
export async function recordPanelTexts(context) {
  await context.addInitScript(() => {
    const shown = new Map();  // "x,y" -> { x, left, top, right, bottom, glyphs: [{ at, character, width }] }
    let characters = null;  // x in the picture -> { character, width }; the space's width
    const glyphsOf = () => {
      if (!characters) {
        characters = new Map();
        let x = 0;
        [...PanelGlyphs.characters].forEach((character, i) => {
          characters.set(x, { character, width: PanelGlyphs.widths[i] });
          x += PanelGlyphs.widths[i];
        });
        characters.space = PanelGlyphs.widths[PanelGlyphs.characters.indexOf(" ")];
      }
      return characters;
    };
    window.__panelTexts = shown;
    window.__panelText = (box) => {
      let text = "";
      let at = box.left;
      const space = glyphsOf().space;
      for (const glyph of box.glyphs) {
        for (; at < glyph.at; at += space) text += " ";
        text += glyph.character;
        at = glyph.at + glyph.width;
      }
      for (; at < box.right; at += space) text += " ";
      return text;
    };
    const proto = CanvasRenderingContext2D.prototype;
    const onBoard = (context) => context.canvas.id === "board";
    const cover = (x, y, width, height) => {
      for (const [key, text] of shown)
        if (x < text.right && text.left < x + width && y < text.bottom && text.top < y + height) shown.delete(key);
    };
    const { fillRect, drawImage, putImageData } = proto;
    proto.fillRect = function (x, y, width, height) {
      if (onBoard(this)) {
        cover(x, y, width, height);
        if (typeof PanelGlyphs !== "undefined" && height === PanelGlyphs.height && this.fillStyle === "#ffffff")
          shown.set(x + "," + y, { x, left: x, top: y, right: x + width, bottom: y + height, glyphs: [] });
      }
      return fillRect.call(this, x, y, width, height);
    };
    proto.drawImage = function (image, ...places) {
      if (onBoard(this)) {
        const [x, y, width, height] = places.length === 8 ? places.slice(4) : places.length === 4 ? places : [...places, image.width, image.height];
        const glyph = typeof PanelGlyphs !== "undefined" && image.src === PanelGlyphs.picture && places.length === 8
          ? glyphsOf().get(places[0]) : null;
        const box = glyph && [...shown.values()].find((text) => text.top === y && text.left <= x && x + width <= text.right);
        if (box) box.glyphs.push({ at: x, character: glyph.character, width: glyph.width });
        else cover(x, y, width, height);
      }
      return drawImage.call(this, image, ...places);
    };
    proto.putImageData = function (pixels, x, y, ...rest) {
      if (onBoard(this)) cover(x, y, pixels.width, pixels.height);
      return putImageData.call(this, pixels, x, y, ...rest);
    };
  });
}

// The texts on the canvas, top to bottom, with their x: the panel's five.
export function panelTexts(page) {
  return page.evaluate(() => [...window.__panelTexts.values()].sort((a, b) => a.top - b.top).map((box) => ({ text: window.__panelText(box), x: box.x })));
}

// The five panel texts of the Windows paint for a step, with their x.
export function expectedPanel(step) {
  const crazy = step.mode === 1;
  return [
    step.score + " ".repeat(11),
    step.selectionValue === 0 ? "    -           " : "+" + step.selectionValue + " ".repeat(8),
    crazy ? "Décalage" : "Normal",
    crazy ? "fou" : " ",
    String(step.bestScore),
  ].map((text, i) => ({ text, x: paintLayout.panelLefts[i] }));
}

// The page after a step matches the core's: board and next row by their pixels, the panel
// by the texts drawn (recordPanelTexts installed).
export async function expectStep(page, step, folder = "formes") {
  await nextFrames(page);
  const label = JSON.stringify(step.action);
  assert.deepEqual(await readBoard(page, folder), shownOf(step), `board after ${label}`);
  assert.deepEqual(await panelTexts(page), expectedPanel(step), `panel after ${label}`);
}

// A name confirmed or a question answered runs once the page holds the lock on the files
// that every tab takes: this waits for it to have run, lock requests being granted in turn.
export function filesSettled(page) {
  return page.evaluate(() => navigator.locks.request("gribouk-files", () => {}));
}

// Clicks a button whose step waits for the files' lock, and waits for the step.
export async function clickAndSettle(page, selector) {
  await page.locator(selector).click();
  await filesSettled(page);
}

// The native core's whole game for that clock, clicked on the page until the name is asked for.
export async function playToTheName(page, seconds) {
  const moves = runOracle(oracleFolder(), seconds, ["play"]).steps.filter((step) => step.action.click);
  for (const step of moves) await clickBoard(page, ...step.action.click);
  await page.locator("#dlg-name").waitFor({ state: "visible" });
}

// Opens a pop-up of the menu bar and chooses an item, or chooses an entry of the bar.
export async function chooseMenu(page, ...texts) {
  for (const text of texts) await page.getByRole("menuitem", { name: text, exact: true }).click();
}

// A 24-bit bottom-up BMP as rows of [r, g, b].
export function readBmp(path) {
  const bytes = readFileSync(path);
  const offset = bytes.readUInt32LE(10);
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rows = [];
  for (let y = 0; y < height; y++) {
    const start = offset + (height - 1 - y) * stride;
    const row = [];
    for (let x = 0; x < width; x++) row.push([bytes[start + 3 * x + 2], bytes[start + 3 * x + 1], bytes[start + 3 * x]]);
    rows.push(row);
  }
  return rows;
}

// The nine tiles of a set ("formes" or "boules"), each as its RGB bytes, read once.
const tileSets = new Map();
export function tilePixels(folder) {
  if (!tileSets.has(folder))
    tileSets.set(folder, TileValues.map((value) => ({ value, rgb: readBmp(join(dataDir, folder, value + ".bmp")).flat(2) })));
  return tileSets.get(folder);
}

// The board and next row read off the canvas, each cell by exact match with a picture of
// the tile set (compared in the page: the canvas stays there); a cell that matches none
// reads as null.
export async function readBoard(page, folder = "formes") {
  const cells = [];
  for (let r = 0; r < BoardCells; r++) for (let c = 0; c < BoardCells; c++) cells.push([BoardLeft + CellSize * c, BoardTop + CellSize * r]);
  for (let i = 0; i < BoardCells; i++) cells.push([BoardLeft + CellSize * i, NextRowTop]);
  const known = await page.evaluate((name) => Boolean(window.__tiles && window.__tiles[name]), folder);
  const values = await page.evaluate(({ folder, given, cells, size }) => {
    window.__tiles = window.__tiles || {};
    if (given) window.__tiles[folder] = given;
    const tiles = window.__tiles[folder];
    const canvas = document.getElementById("board");
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const matches = (tile, left, top) => {
      let k = 0;
      for (let y = top; y < top + size; y++)
        for (let x = left; x < left + size; x++) {
          const i = (y * canvas.width + x) * 4;
          if (pixels[i] !== tile[k] || pixels[i + 1] !== tile[k + 1] || pixels[i + 2] !== tile[k + 2]) return false;
          k += 3;
        }
      return true;
    };
    return cells.map(([left, top]) => {
      const found = tiles.find((tile) => matches(tile.rgb, left, top));
      return found ? found.value : null;
    });
  }, { folder, given: known ? null : tilePixels(folder), cells, size: CellSize });
  const board = [];
  for (let r = 0; r < BoardCells; r++) board.push(values.slice(BoardCells * r, BoardCells * (r + 1)));
  return { board, nextRow: values.slice(BoardCells * BoardCells) };
}

// The address's fragment of a deal: "#partie=N", with "&mode=fou" in Décalage Fou (mode 1).
export const dealHash = (deal, mode) => "#partie=" + deal + (mode === 1 ? "&mode=fou" : "");

// Plays an oracle step's action on the page: a click, the menu's undo or its new game.
export async function playAction(page, action) {
  if (action.click) await clickBoard(page, ...action.click);
  else if (action === "undo") await chooseMenu(page, "| Annuler la derniere action |");
  else if (action === "new") await chooseMenu(page, "| Jeu |", "Nouveau Jeu");
  else throw new Error("no such action on the page: " + JSON.stringify(action));
}

// The oracle's actions of its steps, as its command line gives them again.
export const actionsOf = (steps) => steps.flatMap(({ action }) =>
  action.click ? ["click", ...action.click] : action.deal ? ["deal", ...action.deal] : [action]);

// The text under the board that names the deal being played.
export const dealLabel = (page) => page.locator("#deal-number").textContent();
export const plainLabel = (deal, mode) => "Partie n° " + deal + " · " + (mode === 1 ? "Décalage Fou" : "Normal");

// The solver's worker replaced by one that answers every par search with that score and no
// moves, and no hint: a par the test chooses.
export function answerParsWith(context, score) {
  return context.route("**/solver_worker.js", (route) => route.fulfill({
    contentType: "text/javascript",
    body: `self.onmessage = ({ data }) => {
      if (data.parDeal !== undefined) self.postMessage({ id: data.id, parDeal: data.parDeal, score: ${Number(score)}, moves: [] });
    };`,
  }));
}
