// The solver in a worker of its own: each message is { id, position } with the position's
// bytes, answered by { id, cell }, the cell to click (row * 16 + column) or -1 for none; or
// { id, parDeal } with a Normal deal's number, answered by { id, parDeal, score, moves }, the
// par of that deal and its cells, each clicked twice.
// The program's numbers, put in here at build time: a worker of this kind cannot import.
import { HintPositionBytes, LargestDeal } from "./page_constants.js";

importScripts("solver.js");
const solving = createSolver();

function ParOf(solver, deal) {
  const score = solver._ParOfDeal(deal);
  const at = solver._ParMoves();
  return { score, moves: Array.from(solver.HEAPU8.subarray(at, at + solver._ParMoveCount())) };
}

self.onmessage = async (event) => {
  const { id, position, parDeal } = event.data;
  const solver = await solving;
  if (parDeal !== undefined) {
    if (Number.isSafeInteger(parDeal) && parDeal >= 0 && parDeal <= LargestDeal) self.postMessage({ id, parDeal, ...ParOf(solver, parDeal) });
    return;
  }
  let cell = -1;
  if (position instanceof Uint8Array && position.length === HintPositionBytes) {
    solver.HEAPU8.set(position, solver._HintPositionBuffer());
    cell = solver._HintForPosition();
  }
  self.postMessage({ id, cell });
};
