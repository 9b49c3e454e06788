// The panel's texts, drawn from the picture of its characters (panel_glyphs.js, made with the
// sheet), where a text drawn by the canvas would first have the browser find a font: the
// first paint's largest cost. Each text paints a white box behind itself, trailing spaces
// included, as the Windows paint's texts do.
import { TakePicture, context } from "./canvas.js";
import { earlyStart } from "./early_start.js";
import { PanelGlyphs } from "./panel_glyphs.js";

let glyphSheet = null;  // the characters' picture, decoded off the main thread as the sheet
const glyphPlaces = new Map();  // character -> [x in the picture, width]
{
  let x = 0;
  [...PanelGlyphs.characters].forEach((character, i) => {
    glyphPlaces.set(character, [character === " " ? -1 : x, PanelGlyphs.widths[i]]);  // a space is the box's white
    x += PanelGlyphs.widths[i];
  });
}
// A character of no text of the game's, should one come: as wide as a digit, and blank.
const unknownGlyph = [-1, PanelGlyphs.widths[PanelGlyphs.characters.indexOf("0")]];
// The text at each place of the canvas now, by x * 1024 + y, as canvas.js keeps its tiles:
// the same text again is not drawn again.
const textsOnCanvas = new Map();

export function LoadGlyphs() {
  return TakePicture(earlyStart.glyphs, earlyStart.glyphSheet, (decoded) => { glyphSheet = decoded; });
}

export function ForgetTexts() {
  textsOnCanvas.clear();
}

export function DrawText(text, x, y) {
  const at = x * 1024 + y;
  if (textsOnCanvas.get(at) === text) return;
  textsOnCanvas.set(at, text);
  const glyphs = [...text].map((character) => glyphPlaces.get(character) || unknownGlyph);
  context.fillStyle = "#fff";
  context.fillRect(x, y, glyphs.reduce((width, glyph) => width + glyph[1], 0), PanelGlyphs.height);
  let left = x;
  for (const [from, width] of glyphs) {
    if (glyphSheet && from >= 0) context.drawImage(glyphSheet, from, 0, width, PanelGlyphs.height, left, y, width, PanelGlyphs.height);
    left += width;
  }
}
