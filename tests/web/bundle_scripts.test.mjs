// The bundle step of the page's modules (web/bundle_scripts.cjs), on small modules of its own:
// what it writes runs as the modules would, and what a module loader would refuse stops it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const bundler = resolve(dirname(fileURLToPath(import.meta.url)), "../../web/bundle_scripts.cjs");

// Writes the files, bundles the modules (with the earlier scripts) and returns its status,
// its error text and what it wrote.
function Bundle(files, modules, earlier = []) {
  const folder = mkdtempSync(join(tmpdir(), "gribouk-bundle-"));
  try {
    for (const [name, code] of Object.entries(files)) writeFileSync(join(folder, name), code);
    const output = join(folder, "bundle.js");
    const args = [bundler, output, ...modules.map((name) => join(folder, name))];
    if (earlier.length) args.push("--earlier", ...earlier.map((name) => join(folder, name)));
    const run = spawnSync(process.execPath, args, { encoding: "utf8", env: { ...process.env, NODE_PATH: "/usr/share/nodejs" } });
    return { status: run.status, errors: run.stderr, code: run.status === 0 ? readFileSync(output, "utf8") : "" };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const constants = "const Width=355,Height=334;\n";

test("the modules of one bundle share one scope; an earlier script's names are imported", () => {
  const { status, errors, code } = Bundle({
    "constants.js": constants,
    "a.js": 'import { Twice } from "./b.js";\nimport { Width } from "./constants.js";\nexport const result = Twice(Width);\n',
    "b.js": "export function Twice(value) {\n  return 2 * value;\n}\n",
  }, ["a.js", "b.js"], ["constants.js"]);
  assert.equal(status, 0, errors);
  assert.match(code, /^"use strict";/);
  assert.doesNotMatch(code, /\b(import|export)\b/);
  const context = vm.createContext({});
  vm.runInContext(constants + code + ";globalThis.seen = result;", context);
  assert.equal(context.seen, 710);
});

test("what a module loader would refuse stops the bundle", async (t) => {
  const cases = [
    ["a name its file does not export", { "a.js": 'import { Missing } from "./b.js";\nMissing();\n', "b.js": "export const Here = 1;\nconst Missing = 2;\n" },
      /b\.js does not export Missing/],
    ["a file neither bundled nor before it", { "a.js": 'import { Width } from "./elsewhere.js";\nWidth;\n', "b.js": "" },
      /elsewhere\.js is neither in the bundle nor before it/],
    ["another module's name used without an import", { "a.js": "export const total = Here + 1;\n", "b.js": "export const Here = 1;\n" },
      /a\.js: uses Here of b\.js without importing it/],
    ["an earlier script's name used without an import", { "a.js": "export const area = Width * 2;\n", "b.js": "", "constants.js": constants },
      /a\.js: uses Width of constants\.js without importing it/],
    ["one name declared by two modules", { "a.js": "export function Same() {}\n", "b.js": "function Same() {}\n" },
      /Same is declared by both a\.js and b\.js/],
    ["an export the bundle does not turn into a declaration", { "a.js": "const Here = 1;\nexport { Here };\n", "b.js": "" },
      /only "import/],
    ["an imported name assigned", { "a.js": 'import { Here } from "./b.js";\nHere = 2;\n', "b.js": "export let Here = 1;\n" },
      /assigns Here, which it imports/],
  ];
  for (const [name, files, error] of cases)
    await t.test(name, () => {
      const { status, errors } = Bundle(files, ["a.js", "b.js"], files["constants.js"] ? ["constants.js"] : []);
      assert.notEqual(status, 0);
      assert.match(errors, error);
    });
});
