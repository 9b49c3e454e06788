// The page on any screen and zoom: zooming in never shrinks the board, a narrow screen gives
// the board its width with cells and controls a finger can take and text that can be read,
// the first frame is already the final layout, and dialogs opened together leave one another
// in sight.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  BoardCells, BoardLeft, BoardTop, BoardWidth, CellSize, chooseMenu, clickBoard, nextFrames, NextRowTop, openGame,
  useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;
const Phone = { isMobile: true, hasTouch: true };

const browser = useBrowser();

// Text under 12 CSS pixels, controls under 24 by 24, and a dialog's choices that run past their
// place or into one another, among what is in sight within scope.
function SmallThings(page, scope = "body") {
  return page.evaluate((scope) => {
    const root = document.querySelector(scope);
    const shown = (element) => element.getClientRects().length > 0 && !element.closest(".spoken") &&
      getComputedStyle(element).visibility !== "hidden";
    const small = [];
    const texts = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = texts.nextNode(); node; node = texts.nextNode()) {
      const element = node.parentElement;
      if (node.textContent.trim() && shown(element) && parseFloat(getComputedStyle(element).fontSize) < 12)
        small.push("text " + JSON.stringify(node.textContent.trim().slice(0, 20)) + " " + getComputedStyle(element).fontSize);
    }
    for (const control of root.querySelectorAll("button, input, [role=menuitem]")) {
      const box = control.getBoundingClientRect();
      if (shown(control) && (box.width < 24 || box.height < 24))
        small.push((control.id || control.textContent.trim() || control.className) + " " + box.width + " x " + box.height);
    }
    const choices = [...root.querySelectorAll("label.du")].filter(shown);
    for (const [i, choice] of choices.entries()) {
      if (choice.scrollWidth > choice.clientWidth + 1) small.push(choice.textContent.trim() + " runs past its place");
      const box = choice.getBoundingClientRect();
      for (const other of choices.slice(i + 1)) {
        const near = other.getBoundingClientRect();
        if (box.left < near.right && near.left < box.right && box.top < near.bottom && near.top < box.bottom)
          small.push(choice.textContent.trim() + " runs into " + other.textContent.trim());
      }
    }
    return small;
  }, scope);
}

