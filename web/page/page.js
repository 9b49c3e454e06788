// The page around the C++ program: it draws what the program paints, plays what it plays,
// shows the dialogs it opens and hands every click, command and answer back to it.
// No rule of the game is here.
import { StartRecordedGame } from "./deal.js";
import { CentreDialog, PlaceDialog, WireDialogDragging } from "./dialog_places.js";
import { earlyStart } from "./early_start.js";
import { createGribouk } from "./gribouk.js";
import { BoardHeight, BoardWidth, CellSize } from "./page_constants.js";
import { PanelGlyphs, PictureLayout } from "./panel_glyphs.js";

const FileNames = ["Reglages.cfg", "SCORES.sco"];
const StoragePrefix = "gribouk:";
const ImportFolder = "/import";
const Sounds = ["Gribo1", "Gribo2", "tada"];
const TileValues = [0, 1, 2, 3, 4, 10, 20, 30, 40];
const LargestImport = 1 << 20;  // more than any file of the game; a larger one is refused

export const canvas = document.getElementById("board");
// Opaque, and desynchronized: a changed canvas reaches the screen without waiting for the
// page's own frame commit, which is most of a click's frame.
const context = canvas.getContext("2d", { alpha: false, desynchronized: true });
export let core = null;            // the Emscripten module
export let ended = false;
let framePending = false;
let frameRequest = 0;
let ready = false;

// ---- Pictures: the Data folder's, in one sheet ---------------------------------------
// The background at 0, 0; the nine tiles of "formes" in a row at y 334, those of "boules" at
// y 354, in the order of TileValues, 20 pixels apart.

let sheet = null;  // the picture, decoded once, off the main thread (web/page/early_start.js)
// The tiles' pixels, cut from the sheet once: writing a tile's pixels costs a fraction of
// drawing it, and the pictures are opaque, so the canvas shows the same.
const tilePixels = new Map();  // place in the sheet -> ImageData
const sheetPlaces = new Map();  // site path of a Data picture -> [x, y, width, height] in the sheet
sheetPlaces.set("Data/fond.png", [0, 0, BoardWidth, BoardHeight]);
["Data/formes/", "Data/boules/"].forEach((folder, row) =>
  TileValues.forEach((value, i) => sheetPlaces.set(folder + value + ".png", [CellSize * i, BoardHeight + CellSize * row, CellSize, CellSize])));
let tileFolder = "";
let tiles = [];  // value -> place of the picture in the folder in use

// Pictures already loaded are drawn at once, decoded as they are drawn if their decode has
// not yet told it is done: the first paint then needs no later task.
function LoadPictures() {
  const loaded = (picture) => picture.complete && picture.naturalWidth > 0;
  if (loaded(earlyStart.picture) && loaded(earlyStart.glyphs)) {
    sheet = earlyStart.picture;
    glyphSheet = earlyStart.glyphs;
    return Promise.resolve();
  }
  // Missing: nothing is drawn from it.
  return Promise.all([earlyStart.sheet.then((decoded) => { sheet = decoded; }, () => {}),
    earlyStart.glyphSheet.then((decoded) => { glyphSheet = decoded; }, () => {})]);
}

// The program compiled and made in the task that starts the page when its bytes are here,
// so that the start and the first paint need no later task; otherwise once they are.
function InstantiateProgram(imports, receive) {
  const instantiate = (bytes) => receive(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports));
  if (earlyStart.bytes) instantiate(earlyStart.bytes);
  else earlyStart.program.then(instantiate);
  return {};
}

// After the first paint, which draws from the sheet meanwhile.
function CutTiles() {
  if (!sheet) return;
  const scratch = document.createElement("canvas");
  scratch.width = sheet.width;
  scratch.height = sheet.height;
  const scratchContext = scratch.getContext("2d", { willReadFrequently: true });
  scratchContext.drawImage(sheet, 0, 0);
  for (const [path, place] of sheetPlaces)
    if (path !== "Data/fond.png") tilePixels.set(place, scratchContext.getImageData(place[0], place[1], place[2], place[3]));
}

