// What the browser tests share: Debian's Chromium through Playwright's library, the page
// served by the runner, the native oracle and the Data pictures.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { delimiter, join } from "node:path";
import { chromium } from "playwright-core";

export const siteUrl = process.env.GRIBOUK_WEB_URL;
export const siteDir = process.env.GRIBOUK_SITE_DIR;
export const dataDir = process.env.GRIBOUK_DATA_DIR;  // the Windows build's Data folder (BMP)
export const oraclePath = process.env.GRIBOUK_ORACLE;

export const BoardLeft = 5;
export const BoardTop = 55;
export const NextRowTop = 302;
export const CellSize = 20;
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

// A fresh context and page; with seconds, the page's clock stands still at that time.
export async function openGame(browser, { seconds, viewport = { width: 800, height: 600 }, ...options } = {}) {
  const context = await browser.newContext({ viewport, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  if (seconds !== undefined) await page.clock.setFixedTime(seconds * 1000);
  await page.goto(siteUrl);
  await waitForBoard(page);
  return { context, page, errors };
}

export function waitForBoard(page) {
  return page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 15000 });
}

// "board" (12 rows) and "nextRow" as the native core deals them for that clock.
export function nativeDeal(seconds, folder) {
  const text = execFileSync(oraclePath, ["deal", String(seconds)], { cwd: folder, encoding: "utf8" });
  const lines = text.trim().split("\n").map((line) => line.split(" ").map(Number));
  return { board: lines.slice(0, 12), nextRow: lines[12] };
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

// The nine tiles of a set ("formes" or "boules"), each as a string of its RGB pixels.
export function tileKeys(folder) {
  const keys = new Map();
  for (const value of TileValues) keys.set(readBmp(join(dataDir, folder, value + ".bmp")).flat(2).join(","), value);
  return keys;
}

export async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("board");
    return Array.from(canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data);
  });
}

function CellKey(pixels, left, top) {
  const values = [];
  for (let y = top; y < top + CellSize; y++)
    for (let x = left; x < left + CellSize; x++) {
      const i = (y * 355 + x) * 4;
      values.push(pixels[i], pixels[i + 1], pixels[i + 2]);
    }
  return values.join(",");
}

// The board and next row read off the canvas, each cell by exact match with a picture of
// the tile set; a cell that matches none reads as null.
export async function readBoard(page, folder = "formes") {
  const keys = tileKeys(folder);
  const pixels = await canvasPixels(page);
  const cell = (left, top) => {
    const value = keys.get(CellKey(pixels, left, top));
    return value === undefined ? null : value;
  };
  const board = [];
  for (let r = 0; r < 12; r++) {
    const row = [];
    for (let c = 0; c < 12; c++) row.push(cell(BoardLeft + CellSize * c, BoardTop + CellSize * r));
    board.push(row);
  }
  const nextRow = [];
  for (let i = 0; i < 12; i++) nextRow.push(cell(BoardLeft + CellSize * i, NextRowTop));
  return { board, nextRow };
}
