// node inline_picture.cjs SCRIPT PICTURE OUTPUT: SCRIPT with the quoted name of PICTURE (its
// file name alone) replaced by the picture itself, as a data address the page loads at once.
"use strict";
const { readFileSync, writeFileSync } = require("node:fs");
const { basename } = require("node:path");

const [script, picture, output] = process.argv.slice(2);
if (!script || !picture || !output) {
  console.error("usage: node inline_picture.cjs SCRIPT PICTURE OUTPUT");
  process.exit(2);
}
const name = JSON.stringify(basename(picture));
const code = readFileSync(script, "utf8");
if (!code.includes(name)) {
  console.error(script + ": no " + name + " to replace");
  process.exit(1);
}
const address = JSON.stringify("data:image/png;base64," + readFileSync(picture).toString("base64"));
writeFileSync(output, code.split(name).join(address));
