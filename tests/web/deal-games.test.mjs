// The address #partie=N starts deal N: the board is the core's deal N in each mode, cell by
// cell, and a whole game from it plays as the core's, move by move.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  dealHash, dealLabel, dealSteps, expectStep, openGame, plainLabel, playAction, recordPanelTexts, siteUrl, useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;

const browser = useBrowser();

test("#partie=N shows the core's deal N in each mode, and a whole game from it plays as the core's", async () => {
  for (const deal of [0, 1, 4294967295, 2147483648, 123456789])
    for (const mode of [0, 1]) {
      const steps = dealSteps(Seconds, deal, mode, ["play"]);
      const { context, page, errors } = await openGame(browser(), { seconds: Seconds, hash: dealHash(deal, mode), setUp: recordPanelTexts });
      await expectStep(page, steps[0]);
      assert.equal(await dealLabel(page), plainLabel(deal, mode));
      for (const step of steps.slice(1)) {
        await playAction(page, step.action);
        await expectStep(page, step);
      }
      assert.ok(steps.at(-1).gameOver, `deal ${deal} in mode ${mode} played to its end`);
      assert.equal(page.url(), siteUrl + dealHash(deal, mode), "the address keeps the deal being played");
      assert.deepEqual(errors, []);
      await context.close();
    }
});
