// Where the dialogs stand: those that leave the board playable open beside the window (or
// below or above it) rather than over the board, and every dialog moves by its caption, as
// windows do. Nothing here knows what a dialog is for.
"use strict";

const DialogGap = 8;      // between the window and a dialog beside it
const ScreenMargin = 4;   // kept free at the screen's edges
const CaptionKept = 40;   // of a dragged caption, that much stays on the screen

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

// Left and top are scaled by the dialog's zoom (a phone's smaller dialogs).
function MoveDialog(dialog, left, top) {
  const zoom = Number(dialog.style.zoom) || 1;
  dialog.style.margin = "0";
  dialog.style.inset = "auto";
  dialog.style.left = left / zoom + "px";
  dialog.style.top = top / zoom + "px";
}

function CentreDialog(dialog) {
  for (const property of ["margin", "inset", "left", "top"]) dialog.style[property] = "";
}

// The places beside, below and above the window for a box of that size, best first, each
// pushed within the screen where it would stand out of it.
function PlacesAround(around, width, height) {
  // A box wider or taller than the screen but its margins stands in its middle.
  const clamp = (start, length, screen) => (length > screen - 2 * ScreenMargin ? (screen - length) / 2
    : Math.max(ScreenMargin, Math.min(start, screen - ScreenMargin - length)));
  const clampLeft = (left) => clamp(left, width, window.innerWidth);
  const clampTop = (top) => clamp(top, height, window.innerHeight);
  const right = clampLeft(around.right + DialogGap);
  const left = clampLeft(around.left - DialogGap - width);
  const centred = clampLeft(around.left + (around.width - width) / 2);
  return [
    BoxAt(right, clampTop(around.top), width, height),
    BoxAt(right, clampTop(around.bottom - height), width, height),
    BoxAt(left, clampTop(around.top), width, height),
    BoxAt(left, clampTop(around.bottom - height), width, height),
    BoxAt(centred, clampTop(around.bottom + DialogGap), width, height),
    BoxAt(centred, clampTop(around.top - DialogGap - height), width, height),
  ];
}

// A modeless dialog just opened: the first place that leaves the window free and covers no
// other open dialog, else the first that leaves the window free. With no such place, the
// window makes room on its right, as far as the screen lets it, and the dialog takes the
// place that covers the least of it, then of the other dialogs and the menu bar (on a
// phone, where nothing is free, some of the board).
function PlaceDialog(dialog) {
  CentreDialog(dialog);
  const size = dialog.getBoundingClientRect();
  const others = Array.from(document.querySelectorAll("dialog[open]"))
    .filter((other) => other !== dialog && !other.matches(":modal"))
    .map((other) => other.getBoundingClientRect());
  let around = WindowBox();
  const free = PlacesAround(around, size.width, size.height).filter((box) => OverlapArea(box, around) === 0);
  let place = free.find((box) => others.every((other) => OverlapArea(box, other) === 0)) || free[0];
  if (!place) {
    const needed = around.right + DialogGap + size.width + ScreenMargin - window.innerWidth;
    const shift = Math.min(needed, around.left - ScreenMargin);
    if (shift > 0) ShiftWindow(windowShift + shift);
    around = WindowBox();
    const kept = [...others, document.getElementById("menubar").getBoundingClientRect()];
    const cost = (box) => [OverlapArea(box, around), kept.reduce((sum, other) => sum + OverlapArea(box, other), 0)];
    const better = (a, b) => a[0] < b[0] || (a[0] === b[0] && a[1] < b[1]);
    place = PlacesAround(around, size.width, size.height).reduce((best, box) => (better(cost(box), cost(best)) ? box : best));
  }
  MoveDialog(dialog, place.left, place.top);
}

// The window goes back to its place once no dialog needs the room.
function DialogClosed() {
  if (windowShift && !document.querySelector("dialog[open]:not(:modal)")) ShiftWindow(0);
}

// Dragged by its caption, the close box excepted.
function WireDialogDragging(dialog) {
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
    const left = Math.max(CaptionKept - grab.width, Math.min(event.clientX - grab.x, window.innerWidth - CaptionKept));
    const top = Math.max(0, Math.min(event.clientY - grab.y, window.innerHeight - CaptionKept / 2));
    MoveDialog(dialog, left, top);
  });
  const release = () => { grab = null; };
  caption.addEventListener("pointerup", release);
  caption.addEventListener("pointercancel", release);
  dialog.addEventListener("close", () => { grab = null; DialogClosed(); });
}