test("zooming in on 1280 x 800 never makes the board smaller, and the menu bar stays one line", async () => {
  let before = 0;
  for (const zoom of [1, 1.5, 2, 3]) {
    const viewport = { width: Math.round(1280 / zoom), height: Math.round(800 / zoom) };
    const { context, page, errors } = await openGame(browser(), { seconds: Seconds, viewport, deviceScaleFactor: zoom });
    const box = await page.locator("#board").boundingBox();
    const devicePixels = box.width * zoom;
    assert.ok(devicePixels >= before - 0.5, `at ${zoom * 100} %: ${devicePixels} device pixels, ${before} before`);
    before = devicePixels;
    const layout = await page.evaluate(() => ({
      lines: new Set([...document.querySelectorAll("#menubar > .menu-entry")].map((entry) => entry.offsetTop)).size,
      across: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    }));
    assert.ok(layout.lines === 1 && layout.across <= 0, `at ${zoom * 100} %: ${JSON.stringify(layout)}`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test("on a narrow screen the board takes the width, with its panel, controls and dialogs for a finger", async () => {
  for (const [viewport, options] of [
    [{ width: 320, height: 480 }, { deviceScaleFactor: 2, ...Phone }],
    [{ width: 360, height: 640 }, { deviceScaleFactor: 3, ...Phone }],
    [{ width: 412, height: 823 }, { deviceScaleFactor: 2.625, ...Phone }],
    [{ width: 400, height: 700 }, { deviceScaleFactor: 1 }],  // a narrow window, its scroll bar beside the page
  ]) {
    const at = `${viewport.width} x ${viewport.height}`;
    const { context, page, errors } = await openGame(browser(), { seconds: Seconds, viewport, ...options });
    const frame = await page.locator("#window").boundingBox();
    assert.ok(frame.x >= 0 && frame.x + frame.width <= viewport.width, `${at}: the window on the screen, ${JSON.stringify(frame)}`);
    const box = await page.locator("#board").boundingBox();
    const scale = box.width / BoardWidth;
    assert.ok(CellSize * scale >= 24, `${at}: cells of ${CellSize * scale}`);
    const cells = { left: box.x + BoardLeft * scale, right: box.x + (BoardLeft + BoardCells * CellSize) * scale, bottom: box.y + (NextRowTop + CellSize) * scale };
    assert.ok(cells.left >= 0 && cells.right <= viewport.width && cells.right >= viewport.width * 0.9, `${at}: ${JSON.stringify(cells)}`);
    const panel = await page.locator("#panel-view").boundingBox();
    assert.ok(panel && panel.width > 0 && panel.y + panel.height <= box.y + BoardTop * scale, `${at}: the panel above the board`);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth), `${at}: nothing to scroll across`);

    // A tap selects a block: the panel above the board shows what the canvas's panel shows.
    await clickBoard(page, BoardLeft + 5, BoardTop + 5, { touch: Boolean(options.hasTouch) });
    await nextFrames(page);
    const same = await page.evaluate(() => {
      const source = document.getElementById("board").getContext("2d");
      const view = document.getElementById("panel-view").getContext("2d");
      let x = 0;
      return PictureLayout.slots.every(([left, top, width, height]) => {
        const a = source.getImageData(left, top, width, height).data, b = view.getImageData(x, 0, width, height).data;
        x += width;
        return a.every((value, i) => value === b[i]);
      });
    });
    assert.ok(same, `${at}: the panel's slots`);

    assert.deepEqual(await SmallThings(page), [], `${at}: the page`);
    await chooseMenu(page, "| Jeu |");
    assert.deepEqual(await SmallThings(page, "#menubar"), [], `${at}: the menu`);
    await chooseMenu(page, "| Jeu |");
    // The reset question opens over the scores, which close after it.
    for (const [id, open, close] of [
      ["dlg-options", ["| Jeu |", "Options"], "#opt-2"],
      ["dlg-scores", ["| Jeu |", "Meilleurs scores"], null],
      ["dlg-message", "#scores-2", "#message-no"],
      ["dlg-scores", null, "#scores-1"],
      ["dlg-help", ["| ? |", "Aide"], "#dlg-help [data-action=ok]"],
      ["dlg-about", ["| ? |", "A Propos"], "#dlg-about [data-action=ok]"],
      ["dlg-transfer", "#open-transfer", "#dlg-transfer [data-action=ok]"],
    ]) {
      if (typeof open === "string") await page.locator(open).click(); else if (open) await chooseMenu(page, ...open);
      const dialog = await page.locator("#" + id).boundingBox();
      assert.ok(dialog.x >= 0 && dialog.x + dialog.width <= viewport.width, `${at}: ${id} across the screen`);
      assert.deepEqual(await SmallThings(page, "#" + id), [], `${at}: ${id}`);
      if (close) await page.locator(close).click();
    }
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test("the first frame is already the final layout, while the program is still on its way", async () => {
  for (const options of [
    { viewport: { width: 1280, height: 800 } },
    { viewport: { width: 412, height: 823 }, deviceScaleFactor: 2.625, ...Phone },
  ]) {
    const { context, page, errors } = await openGame(browser(), {
      seconds: Seconds,
      ...options,
      setUp: async (fresh) => {
        await fresh.route("**/gribouk.wasm", async (route) => {
          await new Promise((done) => setTimeout(done, 300));
          await route.continue();
        });
        await fresh.addInitScript(() => {
          window.__shift = 0;
          new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.__shift += entry.value;
          }).observe({ type: "layout-shift", buffered: true });
        });
      },
    });
    // Until the rest of the page has come to life and the first answers are in.
    await page.locator("#ranking").waitFor({ state: "visible" });
    await page.waitForTimeout(500);
    await nextFrames(page);
    const shift = await page.evaluate(() => window.__shift);
    assert.ok(shift < 0.01, `${JSON.stringify(options.viewport)}: cumulative layout shift ${shift}`);
    assert.match(await page.locator("meta[name=description]").getAttribute("content"), /\S/);
    assert.deepEqual(errors, []);
    // The service worker's copy of the program may still be on its way.
    await context.unrouteAll({ behavior: "ignoreErrors" });
    await context.close();
  }
});

test("at 1280 x 800, of three dialogs open, none hides another whole, and the top one can be closed", async () => {
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, viewport: { width: 1280, height: 800 } });
  // A page taller than the screen, as with the day's table under the window: the room kept for the
  // scroll bar is no place for a dialog.
  await page.evaluate(() => { document.body.style.minHeight = "150vh"; });
  for (const menus of [
    [["| Jeu |", "Options"], ["| Jeu |", "Meilleurs scores"], ["| ? |", "Aide"]],
    [["| ? |", "Aide"], ["| ? |", "A Propos"], ["| Jeu |", "Meilleurs scores"]],
    [["| ? |", "A Propos"], ["| Jeu |", "Options"], ["| ? |", "Aide"]],
  ]) {
    for (const menu of menus) await chooseMenu(page, ...menu);
    // Each one against those under it.
    const hidden = await page.evaluate(() => {
      const open = [...document.querySelectorAll("dialog[open]")].sort((a, b) => a.style.zIndex - b.style.zIndex);
      const boxes = open.map((dialog) => dialog.getBoundingClientRect());
      const pairs = [];
      boxes.forEach((upper, i) => boxes.slice(0, i).forEach((lower, j) => {
        if (upper.left <= lower.left && upper.top <= lower.top && upper.right >= lower.right && upper.bottom >= lower.bottom)
          pairs.push(open[i].id + " over " + open[j].id);
      }));
      // The one on top shows its close box whole: nothing, not even the room kept for a scroll
      // bar, lies over its right end.
      const close = open.at(-1).querySelector(".caption .close").getBoundingClientRect();
      const hit = document.elementFromPoint(close.right - 2, close.top + close.height / 2);
      if (!hit || !hit.matches(".caption .close")) pairs.push(open.at(-1).id + "'s close box out of reach");
      for (const dialog of open) dialog.close();
      return pairs;
    });
    assert.deepEqual(hidden, [], JSON.stringify(menus));
  }
  assert.deepEqual(errors, []);
  await context.close();
});
