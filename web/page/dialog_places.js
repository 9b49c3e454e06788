// Where the dialogs stand: those that leave the board playable open beside the window (or
// below or above it) rather than over the board, and every dialog moves by its caption, as
// windows do. Nothing here knows what a dialog is for.

const DialogGap = 8;      // between the window and a dialog beside it
const ScreenMargin = 4;   // kept free at the screen's edges
const CaptionKept = 40;   // of a dragged caption, that much stays on the screen
const CascadeStep = 32;   // a dialog opened over another leaves its caption in sight

// The screen that no scroll bar covers, nor the room kept for one at the right.
function ScreenWidth() { return document.body.clientWidth; }
function ScreenHeight() { return document.documentElement.clientHeight; }

// The window's own box: the menu bar and the board.
function WindowBox() { return document.getElementById("window").getBoundingClientRect(); }

// How much of box a lies over box b, in square pixels.
function OverlapArea(a, b) {
  const width = Math.min(a.right, b.right) - Math.max(a.left, b.left);
  const height = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

function BoxAt(left, top, width, height) {
  return { left, top, right: left + width, bottom: top + height, width, height };
}

// Whether box a lies over the whole of box b.
function Covers(a, b) {
  return a.left <= b.left && a.top <= b.top && a.right >= b.right && a.bottom >= b.bottom;
}

// A box of that size pushed within the screen where it would stand out of it; one wider or
// taller than the screen but its margins stands in its middle.
function ScreenBox(left, top, width, height) {
  const clamp = (start, length, screen) => (length > screen - 2 * ScreenMargin ? (screen - length) / 2
    : Math.max(ScreenMargin, Math.min(start, screen - ScreenMargin - length)));
  return BoxAt(clamp(left, width, ScreenWidth()), clamp(top, height, ScreenHeight()), width, height);
}

// The window moves left by this much while a dialog needs the room on its right.
let windowShift = 0;

// Moved as a relative box: a transform would make the window a stacking context, and its
// menu's pop-ups would then lie under the dialogs.
function ShiftWindow(shift) {
  windowShift = shift;
  const box = document.getElementById("window");
  box.style.position = shift ? "relative" : "";
  box.style.left = shift ? -shift + "px" : "";
}

function MoveDialog(dialog, left, top) {
  dialog.style.margin = "0";
  dialog.style.inset = "auto";
  dialog.style.left = left + "px";
  dialog.style.top = top + "px";
}

export function CentreDialog(dialog) {
  for (const property of ["margin", "inset", "left", "top"]) dialog.style[property] = "";
}

// The places beside, below and above the window for a box of that size, best first.
function PlacesAround(around, width, height) {
  const right = around.right + DialogGap;
  const left = around.left - DialogGap - width;
  const centred = around.left + (around.width - width) / 2;
  return [
    ScreenBox(right, around.top, width, height),
    ScreenBox(right, around.bottom - height, width, height),
    ScreenBox(left, around.top, width, height),
    ScreenBox(left, around.bottom - height, width, height),
    ScreenBox(centred, around.bottom + DialogGap, width, height),
    ScreenBox(centred, around.top - DialogGap - height, width, height),
  ];
}

// A modeless dialog just opened: the first place that leaves the window free and covers no
// other open dialog, else the first that leaves the window free and hides none of them
// whole. With no such place, the window makes room on its right, as far as the screen lets
// it, and the dialog takes the place, beside the window or down from another dialog's
// caption, that hides the fewest dialogs whole, then covers the least of the window, then of
// the other dialogs and the menu bar (on a phone, where nothing is free, some of the board).
export function PlaceDialog(dialog) {
  CentreDialog(dialog);
  const size = dialog.getBoundingClientRect();
  const others = Array.from(document.querySelectorAll("dialog[open]"))
    .filter((other) => other !== dialog && !other.matches(":modal"))
    .map((other) => other.getBoundingClientRect());
  const hidden = (box) => others.filter((other) => Covers(box, other)).length;
  let around = WindowBox();
  const free = PlacesAround(around, size.width, size.height).filter((box) => OverlapArea(box, around) === 0 && hidden(box) === 0);
  let place = free.find((box) => others.every((other) => OverlapArea(box, other) === 0)) || free[0];
  if (!place) {
    const needed = around.right + DialogGap + size.width + ScreenMargin - ScreenWidth();
    const shift = Math.min(needed, around.left - ScreenMargin);
    if (shift > 0) ShiftWindow(windowShift + shift);
    around = WindowBox();
    const kept = [...others, document.getElementById("menubar").getBoundingClientRect()];
    const cost = (box) => [hidden(box), OverlapArea(box, around), kept.reduce((sum, other) => sum + OverlapArea(box, other), 0)];
    const better = (a, b) => a[0] < b[0] || (a[0] === b[0] && (a[1] < b[1] || (a[1] === b[1] && a[2] < b[2])));
    const cascaded = others.map((other) => ScreenBox(other.left + CascadeStep, other.top + CascadeStep, size.width, size.height));
    place = [...PlacesAround(around, size.width, size.height), ...cascaded].reduce((best, box) => (better(cost(box), cost(best)) ? box : best));
  }
  MoveDialog(dialog, place.left, place.top);
}

// The window goes back to its place once no dialog needs the room.
function DialogClosed() {
  if (windowShift && !document.querySelector("dialog[open]:not(:modal)")) ShiftWindow(0);
}

// Dragged by its caption, the close box excepted.
export function WireDialogDragging(dialog) {
  const caption = dialog.querySelector(".caption");
  if (!caption) return;
  let grab = null;  // where the pointer holds the dialog, from its top left
  caption.addEventListener("pointerdown", (event) => {
    if (event.button !== 0 || event.target.closest("button")) return;
    const box = dialog.getBoundingClientRect();
    grab = { x: event.clientX - box.left, y: event.clientY - box.top, width: box.width };
    caption.setPointerCapture(event.pointerId);
    event.preventDefault();
    dialog.focus({ preventScroll: true });
  });
  caption.addEventListener("pointermove", (event) => {
    if (!grab) return;
    const left = Math.max(CaptionKept - grab.width, Math.min(event.clientX - grab.x, ScreenWidth() - CaptionKept));
    const top = Math.max(0, Math.min(event.clientY - grab.y, ScreenHeight() - CaptionKept / 2));
    MoveDialog(dialog, left, top);
  });
  const release = () => { grab = null; };
  caption.addEventListener("pointerup", release);
  caption.addEventListener("pointercancel", release);
  dialog.addEventListener("close", () => { grab = null; DialogClosed(); });
}
