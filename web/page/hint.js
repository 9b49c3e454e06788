// "Indice": the solver, in its worker, finds the block to play and the page lights it with the
// board's own click. An answer comes too late once the board has changed: it is then dropped.
"use strict";

const HintPositionBytes = 165;
const HintRowStep = 16;
const hintButton = document.getElementById("hint");
let solverWorker = null;
let hintAsked = 0;         // the number of the last hint asked
let hintPosition = null;   // the position it was asked for

function PositionNow() {
  const at = core._WriteHintPosition();
  return at === 0 ? null : core.HEAPU8.slice(at, at + HintPositionBytes);
}

const SamePosition = (one, other) => one !== null && other !== null && one.every((byte, i) => byte === other[i]);

function AskHint() {
  if (!core || ended || viewer) return;
  const position = PositionNow();
  if (!position) return;
  if (!solverWorker) {
    solverWorker = new Worker("solver_worker.js");
    solverWorker.onmessage = (event) => LightHint(event.data);
  }
  hintPosition = position;
  solverWorker.postMessage({ id: ++hintAsked, position });
}

// The first click clears any lit block, so that the second one lights the hint and never
// destroys what the player had lit.
function LightHint({ id, cell }) {
  if (id !== hintAsked || !core || ended || viewer || cell < 0) return;
  if (!SamePosition(hintPosition, PositionNow())) return;
  hintPosition = null;
  const row = Math.floor(cell / HintRowStep), column = cell % HintRowStep;
  core._NoteHintUsed();
  core._ClickWindowAt(0, 0);
  core._ClickWindowAt(CursorBoardLeft + CursorCellSize * column + CursorCellSize / 2,
    CursorBoardTop + CursorCellSize * row + CursorCellSize / 2);
}

hintButton.addEventListener("click", AskHint);
