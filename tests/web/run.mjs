// Runs browser test files against the built site, served on 127.0.0.1 at a free port.
//   node tests/web/run.mjs --site DIR --constants FILE --data DIR --oracle PATH --server DIR FILE.test.mjs...
//   node tests/web/run.mjs --install    (npm ci, when node_modules is not the lockfile's)
// Each file is a node:test file; it finds the address and folders in GRIBOUK_* variables.
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

function InstalledAsLocked() {
  const installed = join(root, "node_modules/.package-lock.json");
  if (!existsSync(installed)) return false;
  const wanted = JSON.parse(readFileSync(join(root, "package-lock.json"), "utf8")).packages;
  const have = JSON.parse(readFileSync(installed, "utf8")).packages;
  return Object.keys(wanted).every((name) => name === "" || (have[name] && have[name].version === wanted[name].version));
}

const args = process.argv.slice(2);
if (args[0] === "--install") {
  if (InstalledAsLocked()) process.exit(0);
  const result = spawnSync("npm", ["ci", "--no-audit", "--no-fund"], { cwd: root, stdio: "inherit" });
  process.exit(result.status === null ? 1 : result.status);
}

const options = {};
const files = [];
for (let i = 0; i < args.length; i++) {
  if (args[i].startsWith("--")) options[args[i].slice(2)] = args[++i];
  else files.push(resolve(args[i]));
}
if (!options.site || files.length === 0) {
  console.error("usage: node tests/web/run.mjs --site DIR [--constants FILE] [--data DIR] [--oracle PATH] [--server DIR] [--solver PATH] FILE...");
  process.exit(2);
}

const { startServer } = await import(join(root, "tools/web-server.mjs"));
const server = await startServer({ root: options.site });
const env = {
  ...process.env,
  GRIBOUK_WEB_URL: server.url,
  GRIBOUK_SITE_DIR: resolve(options.site),
  GRIBOUK_PAGE_CONSTANTS: options.constants ? resolve(options.constants) : "",  // page_constants.js
  GRIBOUK_DATA_DIR: options.data ? resolve(options.data) : "",
  GRIBOUK_ORACLE: options.oracle ? resolve(options.oracle) : "",
  GRIBOUK_SERVER_DIR: options.server ? resolve(options.server) : "",  // gribouk-server and gribouk-autoplay
  GRIBOUK_SOLVER: options.solver ? resolve(options.solver) : "",  // gribouk-solve
};
// The server runs in this process, so the tests run in a child: both must keep going.
const { spawn } = await import("node:child_process");
const child = spawn(process.execPath, ["--test", "--test-concurrency=1", ...files], { env, stdio: "inherit" });
const status = await new Promise((done) => child.on("exit", (code) => done(code === null ? 1 : code)));
await server.close();
process.exit(status);
