// node bundle_scripts.cjs OUTPUT MODULE... [--earlier SCRIPT...]
// Some of the page's modules as one classic script, minified by Debian's terser (package
// node-terser): each module's imports dropped and its exports made plain declarations, all in
// the script's one scope. The page's scripts then come in one response and run in the task
// that reads them, where loading modules would wait for the whole document.
// Checked first: an import names a module of the bundle or a SCRIPT that runs before it, and a
// name the module exports or the script declares; and a module names another's top-level
// name only through an import, and assigns none it imports, as it would have to if it were
// loaded as a module.
// Top-level and property names stay: a later bundle, the program and the tests use them.
"use strict";
const { readFileSync, writeFileSync } = require("node:fs");
const { basename } = require("node:path");
const { minify } = require("terser");

const args = process.argv.slice(2);
const split = args.indexOf("--earlier");
const [output, ...modules] = split < 0 ? args : args.slice(0, split);
const earlier = split < 0 ? [] : args.slice(split + 1);
if (!output || modules.length === 0) {
  console.error("usage: node bundle_scripts.cjs OUTPUT MODULE... [--earlier SCRIPT...]");
  process.exit(2);
}

// terser's parse, through minify (the package exports nothing else): the module's syntax tree.
async function Parse(code) {
  const result = await minify(code, { compress: false, mangle: false, module: true, format: { ast: true, code: false } });
  return result.ast;
}

const problems = [];
const importPattern = /^import\s*\{([^}]*)\}\s*from\s*"\.\/([\w.]+)";[ \t]*\n/gm;

// The names a file offers: a module's exports, or every top-level name of a classic script.
async function TopLevelNames(code, exportsOnly) {
  const names = new Set();
  const ast = await Parse(code);
  for (const statement of ast.body) {
    let declaration = statement;
    if (statement.TYPE === "Export") declaration = statement.exported_definition;
    else if (exportsOnly) continue;
    if (!declaration) continue;
    if (declaration.definitions) for (const one of declaration.definitions) names.add(one.name.name);
    else if (declaration.name) names.add(declaration.name.name);
  }
  return names;
}

// The names a module assigns (=, +=, ++, ...) that it does not declare: an import among them
// would throw as a module, whose imports are read-only, where the shared scope lets it pass.
function AssignedGlobals(ast) {
  const names = new Set();
  const take = (target) => { if (target.TYPE === "SymbolRef" && target.thedef && target.thedef.undeclared) names.add(target.name); };
  const visitor = {
    _visit(node, descend) {
      if (node.TYPE === "Assign") take(node.left);
      else if ((node.TYPE === "UnaryPrefix" || node.TYPE === "UnaryPostfix") && /^(\+\+|--)$/.test(node.operator)) take(node.expression);
      if (descend) descend.call(node);
    },
  };
  ast.walk(visitor);
  return names;
}

async function Bundle() {
  // File name -> its text, its top-level names and those it offers: a module's exports, or
  // every top-level name of a classic script.
  const sources = new Map();
  for (const path of [...modules, ...earlier]) {
    const code = readFileSync(path, "utf8");
    const body = code.replace(importPattern, "");
    const declared = await TopLevelNames(body, false);
    const own = modules.includes(path);
    const offered = own || /^export /m.test(code) ? await TopLevelNames(body, true) : declared;
    sources.set(basename(path), { code, declared, offered, own });
  }
  // Every top-level name and its file: a module that names one without importing it would
  // fail as a module, and a module of the bundle that declares one another file declares would
  // clash with it in the scope the page's classic scripts share.
  const declaredBy = new Map();
  for (const [name, source] of sources)
    for (const declared of source.declared) {
      if (declaredBy.has(declared) && (sources.get(declaredBy.get(declared)).own || source.own))
        problems.push(`${declared} is declared by both ${declaredBy.get(declared)} and ${name}`);
      declaredBy.set(declared, name);
    }

  const parts = [];
  for (const path of modules) {
    const name = basename(path);
    const { code } = sources.get(name);
    const imported = new Set();
    for (const [, list, from] of code.matchAll(importPattern)) {
      const source = sources.get(from);
      for (const one of list.split(",").map((text) => text.trim()).filter(Boolean)) {
        imported.add(one);
        if (!source) problems.push(`${name}: ${from} is neither in the bundle nor before it`);
        else if (!source.offered.has(one)) problems.push(`${name}: ${from} does not export ${one}`);
      }
    }
    const body = code.replace(importPattern, "");
    if (/^\s*(import|export)\b(?! (async function|function|const|let|var|class) )/m.test(body))
      problems.push(`${name}: only "import { ... } from "./file.js";" and "export" before a declaration are bundled`);
    const ast = await Parse(body);
    ast.figure_out_scope();
    for (const [global] of ast.globals)
      if (declaredBy.has(global) && declaredBy.get(global) !== name && !imported.has(global))
        problems.push(`${name}: uses ${global} of ${declaredBy.get(global)} without importing it`);
    for (const assigned of AssignedGlobals(ast))
      if (imported.has(assigned)) problems.push(`${name}: assigns ${assigned}, which it imports`);
    parts.push(body.replace(/^export /gm, ""));
  }
  if (problems.length) {
    for (const problem of problems) console.error(problem);
    process.exit(1);
  }
  return parts;
}

// Functions passed as arguments are not wrapped in parentheses, which would only ask the
// browser to compile them all at once: 52 bytes fewer under brotli, the same first paint. A
// second pass of compression orders what the first left: 18 bytes fewer under brotli.
Bundle().then((parts) => minify("\"use strict\";\n" + parts.join("\n"), { compress: { passes: 2 }, mangle: true, format: { comments: false, wrap_func_args: false } })).then(
  (result) => writeFileSync(output, result.code + "\n"),
  (error) => {
    console.error(output + ": " + error.message);
    process.exit(1);
  });
