// The scores file as copies of the Windows game share it: a name left in the field when the
// page is closed enters, as a name dialog ended by the quit message leaves it; and two tabs,
// like two copies of the game in one folder, keep each other's entries; a file too large to be
// one of the game's is not imported.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
  clickAndSettle, expectedPanel, filesSettled, nextFrames, openGame, oracleFolder, panelTexts, playToTheName,
  recordPanelTexts, runOracle, storedFile, useBrowser, waitForBoard,
} from "./support.mjs";

const Seconds = 1700000000;

const browser = useBrowser();

test("a name left in the field when the page closes still enters, in code page 1252, and the settings keep the old one", async () => {
  const { context, page } = await openGame(browser(), { seconds: Seconds });
  await playToTheName(page, Seconds);
  await page.fill("#name-1007", "Le Roi \u2603");  // a snowman: no such character in code page 1252
  await page.reload();  // the name dialog still open
  await waitForBoard(page);
  assert.match(await storedFile(page, "SCORES.sco"), /^Le\xA4Roi\xA4\? \d+ /);
  assert.equal(await storedFile(page, "Reglages.cfg"), null, "only OK saves the name in the settings");
  await context.close();
});

test("an entry placed in one tab keeps the scores another tab saved while the name was asked for", async () => {
  const { context, page } = await openGame(browser(), { seconds: Seconds });
  await playToTheName(page, Seconds);
  const other = await context.newPage();
  await other.goto(page.url());
  await waitForBoard(other);
  const empty = "<...VIDE...> 0 ";
  const imported = "Autre 900 " + empty.repeat(9);
  await other.click("#open-transfer");
  const [chooser] = await Promise.all([other.waitForEvent("filechooser"), other.click("#import-SCORES\\.sco")]);
  await chooser.setFiles({ name: "SCORES.sco", mimeType: "application/octet-stream", buffer: Buffer.from(imported, "latin1") });
  await clickAndSettle(other, "#message-yes");
  assert.equal(await storedFile(other, "SCORES.sco"), imported);

  await page.fill("#name-1007", "Le Roi");
  await clickAndSettle(page, "#name-1");
  const scores = await storedFile(page, "SCORES.sco");
  assert.match(scores, /Autre 900 /);
  assert.match(scores, /Le\xA4Roi \d+ /);
  await context.close();
});

test("a file to import larger than any of the game's is refused and the stored one kept", async () => {
  const { context, page, errors } = await openGame(browser());
  await page.click("#open-transfer");
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click("#import-SCORES\\.sco")]);
  await chooser.setFiles({ name: "SCORES.sco", mimeType: "application/octet-stream", buffer: Buffer.alloc((1 << 20) + 1, 0x41) });
  await page.locator("#dlg-message").waitFor({ state: "visible" });
  assert.equal(await page.textContent("#dlg-message-text"), "Ce fichier est trop gros pour être un fichier du jeu.");
  assert.equal(await page.locator("#message-yes").isVisible(), false, "nothing to confirm");
  await page.click("#message-ok");
  assert.equal(await storedFile(page, "SCORES.sco"), null);
  assert.deepEqual(errors, []);
  await context.close();
});

test("tabs confirming their names 0, 2 and 5 ms apart keep both entries, and a reset is not undone", async () => {
  const { context, page: first } = await openGame(browser(), { seconds: Seconds });
  const second = await context.newPage();
  await second.clock.setFixedTime(Seconds * 1000);
  await second.goto(first.url());
  await waitForBoard(second);
  const tabs = [first, second];
  // Each tab presses its button after a wait of its own, set off together, gap apart (the
  // tabs' clocks stand still; their timers run).
  const pressTogether = (selectors, gap) => Promise.all(tabs.map((tab, i) => tab.evaluate(({ selector, wait }) =>
    new Promise((done) => setTimeout(() => { document.querySelector(selector).click(); done(); }, wait)),
  { selector: selectors[i], wait: 200 + i * gap })));
  // The tabs share the game in progress's record: without it, a reload deals the clock's deal.
  const startAgain = async (tab) => {
    await tab.evaluate(() => { localStorage.removeItem("gribouk:partie"); sessionStorage.removeItem("gribouk:partie"); });
    await tab.reload();
    await waitForBoard(tab);
  };
  for (const gap of [0, 2, 5]) {
    await Promise.all(tabs.map((tab) => playToTheName(tab, Seconds)));
    await tabs[0].fill("#name-1007", "Un" + gap);
    await tabs[1].fill("#name-1007", "Deux" + gap);
    await pressTogether(["#name-1", "#name-1"], gap);
    await Promise.all(tabs.map(filesSettled));
    const scores = await storedFile(first, "SCORES.sco");
    assert.match(scores, new RegExp(`Un${gap} \\d+ `), `${gap} ms: the first tab's entry`);
    assert.match(scores, new RegExp(`Deux${gap} \\d+ `), `${gap} ms: the second tab's entry`);
    await Promise.all(tabs.map(startAgain));  // the same deal again
  }

  // A reset confirmed in one tab as the other places a name: one after the other, in
  // either order, never the reset lost under the entry's stale tables.
  await playToTheName(second, Seconds);
  await first.evaluate(() => document.getElementById("cmd-40015").click());  // Meilleurs scores
  await first.locator("#scores-2").click();
  await first.locator("#message-yes").waitFor({ state: "visible" });
  await tabs[1].fill("#name-1007", "Seul");
  await pressTogether(["#message-yes", "#name-1"], 0);
  await Promise.all(tabs.map(filesSettled));
  const scores = await storedFile(first, "SCORES.sco");
  assert.doesNotMatch(scores, /Un\d|Deux\d/, "the reset kept");
  await context.close();
});

test("the best score on the panel is the new entry's as soon as it is placed", async () => {
  const played = runOracle(oracleFolder(), Seconds, ["play", "name", "4a6f"]).steps;
  const { context, page } = await openGame(browser(), { seconds: Seconds, setUp: recordPanelTexts });
  await playToTheName(page, Seconds);
  await nextFrames(page);
  assert.equal((await panelTexts(page))[4].text, "0", "the table empty until the name is given");
  await page.fill("#name-1007", "Jo");
  await clickAndSettle(page, "#name-1");
  await nextFrames(page);
  assert.deepEqual(await panelTexts(page), expectedPanel(played.at(-1)));
  assert.notEqual(played.at(-1).bestScore, 0);
  await context.close();
});
