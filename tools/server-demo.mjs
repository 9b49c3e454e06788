// node tools/server-demo.mjs URL BODY.json PAGE.png VIEWER.png
// Sends the finished game of BODY.json to the gribouk-server at URL and prints its answer,
// then saves two screenshots from headless Chromium of the page that server serves: the
// day's table showing the game, and "Voir la partie" halfway through it.
import { readFile } from "node:fs/promises";
import { chromium } from "playwright-core";
import { browserFlags, findChromium } from "../tests/web/support.mjs";

const [url, bodyFile, pageShot, viewerShot] = process.argv.slice(2);
const body = JSON.parse(await readFile(bodyFile, "utf8"));
const sent = await fetch(new URL("api/games", url), {
  method: "POST",
  headers: { "Content-Type": "application/json" },
  body: JSON.stringify(body),
});
const receipt = await sent.json();
console.log(`Sent ${body.name}'s game of deal ${body.deal}: ${sent.status} ${JSON.stringify(receipt)}`);
if (sent.status !== 200) process.exit(1);

const browser = await chromium.launch({ executablePath: findChromium(), args: browserFlags });
try {
  const page = await browser.newPage({ viewport: { width: 800, height: 900 } });
  page.setDefaultTimeout(15000);
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1");
  // The page shows the first ten; a game ranked below them is not among them.
  const shown = receipt.rank <= 10;
  const entry = shown ? page.locator(`#ranking-${body.mode} li`, { has: page.locator(".name", { hasText: body.name }) }).first()
    : page.locator(`#ranking-${body.mode} li`).first();
  await entry.waitFor();
  if (!shown) console.log(`Ranked ${receipt.rank}, below the page's ten: the best game is viewed instead`);
  const rows = await page.locator(`#ranking-${body.mode} li`).evaluateAll((items) =>
    items.map((item) => [".rank", ".name", ".score"].map((part) => item.querySelector(part).textContent).join(" ")));
  console.log("The page's table:\n  " + rows.join("\n  "));
  await page.screenshot({ path: pageShot, fullPage: true });
  await entry.locator("button.view").click();
  const progress = page.locator("#viewer-progress");
  await progress.waitFor();
  const moves = Number(/sur (\d+)/.exec(await progress.textContent())[1]);
  for (let i = 0; i < Math.floor(moves / 2); i++) await page.click("#viewer-step");
  console.log(`Voir la partie: ${await page.locator("#viewer-progress").textContent()}`);
  await page.screenshot({ path: viewerShot });
} finally {
  await browser.close();
}
