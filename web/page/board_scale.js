// The board's scale, in CSS pixels a picture pixel. The whole window in sight where it fits,
// at a whole number of device pixels a picture pixel, but never below its own size (rounded
// up to whole device pixels): a page zoomed in scrolls rather than shrinking the board, so
// zooming in never makes it smaller. A screen too narrow for the whole picture with cells a
// finger can take (SmallestCell) shows the board's frame alone across its width, and the
// panel's slots side by side above it (PictureLayout, panel_glyphs.js).
import { canvas } from "./canvas.js";
import { menubar } from "./menus.js";
import { BoardHeight, BoardWidth } from "./page_constants.js";
import { PictureLayout } from "./panel_glyphs.js";

const SmallestCell = 24;  // CSS pixels
const panelView = document.getElementById("panel-view");
const panelViewContext = panelView.getContext("2d");
let narrow = false;

export function FitBoard() {
  const ratio = window.devicePixelRatio || 1;
  const width = document.body.clientWidth - 2;  // within the window's border, beside the scroll bar's room
  const whole = (scale) => Math.floor(scale * ratio) / ratio;
  narrow = width < BoardWidth * SmallestCell / PictureLayout.cell;
  let scale;
  if (narrow) {
    scale = width / PictureLayout.board[2];
  } else {
    const around = menubar.offsetHeight + document.getElementById("deal-bar").offsetHeight +
      document.getElementById("transfer").offsetHeight + 16;
    const fitted = whole(Math.min(width / BoardWidth, (window.innerHeight - around) / BoardHeight));
    scale = Math.min(Math.max(fitted, Math.ceil(ratio) / ratio), whole(width / BoardWidth) || width / BoardWidth);
  }
  canvas.style.width = BoardWidth * scale + "px";
  canvas.style.height = BoardHeight * scale + "px";
  ShowPanelView(scale);
}

// In the narrow layout the canvas keeps its size (a click's place on it is unchanged) but
// its margins take back, and its clip hides, what lies outside the board's frame.
function ShowPanelView(scale) {
  document.documentElement.classList.toggle("narrow", narrow);
  panelView.hidden = !narrow;
  if (!narrow) {
    canvas.style.margin = canvas.style.clipPath = "";
    return;
  }
  const [left, top, width, height] = PictureLayout.board;
  const sides = [top, BoardWidth - left - width, BoardHeight - top - height, left].map((side) => side * scale + "px");
  canvas.style.margin = sides.map((side) => "-" + side).join(" ");
  canvas.style.clipPath = "inset(" + sides.join(" ") + ")";
  panelView.width = PictureLayout.slots.reduce((sum, slot) => sum + slot[2], 0);
  panelView.height = Math.max(...PictureLayout.slots.map((slot) => slot[3]));
  panelView.style.width = width * scale + "px";
  panelView.style.height = panelView.height * width * scale / panelView.width + "px";
  CopyPanel();
}

// After each paint: the slots from the canvas, left to right, as the panel holds them top down.
export function CopyPanel() {
  if (!narrow) return;
  let x = 0;
  for (const [left, top, width, height] of PictureLayout.slots) {
    panelViewContext.drawImage(canvas, left, top, width, height, x, 0, width, height);
    x += width;
  }
}
