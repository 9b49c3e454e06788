// The board fits the screen at a whole scale; on a phone, a tap selects and a second tap
// destroys.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  BoardCells, BoardLeft, BoardWidth, CellSize, clickBoard, nextFrames, NextRowTop, openGame, oracleFolder, readBoard,
  runOracle, shownOf, useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;

const browser = useBrowser();

test("the board is drawn at the largest whole scale of device pixels that fits the window", async () => {
  for (const { viewport, deviceScaleFactor, width } of [
    { viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1, width: 2 * BoardWidth },
    { viewport: { width: 900, height: 700 }, deviceScaleFactor: 1.5, width: (2 * BoardWidth) / 1.5 },
    { viewport: { width: 900, height: 700 }, deviceScaleFactor: 1, width: BoardWidth },
  ]) {
    const { context, page, errors } = await openGame(browser(), { seconds: Seconds, viewport, deviceScaleFactor });
    const box = await page.locator("#board").boundingBox();
    assert.ok(Math.abs(box.width - width) < 0.01, `${JSON.stringify(viewport)} at ${deviceScaleFactor}: width ${box.width}`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test("a tap selects and a second tap destroys, on a phone", async () => {
  const phone = { width: 390, height: 844 };
  const { context, page, errors } = await openGame(browser(), {
    seconds: Seconds, viewport: phone, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });

  // The whole board on the screen: its cells and the next row.
  const box = await page.locator("#board").boundingBox();
  const scale = box.width / BoardWidth;
  assert.ok(box.x + BoardLeft * scale >= 0 && box.x + (BoardLeft + BoardCells * CellSize) * scale <= phone.width &&
    box.y + (NextRowTop + CellSize) * scale <= phone.height, JSON.stringify(box));

  const [start, select, destroy] = runOracle(oracleFolder(), Seconds, ["play"]).steps;
  assert.deepEqual(await readBoard(page), shownOf(start));
  for (const step of [select, destroy]) {
    await clickBoard(page, ...step.action.click, { touch: true });
    await nextFrames(page);
    assert.deepEqual(await readBoard(page), shownOf(step), JSON.stringify(step.action));
  }
  assert.deepEqual(errors, []);
  await context.close();
});
