// Numbered deals: the number under the board is the deal's,
// "Rejouer cette partie", "Partager", the deal of the day, and addresses that name no deal.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { test } from "node:test";

import {
  chooseMenu, dealHash, dealLabel, dealSteps, expectStep, nextFrames, openGame, oracleFolder, plainLabel, playAction,
  readBoard, recordPanelTexts, runOracle, shownOf, siteUrl, storedFile, storedFiles, useBrowser,
} from "./support.mjs";

const Seconds = 1798000000;

const browser = useBrowser();

test("the number shown is the deal on the board: the clock's, after Nouveau Jeu, and the Options keep their mode", async () => {
  // Options: Décalage Fou for the next game; the address's Normal deal leaves them so.
  const files = { "Reglages.cfg": "1 0 0 " };
  const folder = oracleFolder(files);
  const steps = runOracle(folder, Seconds, ["new", "new"]).steps;
  const { context, page, errors } = await openGame(browser(), {
    seconds: Seconds, setUp: recordPanelTexts, storageState: storedFiles(files),
  });
  assert.equal(await dealLabel(page), plainLabel(Seconds, 1));
  assert.equal(steps[0].deal, Seconds);
  for (const step of steps.slice(1)) {
    await playAction(page, step.action);
    await expectStep(page, step);
    assert.equal(await dealLabel(page), plainLabel(step.deal, 1));
    assert.deepEqual(shownOf(dealSteps(Seconds, step.deal, 1)[0]), shownOf(step), "that number deals that board");
  }

  await page.evaluate(() => { location.hash = "#partie=77"; });
  await expectStep(page, dealSteps(Seconds, 77, 0)[0]);
  assert.equal(await dealLabel(page), plainLabel(77, 0));
  await chooseMenu(page, "| Jeu |", "Nouveau Jeu");
  const next = runOracle(oracleFolder(files), Seconds, ["deal", 77, 0, "new"]).steps.at(-1);
  await expectStep(page, next);
  assert.equal(next.mode, 1, "the next own game is in the Options' mode");
  assert.equal(await storedFile(page, "Reglages.cfg"), files["Reglages.cfg"]);
  assert.equal(new URL(page.url()).hash, "", "the address no longer names a deal that is not on the board");
  assert.deepEqual(errors, []);
  await context.close();
});

test("Rejouer cette partie starts the deal again; Partager gives its address, shared or copied", async () => {
  const deal = 3000000000;
  const steps = dealSteps(Seconds, deal, 1, ["play"]);
  const shared = [];
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds, hash: dealHash(deal, 1), setUp: recordPanelTexts });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(siteUrl).origin });
  for (const step of steps.slice(1, 7)) await playAction(page, step.action);
  await page.locator("#replay-deal").click();
  await expectStep(page, { ...steps[0], action: "replay" });
  for (const step of steps.slice(1, 3)) {
    await playAction(page, step.action);
    await expectStep(page, step);
  }

  // No Web Share API in this browser: the address goes to the clipboard, and the page says so.
  await page.evaluate(() => navigator.clipboard.writeText(""));
  await page.locator("#share-deal").click();
  const address = siteUrl + dealHash(deal, 1);
  await page.waitForFunction(() => document.getElementById("deal-notice").textContent !== "");
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), address);
  assert.match(await page.locator("#deal-notice").textContent(), /copiée/);

  // Where the browser shares, the address goes there.
  await page.exposeFunction("__share", (data) => shared.push(data));
  await page.evaluate(() => { navigator.share = (data) => window.__share(data); });
  await page.locator("#share-deal").click();
  await page.waitForFunction(() => document.getElementById("deal-notice").textContent.includes("partagée"));
  assert.equal(shared.length, 1);
  assert.equal(shared[0].url, address);

  // A friend opening it sees the same deal.
  const friend = await openGame(browser(), { seconds: Seconds + 5000 });
  await friend.page.goto(address);
  await friend.page.waitForFunction(() => document.documentElement.dataset.ready === "1");
  await nextFrames(friend.page);
  assert.deepEqual(await readBoard(friend.page), shownOf(steps[0]));
  await friend.context.close();
  assert.deepEqual(errors, []);
  await context.close();
});

// The dates and numbers README documents.
function documentedDays() {
  const readme = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "../../README.md"), "utf8");
  const rows = [...readme.matchAll(/^\| (\d{4})-(\d\d)-(\d\d) \| (\d+) \| (\d+) \|$/gm)];
  return rows.map((row) => ({ date: row.slice(1, 4).map(Number), numbers: [Number(row[4]), Number(row[5])] }));
}