// What each cell of the canvas shows now, by x * 1024 + y: the same tile again at the same
// place is not drawn again, as the canvas shows it all the same, so that a frame redraws
// only the cells that changed. The panel's texts likewise. The background, drawn over all,
// empties both.
const onCanvas = new Map();
const textsOnCanvas = new Map();

function ForgetCanvas() {
  onCanvas.clear();
  textsOnCanvas.clear();
}

function DrawFromSheet(place, x, y) {
  if (sheet && place) context.drawImage(sheet, place[0], place[1], place[2], place[3], x, y, place[2], place[3]);
}

// ---- Panel texts ----------------------------------------------------------------------
// Drawn from the picture of the panel's characters (panel_glyphs.js, made with the sheet),
// where a text drawn by the canvas would first have the browser find a font: the first
// paint's largest cost. Each text paints a white box behind itself, trailing spaces included,
// as the Windows paint's texts do.

let glyphSheet = null;  // the characters' picture, decoded off the main thread as the sheet
const glyphPlaces = new Map();  // character -> [x in the picture, width]
{
  let x = 0;
  [...PanelGlyphs.characters].forEach((character, i) => {
    glyphPlaces.set(character, [character === " " ? -1 : x, PanelGlyphs.widths[i]]);  // a space is the box's white
    x += PanelGlyphs.widths[i];
  });
}
// A character of no text of the game's, should one come: as wide as a digit, and blank.
const unknownGlyph = [-1, PanelGlyphs.widths[PanelGlyphs.characters.indexOf("0")]];

// ---- What the program calls (web/page_calls.h) ---------------------------------------

export const page = {
  requestFrame() {
    if (framePending || ended) return;
    framePending = true;
    frameRequest = requestAnimationFrame(PaintFrame);
  },
  eraseWindow() {
    context.fillStyle = "#fff";
    context.fillRect(0, 0, BoardWidth, BoardHeight);
    ForgetCanvas();
  },
  drawPicture(path, x, y) {
    DrawFromSheet(sheetPlaces.get(path), x, y);
    ForgetCanvas();  // only the background is drawn this way, over everything
  },
  useTileFolder(folder) {
    if (folder === tileFolder) return;
    tileFolder = folder;
    tiles = [];
    for (const value of TileValues) tiles[value] = sheetPlaces.get(folder + value + ".png");
  },
  drawTile(value, x, y) {
    const place = tiles[value];
    const at = x * 1024 + y;
    if (!sheet || !place || onCanvas.get(at) === place) return;
    const pixels = tilePixels.get(place);
    if (pixels) context.putImageData(pixels, x, y); else DrawFromSheet(place, x, y);
    onCanvas.set(at, place);
  },
  drawText(text, x, y) {
    const at = x * 1024 + y;
    if (textsOnCanvas.get(at) === text) return;
    textsOnCanvas.set(at, text);
    const glyphs = [...text].map((character) => glyphPlaces.get(character) || unknownGlyph);
    context.fillStyle = "#fff";
    context.fillRect(x, y, glyphs.reduce((width, glyph) => width + glyph[1], 0), PanelGlyphs.height);
    let left = x;
    for (const [from, width] of glyphs) {
      if (glyphSheet && from >= 0) context.drawImage(glyphSheet, from, 0, width, PanelGlyphs.height, left, y, width, PanelGlyphs.height);
      left += width;
    }
  },
  playSound(path) { PlaySound(path); },
  setField(id, text) { LaterElement(id).value = text; },
  getField(id) { return LaterElement(id).value; },
  setChecked(id, checked) { LaterElement(id).checked = checked !== 0; },
  openDialog(id) { OpenDialog(LaterElement(id)); },
  closeDialog(id) { LaterElement(id).close(); },
  showMessage(text, caption) { QueueMessage({ text, caption, question: 0 }); },
  askQuestion(question, text, caption, warning) { QueueMessage({ text, caption, question, warning }); },
  storeFiles() { return StoreFiles(); },
  showEnded() { ShowEnded(); },
};

