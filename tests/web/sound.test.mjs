// The sounds a game plays, as the native core plays them: the two pops in turn when "Son"
// is on, none when it is off, the fanfare of a score that enters the table either way.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  chooseMenu, clickAndSettle, clickBoard, hexOf, nextFrames, openGame, oracleFolder, runOracle, storedFiles,
  useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;

const browser = useBrowser();

// Keeps every buffer the page starts, before the page's script runs.
async function RecordSounds(context) {
  await context.addInitScript(() => {
    window.__started = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      window.__started.push(this.buffer);
      return start.apply(this, args);
    };
  });
}

// The sounds started so far, named by the file whose decoded samples they are.
function SoundsStarted(page) {
  return page.evaluate(async () => {
    const names = [];
    for (const buffer of window.__started) {
      let found = "?";
      for (const name of ["Gribo1", "Gribo2", "tada"]) {
        const bytes = await (await fetch("Data/" + name + ".opus")).arrayBuffer();
        const decoded = await new OfflineAudioContext(1, 1, buffer.sampleRate).decodeAudioData(bytes);
        const [a, b] = [decoded.getChannelData(0), buffer.getChannelData(0)];
        if (a.length === b.length && a.every((sample, i) => sample === b[i])) found = name;
      }
      names.push("Data/" + found + ".wav");
    }
    return names;
  });
}

test("the pops in turn with Son, none without, the fanfare in both", async () => {
  const files = { "Reglages.cfg": "0 0 1 " };
  const steps = runOracle(oracleFolder(files), Seconds, [
    "play", "name", hexOf("Ana"), "options", 0, 0, 0, "new", "play", "name", hexOf("Ana"),
  ]).steps;
  const newGame = steps.findIndex((step) => step.action === "new");
  const games = [steps.slice(1, newGame), steps.slice(newGame + 1)];
  assert.ok(games[1].some((step) => step.sounds.length > 0), "the second game ends in the table too");

  const { context, page, errors } = await openGame(browser(), {
    seconds: Seconds, storageState: storedFiles(files), setUp: RecordSounds,
  });
  await page.waitForFunction(() => soundBuffers.size === 3);  // decoded once the page is idle
  assert.deepEqual(await SoundsStarted(page), [], "nothing before the first click");

  for (const [index, game] of games.entries()) {
    if (index === 1) {
      await chooseMenu(page, "| Jeu |", "Options");
      await page.locator("#opt-1003").uncheck();
      await page.locator("#opt-1").click();
      await chooseMenu(page, "| Jeu |", "Nouveau Jeu");
    }
    await page.evaluate(() => { window.__started.length = 0; });
    for (const step of game.filter((s) => s.action.click)) await clickBoard(page, ...step.action.click);
    await nextFrames(page);
    assert.deepEqual(await SoundsStarted(page), game.flatMap((step) => step.sounds), `game ${index + 1}`);
    await page.locator("#name-1007").fill("Ana");
    await clickAndSettle(page, "#name-1");
    await page.locator("#scores-1").click();
  }
  assert.deepEqual(errors, []);
  await context.close();
});
