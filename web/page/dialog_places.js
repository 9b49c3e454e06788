// Where the dialogs stand: those that leave the board playable open beside the window (or
// below or above it) rather than over the board, and every dialog moves by its caption, as
// windows do. Nothing here knows what a dialog is for.
"use strict";

const DialogGap = 8;      // between the window and a dialog beside it
const ScreenMargin = 4;   // kept free at the screen's edges
const CaptionKept = 40;   // of a dragged caption, that much stays on the screen

// The window's own box: the menu bar and the board.
function WindowBox() { return document.getElementById("window").getBoundingClientRect(); }

function Overlaps(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

function BoxAt(left, top, width, height) {
  return { left, top, right: left + width, bottom: top + height, width, height };
}

// The window moves left by this much while a dialog needs the room on its right.
let windowShift = 0;

function ShiftWindow(shift) {
  windowShift = shift;
  document.getElementById("window").style.translate = shift ? -shift + "px 0" : "";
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

// The places beside, below and above the window a box of that size may take, best first.
function PlacesAround(around, width, height) {
  const screenRight = window.innerWidth - ScreenMargin;
  const screenBottom = window.innerHeight - ScreenMargin;
  const clampTop = (top) => Math.max(ScreenMargin, Math.min(top, screenBottom - height));
  const clampLeft = (left) => Math.max(ScreenMargin, Math.min(left, screenRight - width));
  const right = around.right + DialogGap;
  const left = around.left - DialogGap - width;
  const centred = clampLeft(around.left + (around.width - width) / 2);
  return [
    BoxAt(right, clampTop(around.top), width, height),
    BoxAt(right, clampTop(around.bottom - height), width, height),
    BoxAt(left, clampTop(around.top), width, height),
    BoxAt(left, clampTop(around.bottom - height), width, height),
    BoxAt(centred, around.bottom + DialogGap, width, height),
    BoxAt(centred, around.top - DialogGap - height, width, height),
  ].filter((box) => box.left >= ScreenMargin && box.top >= ScreenMargin && box.right <= screenRight && box.bottom <= screenBottom);
}

// A modeless dialog just opened: the first place free of the window and of the other open
// dialogs, else the first free of the window alone; else the window makes room on its right
// when the screen is wide enough; else (a phone) over the board, centred.
function PlaceDialog(dialog) {
  CentreDialog(dialog);
  const size = dialog.getBoundingClientRect();
  const others = Array.from(document.querySelectorAll("dialog[open]"))
    .filter((other) => other !== dialog && !other.matches(":modal"))
    .map((other) => other.getBoundingClientRect());
  let around = WindowBox();
  let places = PlacesAround(around, size.width, size.height);
  let place = places.find((box) => !others.some((other) => Overlaps(box, other))) || places[0];
  if (!place) {
    const needed = around.right + DialogGap + size.width + ScreenMargin - window.innerWidth;
    if (needed > 0 && around.left - needed >= ScreenMargin) {
      ShiftWindow(windowShift + needed);
      around = WindowBox();
      place = PlacesAround(around, size.width, size.height)[0];
    }
  }
  if (place) MoveDialog(dialog, place.left, place.top);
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