function PaintFrame() {
  framePending = false;
  if (ended) return;
  core._PaintWindow();
  CopyPanel();
  if (!ready) ShowReady();
}

// The first frame shows the whole board: the page says so once.
function ShowReady() {
  ready = true;
  document.documentElement.dataset.ready = "1";
}

// ---- Sounds: Web Audio, heard from the player's first click or key on ----------------
// Making the audio context can take tens of milliseconds: it is made when the page is idle
// after the first paint, suspended as browsers start it, and only resumed by the first click.

let audio = null;
let audioAllowed = false;
const soundBuffers = new Map();  // name -> AudioBuffer
let playing = null;

function PrepareSounds() {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) return;
  audio = new AudioContextClass();
  for (const name of Sounds)
    fetch("Data/" + name + ".opus")
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .then((bytes) => (bytes ? audio.decodeAudioData(bytes) : null))
      .then((buffer) => { if (buffer) soundBuffers.set(name, buffer); }, () => {});
  if (audioAllowed) audio.resume();
}

function AllowAudio() {
  audioAllowed = true;
  if (audio && audio.state === "suspended") audio.resume();
}

// "Data/Gribo1.wav" plays Data/Gribo1.opus; a new sound cuts off the one still playing.
function PlaySound(path) {
  const name = path.replace(/^.*\//, "").replace(/\.wav$/i, "");
  const buffer = soundBuffers.get(name);
  if (!audioAllowed || !audio || !buffer) return;
  if (playing) { try { playing.stop(); } catch (error) { /* already ended */ } }
  playing = audio.createBufferSource();
  playing.buffer = buffer;
  playing.connect(audio.destination);
  playing.start();
}

// ---- The two files: the exact bytes, in localStorage ----------------------------------

const FilesLock = "gribouk-files";  // held by one tab at a time, as the Windows copies' lock file

function BytesToStored(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 4096) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
  return text;
}

// A character above U+00FF is none the game wrote (another program or an extension left
// it): it reads as '?', a byte that ends nothing, and the loaders take the rest as they
// take any damaged file.
function StoredToBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    bytes[i] = code <= 0xFF ? code : 0x3F;
  }
  return bytes;
}

function ReadStored(name) {
  try { return localStorage.getItem(StoragePrefix + name); } catch (error) { return null; }
}

// Read while the program loads, written to its file system once it has.
function ReadStoredFiles() {
  const files = new Map();
  for (const name of FileNames) {
    const stored = ReadStored(name);
    if (stored !== null) files.set(name, StoredToBytes(stored));
  }
  return files;
}

// A save writes a new file beside the old one and puts it in its place: the file system's
// node of a game file then changes. The node each file had when last put in place or stored
// tells which files the game has saved since, the only ones to store.
const storedNodes = new Map();  // name -> inode, null for no file

function NodeOf(name) {
  const found = core.FS.stat("/" + name);
  return found ? found.ino : null;
}

function PutFileInPlace(name, bytes) {
  core.FS.writeFile("/" + name, bytes);
  storedNodes.set(name, NodeOf(name));
}

function PutFilesInPlace(files) {
  for (const name of FileNames) storedNodes.set(name, NodeOf(name));
  for (const [name, bytes] of files) PutFileInPlace(name, bytes);
}

// Another tab of the game saved: its bytes become this one's file too, as two copies of the
// Windows game share one folder, so that an entry placed here keeps the other's.
function TakeFilesSavedElsewhere(event) {
  if (!core || !event.key || !event.key.startsWith(StoragePrefix) || event.newValue === null) return;
  const name = event.key.slice(StoragePrefix.length);
  if (FileNames.includes(name)) PutFileInPlace(name, StoredToBytes(event.newValue));
}

// What the browser keeps now, which another tab may have just stored.
function TakeStoredFiles() {
  for (const name of FileNames) {
    const stored = ReadStored(name);
    if (stored !== null) PutFileInPlace(name, StoredToBytes(stored));
  }
}

