// The board by keyboard and for screen readers. The canvas takes the focus; the arrows move
// a cursor cell, Enter or Space clicks it, Escape clicks off the board, which clears
// the selection. The cursor is a frame over the canvas, so the board's pixels stay as drawn,
// and it shows only while the keyboard is used. The panel's values are said in a polite
// live region.
import { canvas } from "./canvas.js";
import { afterCall } from "./page_calls.js";
import { BoardCells, BoardLeft, BoardTop, BoardWidth, CellSize } from "./page_constants.js";
import { core, ended } from "./program.js";

// Where the board lies on the canvas: BoardLeft, BoardTop, CellSize and BoardCells, the
// program's own (page_constants.js).
const boardCursor = document.getElementById("board-cursor");
const gameStatus = document.getElementById("game-status");
const cursorCell = { row: 0, column: 0 };
const cursorSteps = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };

// Only while the board has the keys: a dialog that a key's move opened (the name at a game's
// end) takes them, and the frame would show over the board meanwhile.
function PlaceCursor() {
  if (document.activeElement !== canvas) return;
  const scale = canvas.clientWidth / BoardWidth;
  const left = canvas.offsetLeft + (BoardLeft + CellSize * cursorCell.column) * scale;
  const top = canvas.offsetTop + (BoardTop + CellSize * cursorCell.row) * scale;
  boardCursor.style.left = left + "px";
  boardCursor.style.top = top + "px";
  boardCursor.style.width = boardCursor.style.height = CellSize * scale + "px";
  boardCursor.hidden = false;
}

function HideCursor() { boardCursor.hidden = true; }

function PlayByKey(event) {
  if (!core || ended || event.altKey || event.ctrlKey || event.metaKey) return;
  const step = cursorSteps[event.key];
  if (step) {
    cursorCell.row = Math.min(BoardCells - 1, Math.max(0, cursorCell.row + step[0]));
    cursorCell.column = Math.min(BoardCells - 1, Math.max(0, cursorCell.column + step[1]));
  } else if (event.key === "Enter" || event.key === " ") {
    core._ClickCell(cursorCell.row, cursorCell.column);
  } else if (event.key === "Escape") {
    core._ClickWindowAt(0, 0);
  } else {
    return;
  }
  event.preventDefault();
  PlaceCursor();
}

let lastStatus = "";
let statusPending = false;
export let shownStatus = null;  // the values of the last call, [score, selectionValue, over]

// Called from the paint: the text changes after the frame, so that the click's frame does not
// lay out the page again for it.
export function ShowGameStatus(score, selectionValue, over) {
  shownStatus = [score, selectionValue, over];
  for (const step of afterCall.showGameStatus) step(score, selectionValue, over);
  let text = "Score : " + score + ".";
  if (over) text = "Partie terminée. " + text;
  else if (selectionValue > 0) text = "Sélection : " + selectionValue + " points. " + text;
  if (text === lastStatus) return;
  lastStatus = text;
  if (statusPending) return;
  statusPending = true;
  setTimeout(() => {
    statusPending = false;
    gameStatus.textContent = lastStatus;
  });
}

canvas.tabIndex = 0;
canvas.setAttribute("role", "application");  // a screen reader hands the arrows to the board
canvas.setAttribute("aria-label", "Plateau de Gribouk : les flèches choisissent une case, Entrée ou Espace la joue, Échap efface la sélection");
canvas.addEventListener("keydown", PlayByKey);
canvas.addEventListener("focus", () => { if (canvas.matches(":focus-visible")) PlaceCursor(); });
canvas.addEventListener("blur", HideCursor);
canvas.addEventListener("pointerdown", HideCursor);
window.addEventListener("resize", () => { if (!boardCursor.hidden) PlaceCursor(); });
