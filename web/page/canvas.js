// The board's canvas: the Data folder's pictures, in one sheet, drawn where the program
// paints them.
import { earlyStart } from "./early_start.js";
import { BoardHeight, BoardWidth, CellSize } from "./page_constants.js";
import { ForgetTexts } from "./panel_texts.js";

const TileValues = [0, 1, 2, 3, 4, 10, 20, 30, 40];

export const canvas = document.getElementById("board");
// Opaque, and desynchronized: a changed canvas reaches the screen without waiting for the
// page's own frame commit, which is most of a click's frame.
export const context = canvas.getContext("2d", { alpha: false, desynchronized: true });

// The sheet: the background at 0, 0; the nine tiles of "formes" in a row at y 334, those of "boules" at
// y 354, in the order of TileValues, 20 pixels apart.

let sheet = null;  // the picture, decoded once, off the main thread (web/page/early_start.js)
// The tiles' pixels, cut from the sheet once: writing a tile's pixels costs a fraction of
// drawing it, and the pictures are opaque, so the canvas shows the same.
const tilePixels = new Map();  // place in the sheet -> ImageData
const sheetPlaces = new Map();  // site path of a Data picture -> [x, y, width, height] in the sheet
sheetPlaces.set("Data/fond.png", [0, 0, BoardWidth, BoardHeight]);
["Data/formes/", "Data/boules/"].forEach((folder, row) =>
  TileValues.forEach((value, i) => sheetPlaces.set(folder + value + ".png", [CellSize * i, BoardHeight + CellSize * row, CellSize, CellSize])));
let tileFolder = "";
let tiles = [];  // value -> place of the picture in the folder in use

// A picture already loaded is drawn at once, decoded as it is drawn if its decode has not
// yet told it is done: the first paint then needs no later task. Missing: nothing is drawn
// from it.
export function TakePicture(picture, decoding, take) {
  if (picture.complete && picture.naturalWidth > 0) take(picture);
  else return decoding.then(take, () => {});
}

export function LoadSheet() {
  return TakePicture(earlyStart.picture, earlyStart.sheet, (decoded) => { sheet = decoded; });
}

// After the first paint, which draws from the sheet meanwhile.
export function CutTiles() {
  if (!sheet) return;
  const scratch = document.createElement("canvas");
  scratch.width = sheet.width;
  scratch.height = sheet.height;
  const scratchContext = scratch.getContext("2d", { willReadFrequently: true });
  scratchContext.drawImage(sheet, 0, 0);
  for (const [path, place] of sheetPlaces)
    if (path !== "Data/fond.png") tilePixels.set(place, scratchContext.getImageData(place[0], place[1], place[2], place[3]));
}

// What each cell of the canvas shows now, by x * 1024 + y: the same tile again at the same
// place is not drawn again, as the canvas shows it all the same, so that a frame redraws
// only the cells that changed. The panel's texts likewise (panel_texts.js). The background,
// drawn over all, empties both.
const onCanvas = new Map();

function ForgetCanvas() {
  onCanvas.clear();
  ForgetTexts();
}

function DrawFromSheet(place, x, y) {
  if (sheet && place) context.drawImage(sheet, place[0], place[1], place[2], place[3], x, y, place[2], place[3]);
}

// The program's drawing calls (web/page_calls.h) but for the texts (panel_texts.js).
export const drawingCalls = {
  eraseWindow() {
    context.fillStyle = "#fff";
    context.fillRect(0, 0, BoardWidth, BoardHeight);
    ForgetCanvas();
  },
  drawPicture(path, x, y) {
    DrawFromSheet(sheetPlaces.get(path), x, y);
    ForgetCanvas();  // only the background is drawn this way, over everything
  },
  useTileFolder(folder) {
    if (folder === tileFolder) return;
    tileFolder = folder;
    tiles = [];
    for (const value of TileValues) tiles[value] = sheetPlaces.get(folder + value + ".png");
  },
  drawTile(value, x, y) {
    const place = tiles[value];
    const at = x * 1024 + y;
    if (!sheet || !place || onCanvas.get(at) === place) return;
    const pixels = tilePixels.get(place);
    if (pixels) context.putImageData(pixels, x, y); else DrawFromSheet(place, x, y);
    onCanvas.set(at, place);
  },
};