// A step that reads a stored file again, changes it and stores it (a name placed, the scores
// reset, a file imported) runs with the other tabs kept out from its reading to its storing.
// What a tab stores reaches the others' localStorage a little later, maybe after the lock:
// each locked step that stores counts a generation, in localStorage after the files and in
// IndexedDB, which every tab reads as it stands; the next holder first waits (a second at
// most) until its localStorage shows that generation, and so the files stored with it.
const GenerationKey = StoragePrefix + "generation";
const LongestGenerationWait = 1000;  // ms
let filesStored = 0;  // files this tab has stored, to tell whether a step stored any

function WithFilesLocked(step) {
  if (!navigator.locks) { step(); return; }
  navigator.locks.request(FilesLock, async () => {
    const generation = await ReadSharedGeneration();
    const until = performance.now() + LongestGenerationWait;
    while (StoredGeneration() < generation && performance.now() < until) await new Promise((done) => setTimeout(done, 2));
    if (!core || ended) return;
    TakeStoredFiles();
    const storedBefore = filesStored;
    step();
    if (filesStored === storedBefore) return;
    try { localStorage.setItem(GenerationKey, String(generation + 1)); } catch (error) { return; }
    await WriteSharedGeneration(generation + 1);
  });
}

function StoredGeneration() {
  try { return Number(localStorage.getItem(GenerationKey)) || 0; } catch (error) { return 0; }
}

// The generation in IndexedDB; 0 when there is none or no IndexedDB.
let generations = null;  // a promise of the database, or of null

