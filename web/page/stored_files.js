// The two files, Reglages.cfg and SCORES.sco: the exact bytes, in localStorage, and put in
// the program's file system (memory_files.js) at start-up, after each save and when another
// tab of the game saves.
import { QueueMessage } from "./message_boxes.js";
import { core, ended } from "./program.js";

const FileNames = ["Reglages.cfg", "SCORES.sco"];
const StoragePrefix = "gribouk:";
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
export function ReadStoredFiles() {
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

export function PutFilesInPlace(files) {
  for (const name of FileNames) storedNodes.set(name, NodeOf(name));
  for (const [name, bytes] of files) PutFileInPlace(name, bytes);
}

// Another tab of the game saved: its bytes become this one's file too, as two copies of the
// Windows game share one folder, so that an entry placed here keeps the other's.
export function TakeFilesSavedElsewhere(event) {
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

export function WithFilesLocked(step) {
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

export function ReadGameFile(name) {
  return core.FS.readFile("/" + name);
}

// A file the browser refuses (quota, private mode) is put back in the file system as the
// browser keeps it, so that the game reads again what is kept; the player is told each time.
// 1 when every file saved is stored.
export function StoreFiles() {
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