const utcSeconds = (year, month, day, hour) => Date.UTC(year, month - 1, day, hour) / 1000;

async function playTodaysDeal(page) {
  await page.locator("#deal-of-the-day").click();
  await nextFrames(page);
  return dealLabel(page);
}

test("Partie du jour: the UTC date's deal in the Options' mode, the same in any time zone that day, another the next day", async () => {
  const days = documentedDays();
  assert.ok(days.length >= 3, "README documents a few dates");
  for (const mode of [0, 1]) {
    const storageState = storedFiles({ "Reglages.cfg": mode + " 0 0 " });
    const { context, page, errors } = await openGame(browser(), { seconds: Seconds, storageState });
    for (const { date, numbers } of days) {
      await page.clock.setFixedTime(utcSeconds(...date, 12) * 1000);
      const label = await playTodaysDeal(page);
      const shownDate = [date[2], date[1]].map((n) => String(n).padStart(2, "0")).join("/") + "/" + date[0];
      assert.equal(label, `Partie du jour du ${shownDate} · n° ${numbers[mode]} · ${mode ? "Décalage Fou" : "Normal"}`);
      assert.deepEqual(await readBoard(page), shownOf(dealSteps(Seconds, numbers[mode], mode)[0]), label);
    }
    assert.equal(await storedFile(page, "Reglages.cfg"), mode + " 0 0 ");
    assert.deepEqual(errors, []);
    await context.close();
  }

  // Late on 25 December in Kiribati it is already the 26th there; early that UTC day in
  // California it is still the 24th: both play the deal of the 25th. The 26th has its own.
  const labels = [];
  for (const [seconds, timezoneId] of [[utcSeconds(2026, 12, 25, 23), "Pacific/Kiritimati"],
    [utcSeconds(2026, 12, 25, 1), "America/Los_Angeles"], [utcSeconds(2026, 12, 26, 1), "Europe/Paris"]]) {
    const { context, page } = await openGame(browser(), { seconds, timezoneId });
    labels.push(await playTodaysDeal(page));
    await context.close();
  }
  assert.equal(labels[0], labels[1]);
  assert.match(labels[0], /^Partie du jour du 25\/12\/2026 · n° \d+ · Normal$/);
  assert.match(labels[2], /^Partie du jour du 26\/12\/2026 · n° \d+ · Normal$/);
  assert.notEqual(labels[2].split("·")[1], labels[0].split("·")[1]);
});

const BadFragments = [
  "#partie=", "#partie=-1", "#partie=4294967296", "#partie=99999999999", "#partie=12abc", "#partie=1e3",
  "#partie=0x10", "#partie=%31", "#partie= 1", "#partie=1&mode=turbo", "#partie=1&mode=", "#partie=1&mode=fou&x=1",
  "#x=1", "#partie=1;alert(1)", "#partie=<img src=x onerror=window.__ran=1>", "#javascript:window.__ran=1",
  "#partie=" + "1".repeat(5000),
];

test("an address that names no deal is ignored with a notice, and nothing in it is run", async () => {
  const clockDeal = runOracle(oracleFolder(), Seconds).steps[0];
  const { context, page, errors } = await openGame(browser(), { seconds: Seconds });
  const dialogs = [];
  page.on("dialog", (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  for (const fragment of BadFragments) {
    await page.goto("about:blank");
    await page.goto(siteUrl + fragment);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1");
    await nextFrames(page);
    assert.match(await page.locator("#deal-notice").textContent(), /ignorée/, fragment);
    assert.equal(await dealLabel(page), plainLabel(Seconds, 0), fragment);
    assert.deepEqual(await readBoard(page), shownOf(clockDeal), fragment);
    assert.equal(new URL(page.url()).hash, "", fragment);
  }

  // The same when the fragment of the open page changes: the game goes on untouched.
  const move = runOracle(oracleFolder(), Seconds, ["play"]).steps[1];
  await playAction(page, move.action);
  for (const fragment of BadFragments.slice(0, 6)) {
    await page.evaluate(() => { document.getElementById("deal-notice").textContent = ""; });
    await page.evaluate((hash) => { location.hash = hash; }, fragment);
    await page.waitForFunction(() => document.getElementById("deal-notice").textContent !== "");
    await nextFrames(page);
    assert.deepEqual(await readBoard(page), shownOf(move), fragment);
  }
  assert.equal(await page.evaluate(() => window.__ran), undefined);
  assert.equal(await page.locator("img").count(), 0);
  assert.deepEqual(dialogs, []);
  assert.deepEqual(errors, []);
  await context.close();
});