function OpenGenerations() {
  if (!generations)
    generations = new Promise((done) => {
      const request = indexedDB.open("gribouk", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("generation");
      request.onsuccess = () => done(request.result);
      request.onerror = () => done(null);
    }).catch(() => null);
  return generations;
}

function ReadSharedGeneration() {
  return OpenGenerations().then((database) => new Promise((done) => {
    if (!database) { done(0); return; }
    const reading = database.transaction("generation").objectStore("generation").get("files");
    reading.onsuccess = () => done(Number(reading.result) || 0);
    reading.onerror = () => done(0);
  })).catch(() => 0);
}

// Resolves once the transaction is committed, so that the next holder of the lock reads it.
function WriteSharedGeneration(generation) {
  return OpenGenerations().then((database) => new Promise((done) => {
    if (!database) { done(); return; }
    const writing = database.transaction("generation", "readwrite");
    writing.objectStore("generation").put(generation, "files");
    writing.oncomplete = writing.onerror = writing.onabort = () => done();
  })).catch(() => {});
}

function ReadGameFile(name) {
  return core.FS.readFile("/" + name);
}

// A file the browser refuses (quota, private mode) is put back in the file system as the
// browser keeps it, so that the game reads again what is kept; the player is told each time.
// 1 when every file saved is stored.
function StoreFiles() {
  let refused = false;
  for (const name of FileNames) {
    const node = NodeOf(name);
    if (node === null || node === storedNodes.get(name)) continue;
    try {
      localStorage.setItem(StoragePrefix + name, BytesToStored(ReadGameFile(name)));
      storedNodes.set(name, node);
      filesStored++;
    } catch (error) {
      refused = true;
      PutStoredFileBack(name);
    }
  }
  if (refused) TellRefusedSave();
  return refused ? 0 : 1;
}

function PutStoredFileBack(name) {
  const stored = ReadStored(name);
  if (stored !== null) { PutFileInPlace(name, StoredToBytes(stored)); return; }
  core.FS.unlink("/" + name);
  storedNodes.set(name, null);
}

function TellRefusedSave() {
  QueueMessage({
    caption: "Gribouk",
    text: "Ce navigateur n'a pas pu enregistrer vos réglages ou vos scores\n" +
      "(espace plein ou navigation privée).\n" +
      "Ce qu'il avait déjà enregistré est conservé.",
    question: 0,
  });
}

// ---- Export and import ----------------------------------------------------------------

function ExportFile(name) {
  const bytes = ReadGameFile(name);
  if (bytes === null) {
    QueueMessage({ caption: "Gribouk", text: "Pas encore de fichier " + name + " à exporter.", question: 0 });
    return;
  }
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

let importing = "";

function ImportFile(file) {
  if (file.size > LargestImport) {
    QueueMessage({ caption: "Gribouk", text: "Ce fichier est trop gros pour être un fichier du jeu.", question: 0 });
    return;
  }
  file.arrayBuffer().then((buffer) => {
    core.FS.mkdir(ImportFolder);  // false when it is already there
    core.FS.writeFile(ImportFolder + "/" + importing, new Uint8Array(buffer));
    core._PreviewImport(importing === "SCORES.sco" ? 1 : 0);
  });
}

// ---- Dialogs --------------------------------------------------------------------------

let topLayer = 100;

function OpenDialog(dialog) {
  if (!dialog.open) {
    dialog.show();
    // The transfer box belongs to the page's own controls under the board, which a place
    // below the window would cover: it stands in the middle, as it always has.
    if (dialog.id !== "dlg-transfer") PlaceDialog(dialog);  // web/page/dialog_places.js
  }
  dialog.style.zIndex = String(++topLayer);
  // As on Windows: a dialog's edit field takes the focus with its text selected, to be typed
  // over; otherwise no control does, the dialog has it and Enter is its default button.
  const field = dialog.querySelector("input[autofocus]");
  if (field) {
    field.focus();
    field.select();
    return;
  }
  dialog.tabIndex = -1;
  dialog.focus();
}

// What each dialog does with a button or key: "ok" (OK, Enter), "cancel" (Annuler, and
// Esc and the close box wherever Windows sends the same command).
export const dialogActions = {
  "dlg-options": {
    ok() {
      core._ConfirmOptions(Checked("opt-1002"), Checked("opt-1004"), Checked("opt-1003"));
    },
    cancel() { document.getElementById("dlg-options").close(); },
  },
  "dlg-scores": {
    ok() { document.getElementById("dlg-scores").close(); },
    cancel() { core._AskResetScores(); },
  },
  "dlg-name": {
    ok() { WithFilesLocked(() => { if (document.getElementById("dlg-name").open) core._ConfirmName(); }); },
    cancel() {},  // only OK ends this dialog
  },
  "dlg-help": CloseOnAnyAction("dlg-help"),
  "dlg-about": CloseOnAnyAction("dlg-about"),
  "dlg-transfer": CloseOnAnyAction("dlg-transfer"),
  "dlg-message": {
    ok() { AnswerMessage(1); },
    yes() { AnswerMessage(1); },
    no() { AnswerMessage(0); },
    cancel() { if (!shownMessage || shownMessage.question === 0) AnswerMessage(1); },  // Oui / Non has no cancel
  },
  "dlg-ended": { ok() { location.reload(); }, cancel() {} },
};

function CloseOnAnyAction(id) {
  const close = () => document.getElementById(id).close();
  return { ok: close, cancel: close };
}

function Checked(id) { return document.getElementById(id).checked ? 1 : 0; }

function RunDialogAction(dialog, action) {
  const actions = dialogActions[dialog.id];
  if (action === "close") action = "cancel";
  if (actions && actions[action]) actions[action]();
}

function WireDialogs(dialogs) {
  for (const dialog of dialogs) {
    WireDialogDragging(dialog);
    dialog.addEventListener("click", (event) => {
      const button = event.target.closest("[data-action]");
      if (button && !ended) RunDialogAction(dialog, button.dataset.action);
    });
    dialog.addEventListener("pointerdown", () => { if (!dialog.matches(":modal")) dialog.style.zIndex = String(++topLayer); });
    dialog.addEventListener("cancel", (event) => event.preventDefault());  // Esc is handled below
    dialog.addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        RunDialogAction(dialog, "cancel");
      } else if (event.key === "Enter" && !(event.target instanceof HTMLButtonElement)) {
        event.preventDefault();
        const preferred = dialog.querySelector("button.default:not([hidden])");
        if (preferred) preferred.click();
      }
    });
  }
}

