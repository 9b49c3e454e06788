// node tools/web-screenshot.mjs SITE_DIR OUTPUT.png
// Serves the site, loads the page in headless Chromium, waits for the whole board and
// saves a screenshot of the page.
import { chromium } from "playwright-core";
import { startServer } from "./web-server.mjs";
import { browserFlags, findChromium } from "../tests/web/support.mjs";

const [site, output] = process.argv.slice(2);
const server = await startServer({ root: site });
const browser = await chromium.launch({ executablePath: findChromium(), args: browserFlags });
try {
  const page = await browser.newPage({ viewport: { width: 480, height: 470 } });
  await page.goto(server.url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 15000 });
  await page.screenshot({ path: output });
} finally {
  await browser.close();
  await server.close();
}
