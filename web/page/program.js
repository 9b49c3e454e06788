// The program in the page: its start, called by the page's last script (the program loaded
// and started, the page wired meanwhile, the board painted in the task that has the
// program's bytes, the rest once the page is idle), its paints, one an animation frame, and
// its end ("Quitter").
import { WireBoard } from "./board.js";
import { CopyPanel, FitBoard } from "./board_scale.js";
import { CutTiles, LoadSheet } from "./canvas.js";
import { StartRecordedGame } from "./deal.js";
import { WireDialogs } from "./dialogs.js";
import { earlyStart } from "./early_start.js";
import { createGribouk } from "./gribouk.js";
import { BringLaterPartToLife, LaterElement } from "./later_part.js";
import { CloseMenus, WireMenus } from "./menus.js";
import { page } from "./page_calls.js";
import { LoadGlyphs } from "./panel_texts.js";
import { AllowAudio, PrepareSounds } from "./sound.js";
import { PutFilesInPlace, ReadStoredFiles, TakeFilesSavedElsewhere } from "./stored_files.js";

export let core = null;            // the Emscripten module, once started
export let ended = false;
let framePending = false;
let frameRequest = 0;
let ready = false;

function Start() {
  const seconds = Math.floor(Date.now() / 1000) >>> 0;  // the Windows program seeds with time()
  const loading = Promise.all([createGribouk({ page, instantiateWasm: InstantiateProgram }), LoadSheet(), LoadGlyphs()]);
  // Meanwhile the page is wired; nothing reaches the program before it has started.
  const storedFiles = ReadStoredFiles();
  WireMenus();
  WireDialogs(document.querySelectorAll("dialog"));
  WireBoard();
  window.addEventListener("resize", FitBoard);
  // Fitted before the page's first frame, whether or not the program has come by then: a
  // later fit would move the whole page in sight.
  FitBoard();
  // A press, key or click before the page is idle brings the rest to life before it is heard;
  // and the sounds may play from the first one on.
  for (const type of ["pointerdown", "keydown", "click"])
    document.addEventListener(type, () => { BringLaterPartToLife(); AllowAudio(); }, { capture: true });

  loading.then(([module]) => {
    core = module;
    PutFilesInPlace(storedFiles);
    core._StartGribouk(seconds);
    StartRecordedGame();
    // The first paint at once rather than in the next frame: nothing else is on the canvas yet.
    if (framePending) {
      cancelAnimationFrame(frameRequest);
      PaintFrame();
    }
    // Listening to the storage and to the page's end cost the browser a moment: once the first
    // frame is out and the page idle. The locked steps read the stored files again in any
    // case, and no name can wait for its entry so soon.
    (window.requestIdleCallback || setTimeout)(() => {
      BringLaterPartToLife();
      window.addEventListener("storage", TakeFilesSavedElsewhere);
      window.addEventListener("pagehide", () => { if (core && !ended) core._EndGribouk(); });
      CutTiles();
      PrepareSounds();
      RegisterWorker();
    });
  });
}

// The program's requests in one task make one paint.
export function RequestFrame() {
  if (framePending || ended) return;
  framePending = true;
  frameRequest = requestAnimationFrame(PaintFrame);
}

function PaintFrame() {
  framePending = false;
  if (ended) return;
  core._PaintWindow();
  CopyPanel();
  // The first frame shows the whole board: the page says so once.
  if (!ready) {
    ready = true;
    document.documentElement.dataset.ready = "1";
  }
}

// The program compiled and made in the task that starts the page when its bytes are here,
// so that the start and the first paint need no later task; otherwise once they are.
function InstantiateProgram(imports, receive) {
  const instantiate = (bytes) => receive(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports));
  if (earlyStart.bytes) instantiate(earlyStart.bytes);
  else earlyStart.program.then(instantiate);
  return {};
}

// Each load asks whether the site has a new version: its worker then takes over and keeps
// the new files, which the next load shows.
function RegisterWorker() {
  if ("serviceWorker" in navigator)
    navigator.serviceWorker.register("sw.js").then((registration) => { if (registration.active) registration.update(); }).catch(() => {});
}

// "Quitter": the program has ended; the page offers to start it again.
export function ShowEnded() {
  ended = true;
  for (const dialog of document.querySelectorAll("dialog[open]")) dialog.close();
  CloseMenus();
  document.documentElement.classList.add("ended");
  const dialog = LaterElement("dlg-ended");
  dialog.showModal();
  document.getElementById("restart").focus();
}