// Message boxes and questions come one after the other, as the Windows boxes are modal.
// A question's default button is Non, so that Esc then Enter, as when closing any box,
// changes nothing.
const messages = [];
let shownMessage = null;

export function QueueMessage(message) {
  messages.push(message);
  if (!shownMessage) ShowNextMessage();
}

function ShowNextMessage() {
  shownMessage = messages.shift() || null;
  if (!shownMessage) return;
  const dialog = document.getElementById("dlg-message");
  document.getElementById("dlg-message-caption").textContent = shownMessage.caption;
  document.getElementById("dlg-message-text").textContent = shownMessage.text;
  document.getElementById("dlg-message-warning").toggleAttribute("hidden", !shownMessage.warning);
  const question = shownMessage.question !== 0;
  document.getElementById("message-ok").hidden = question;
  document.getElementById("message-yes").hidden = !question;
  document.getElementById("message-no").hidden = !question;
  dialog.querySelector(".close").disabled = question;
  CentreDialog(dialog);
  dialog.showModal();
  dialog.focus();
}

function AnswerMessage(yes) {
  const message = shownMessage;
  document.getElementById("dlg-message").close();
  shownMessage = null;
  if (message && message.question !== 0) WithFilesLocked(() => core._AnswerQuestion(message.question, yes));
  ShowNextMessage();
}

function ShowEnded() {
  ended = true;
  for (const dialog of document.querySelectorAll("dialog[open]")) dialog.close();
  CloseMenus();
  document.documentElement.classList.add("ended");
  const dialog = LaterElement("dlg-ended");
  dialog.showModal();
  document.getElementById("restart").focus();
}

// ---- The menu bar ---------------------------------------------------------------------

const menubar = document.getElementById("menubar");
const entries = Array.from(menubar.querySelectorAll(":scope > .menu-entry > [role=menuitem]"));

function PopupOf(entry) { return entry.nextElementSibling; }

// Only what is open changes: touching the others would restyle the page on every click.
export function CloseMenus() {
  for (const entry of entries)
    if (PopupOf(entry) && !PopupOf(entry).hidden) { PopupOf(entry).hidden = true; entry.setAttribute("aria-expanded", "false"); }
}

function OpenMenu(entry, focusFirst) {
  CloseMenus();
  const popup = PopupOf(entry);
  if (!popup) return;
  popup.hidden = false;
  entry.setAttribute("aria-expanded", "true");
  if (focusFirst) popup.querySelector("[role=menuitem]").focus();
}

function RunCommand(id) {
  CloseMenus();
  if (document.activeElement && menubar.contains(document.activeElement)) FocusBoard();
  if (!ended && core) core._RunMenuCommand(id);
}

function FocusEntry(index) {
  const entry = entries[(index + entries.length) % entries.length];
  for (const other of entries) other.tabIndex = other === entry ? 0 : -1;
  entry.focus();
  return entry;
}

