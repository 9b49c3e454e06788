// The board's clicks and taps: a press of the main button or a tap at canvas pixel (x, y)
// is the program's click at the Windows client point (x, y).
import { canvas } from "./canvas.js";
import { BoardHeight, BoardWidth } from "./page_constants.js";
import { core, ended } from "./program.js";

// The board takes the keys as the Windows main window does when clicked, from any dialog.
export function FocusBoard() {
  if (!canvas.hasAttribute("tabindex")) canvas.tabIndex = -1;
  canvas.focus({ preventScroll: true });
}

export function WireBoard() {
  canvas.addEventListener("pointerdown", (event) => {
    if (event.button !== 0 || ended || !core) return;
    event.preventDefault();  // no text selection, no emulated mouse events after a tap
    FocusBoard();
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * BoardWidth / box.width);
    const y = Math.floor((event.clientY - box.top) * BoardHeight / box.height);
    core._ClickWindowAt(x, y);
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
}
