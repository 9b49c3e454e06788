// "Indice": the solver, in its worker, finds the block to play and the page lights it with the
// board's own click. An answer comes too late once the board has changed: it is then dropped.
import { HintPositionBytes, HintRowStep } from "./page_constants.js";
import { core, ended } from "./program.js";
import { viewer } from "./ranking.js";

const hintButton = document.getElementById("hint");
let solverWorker = null;
let hintAsked = 0;         // the number of the last hint asked
let hintPosition = null;   // the position it was asked for; null once answered

function PositionNow() {
  const at = core._WriteHintPosition();
  return at === 0 ? null : core.HEAPU8.slice(at, at + HintPositionBytes);
}

const SamePosition = (one, other) => one !== null && other !== null && one.every((byte, i) => byte === other[i]);

function StartHintWorker() {
  const worker = new Worker("solver_worker.js");
  worker.onmessage = (event) => { if (worker === solverWorker) LightHint(event.data); };
  return worker;
}

// Only the last request is answered: a search still on its way stops with its worker, so that
// clicks in a row do not wait for each other's answers.
function AskHint() {
  if (!core || ended || viewer || core._TellNoMoveLeft()) return;
  const position = PositionNow();
  if (!position) return;
  if (solverWorker && hintPosition) { solverWorker.terminate(); solverWorker = null; }
  if (!solverWorker) solverWorker = StartHintWorker();
  hintPosition = position;
  solverWorker.postMessage({ id: ++hintAsked, position });
}

// The first click clears any lit block, so that the second one lights the hint and never
// destroys what the player had lit.
function LightHint({ id, cell }) {
  if (id !== hintAsked) return;
  const asked = hintPosition;
  hintPosition = null;
  if (!core || ended || viewer || cell < 0 || !SamePosition(asked, PositionNow())) return;
  const row = Math.floor(cell / HintRowStep), column = cell % HintRowStep;
  core._NoteHintUsed();
  core._ClickWindowAt(0, 0);
  core._ClickCell(row, column);
}

hintButton.addEventListener("click", AskHint);