function WireMenus() {
  entries.forEach((entry, index) => {
    entry.tabIndex = index === 0 ? 0 : -1;
    entry.addEventListener("click", () => {
      if (entry.dataset.command) { RunCommand(Number(entry.dataset.command)); return; }
      if (PopupOf(entry).hidden) OpenMenu(entry, false); else CloseMenus();
    });
    entry.addEventListener("keydown", (event) => {
      const open = PopupOf(entry) && !PopupOf(entry).hidden;
      if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
        event.preventDefault();
        const next = FocusEntry(index + (event.key === "ArrowRight" ? 1 : -1));
        if (open && PopupOf(next)) OpenMenu(next, false); else CloseMenus();
      } else if ((event.key === "ArrowDown" || event.key === "Enter" || event.key === " ") && PopupOf(entry)) {
        event.preventDefault();
        OpenMenu(entry, true);
      } else if (event.key === "Escape") {
        // As a Windows menu bar left by Esc: the keys go back to the window, here the board.
        event.preventDefault();
        CloseMenus();
        FocusBoard();
      }
    });
    const popup = PopupOf(entry);
    if (!popup) return;
    const items = Array.from(popup.querySelectorAll("[role=menuitem]"));
    items.forEach((item, itemIndex) => {
      item.tabIndex = -1;
      item.addEventListener("click", () => RunCommand(Number(item.dataset.command)));
      item.addEventListener("keydown", (event) => {
        if (event.key === "ArrowDown" || event.key === "ArrowUp") {
          event.preventDefault();
          items[(itemIndex + (event.key === "ArrowDown" ? 1 : items.length - 1)) % items.length].focus();
        } else if (event.key === "Escape") {
          event.preventDefault();
          CloseMenus();
          entry.focus();
        } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
          event.preventDefault();
          const next = FocusEntry(index + (event.key === "ArrowRight" ? 1 : -1));
          if (PopupOf(next)) OpenMenu(next, true); else CloseMenus();
        } else if (event.key === "Tab") {
          CloseMenus();
        }
      });
    });
  });
  document.addEventListener("pointerdown", (event) => { if (!menubar.contains(event.target)) CloseMenus(); });
  // The pointer on the bar is on the main window: the keys go to the board, as a Windows
  // menu chosen with the mouse leaves them with the window, and no button of the bar keeps
  // them (Space or Enter would choose it again).
  menubar.addEventListener("mousedown", (event) => {
    event.preventDefault();
    FocusBoard();
  });
  // While a pop-up is open, pointing at another entry opens that one, as a menu bar does.
  entries.forEach((entry) => entry.addEventListener("pointerenter", () => {
    const open = entries.some((other) => PopupOf(other) && !PopupOf(other).hidden);
    if (open && PopupOf(entry) && PopupOf(entry).hidden) OpenMenu(entry, false);
  }));
  // F10, or Alt pressed and released alone, goes to the menu bar, as on Windows.
  let altAlone = false;
  document.addEventListener("keydown", (event) => {
    altAlone = event.key === "Alt" && !event.repeat;
    if (event.key === "F10") {
      event.preventDefault();
      FocusEntry(0);
    }
  });
  document.addEventListener("keyup", (event) => {
    if (event.key === "Alt" && altAlone) {
      event.preventDefault();
      FocusEntry(0);
    }
    altAlone = false;
  });
}

// ---- The board: clicks and taps, and the scale ---------------------------------------

// The board takes the keys as the Windows main window does when clicked, from any dialog.
function FocusBoard() {
  if (!canvas.hasAttribute("tabindex")) canvas.tabIndex = -1;
  canvas.focus({ preventScroll: true });
}

