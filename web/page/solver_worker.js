// The solver in a worker of its own: each message is { id, position } with the position's
// bytes; the answer is { id, cell }, the cell to click (row * 16 + column) or -1 for none.
"use strict";

const PositionBytes = 165;

importScripts("solver.js");
const solving = createSolver();

self.onmessage = async (event) => {
  const { id, position } = event.data;
  const solver = await solving;
  let cell = -1;
  if (position instanceof Uint8Array && position.length === PositionBytes) {
    solver.HEAPU8.set(position, solver._HintPositionBuffer());
    cell = solver._HintForPosition();
  }
  self.postMessage({ id, cell });
};
