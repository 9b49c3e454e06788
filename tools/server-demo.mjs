// node tools/server-demo.mjs URL BODY.json PAGE.png TABLE.png
// Sends the finished game of BODY.json to the gribouk-server at URL, prints its answer and
// the day's table, and saves two screenshots from headless Chromium: the page as that server
// serves it, and the day's table as its API gives it.
import { readFile } from "node:fs/promises";
import { chromium } from "playwright-core";
import { browserFlags, findChromium } from "../tests/web/support.mjs";

const [url, bodyFile, pageShot, tableShot] = process.argv.slice(2);
const body = JSON.parse(await readFile(bodyFile, "utf8"));
const sent = await fetch(new URL("api/games", url), { method: "POST", body: JSON.stringify(body) });
const receipt = await sent.json();
console.log(`Sent ${body.name}'s game of deal ${body.deal}: ${sent.status} ${JSON.stringify(receipt)}`);
if (sent.status !== 200) process.exit(1);
const tableUrl = new URL(`api/table?mode=${body.mode}`, url);
const table = await (await fetch(tableUrl)).json();
for (const entry of table.entries) console.log(`  ${entry.rank}. ${entry.name}  ${entry.score}  (${entry.moves} moves)`);

const browser = await chromium.launch({ executablePath: findChromium(), args: browserFlags });
try {
  const page = await browser.newPage({ viewport: { width: 480, height: 470 } });
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 15000 });
  await page.screenshot({ path: pageShot });
  await page.goto(tableUrl.href);
  await page.screenshot({ path: tableShot, fullPage: true });
} finally {
  await browser.close();
}