function WireBoard() {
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

// The board's scale, in CSS pixels a picture pixel. The whole window in sight where it fits,
// at a whole number of device pixels a picture pixel, but never below its own size (rounded
// up to whole device pixels): a page zoomed in scrolls rather than shrinking the board, so
// zooming in never makes it smaller. A screen too narrow for the whole picture with cells a
// finger can take (SmallestCell) shows the board's frame alone across its width, and the
// panel's slots side by side above it (PictureLayout, panel_glyphs.js).
const SmallestCell = 24;  // CSS pixels
const panelView = document.getElementById("panel-view");
const panelViewContext = panelView.getContext("2d");
let narrow = false;

function FitBoard() {
  const ratio = window.devicePixelRatio || 1;
  const width = document.body.clientWidth - 2;  // within the window's border, beside the scroll bar's room
  const whole = (scale) => Math.floor(scale * ratio) / ratio;
  narrow = width < BoardWidth * SmallestCell / PictureLayout.cell;
  let scale;
  if (narrow) {
    scale = width / PictureLayout.board[2];
  } else {
    const around = menubar.offsetHeight + document.getElementById("deal-bar").offsetHeight +
      document.getElementById("transfer").offsetHeight + 16;
    const fitted = whole(Math.min(width / BoardWidth, (window.innerHeight - around) / BoardHeight));
    scale = Math.min(Math.max(fitted, Math.ceil(ratio) / ratio), whole(width / BoardWidth) || width / BoardWidth);
  }
  canvas.style.width = BoardWidth * scale + "px";
  canvas.style.height = BoardHeight * scale + "px";
  ShowPanelView(scale);
}

// In the narrow layout the canvas keeps its size (a click's place on it is unchanged) but
// its margins take back, and its clip hides, what lies outside the board's frame.
function ShowPanelView(scale) {
  document.documentElement.classList.toggle("narrow", narrow);
  panelView.hidden = !narrow;
  if (!narrow) {
    canvas.style.margin = canvas.style.clipPath = "";
    return;
  }
  const [left, top, width, height] = PictureLayout.board;
  const sides = [top, BoardWidth - left - width, BoardHeight - top - height, left].map((side) => side * scale + "px");
  canvas.style.margin = sides.map((side) => "-" + side).join(" ");
  canvas.style.clipPath = "inset(" + sides.join(" ") + ")";
  panelView.width = PictureLayout.slots.reduce((sum, slot) => sum + slot[2], 0);
  panelView.height = Math.max(...PictureLayout.slots.map((slot) => slot[3]));
  panelView.style.width = width * scale + "px";
  panelView.style.height = panelView.height * width * scale / panelView.width + "px";
  CopyPanel();
}

// After each paint: the slots from the canvas, left to right, as the panel holds them top down.
function CopyPanel() {
  if (!narrow) return;
  let x = 0;
  for (const [left, top, width, height] of PictureLayout.slots) {
    panelViewContext.drawImage(canvas, left, top, width, height, x, 0, width, height);
    x += width;
  }
}

// ---- What the first frame does not need ----------------------------------------------
// Most dialogs and the scripts after keyboard.js (the day's table, the hint, the par) stay
// inert in the page, read but neither built nor run, until the page is idle after its first
// frame, or until the player or the program needs one of them sooner.

function BringLaterPartToLife() {
  const dialogs = document.getElementById("later-dialogs");
  if (!dialogs) return;  // alive already
  WireDialogs(dialogs.content.querySelectorAll("dialog"));
  dialogs.replaceWith(dialogs.content);
  const fileInput = document.getElementById("import-file");
  for (const button of document.querySelectorAll("[data-export]"))
    button.addEventListener("click", () => ExportFile(button.dataset.export));
  for (const button of document.querySelectorAll("[data-import]"))
    button.addEventListener("click", () => { importing = button.dataset.import; fileInput.value = ""; fileInput.click(); });
  fileInput.addEventListener("change", () => { if (fileInput.files.length === 1) ImportFile(fileInput.files[0]); });
  const inert = document.getElementById("later-scripts");
  const script = document.createElement("script");
  script.text = inert.text;
  inert.replaceWith(script);  // runs it there and then
  document.getElementById("ranking").hidden = false;
}

function LaterElement(id) {
  BringLaterPartToLife();
  return document.getElementById(id);
}

// What the later scripts do with the values of two of the program's calls, which run these
// steps as they take them.
export const afterCall = { showDeal: [], showGameStatus: [] };

// A later script's step after one of them: from now on, and at once on the values the start
// has already shown (null for none), so that it misses none.
export function DoAfterCall(name, step, shownBefore) {
  afterCall[name].push(step);
  if (shownBefore) step(...shownBefore);
}

// ---- Start-up -------------------------------------------------------------------------

function Start() {
  const seconds = Math.floor(Date.now() / 1000) >>> 0;  // the Windows program seeds with time()
  const loading = Promise.all([createGribouk({ page, instantiateWasm: InstantiateProgram }), LoadPictures()]);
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
  document.getElementById("open-transfer").addEventListener("click", () => {
    if (core && !ended) OpenDialog(LaterElement("dlg-transfer"));
  });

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

// Each load asks whether the site has a new version: its worker then takes over and keeps
// the new files, which the next load shows.
function RegisterWorker() {
  if ("serviceWorker" in navigator)
    navigator.serviceWorker.register("sw.js").then((registration) => { if (registration.active) registration.update(); }).catch(() => {});
}

