// What the program calls (web/page_calls.h): each call answered by the module of its concern.
import { drawingCalls } from "./canvas.js";
import { SavedRecord, ShowDeal, ShowNotice, StoreRecord } from "./deal.js";
import { OpenDialog } from "./dialogs.js";
import { ShowGameStatus } from "./keyboard.js";
import { LaterElement } from "./later_part.js";
import { QueueMessage } from "./message_boxes.js";
import { DrawText } from "./panel_texts.js";
import { RequestFrame, ShowEnded } from "./program.js";
import { PlaySound } from "./sound.js";
import { StoreFiles } from "./stored_files.js";

export const page = {
  requestFrame: RequestFrame,
  ...drawingCalls,
  drawText: DrawText,
  playSound: PlaySound,
  setField(id, text) { LaterElement(id).value = text; },
  getField(id) { return LaterElement(id).value; },
  setChecked(id, checked) { LaterElement(id).checked = checked !== 0; },
  openDialog(id) { OpenDialog(LaterElement(id)); },
  closeDialog(id) { LaterElement(id).close(); },
  showMessage(text, caption) { QueueMessage({ text, caption, question: 0 }); },
  askQuestion(question, text, caption, warning) { QueueMessage({ text, caption, question, warning }); },
  storeFiles: StoreFiles,
  showEnded: ShowEnded,
  storeRecord: StoreRecord,
  savedRecord: SavedRecord,
  showDeal: ShowDeal,
  showNotice: ShowNotice,
  showGameStatus: ShowGameStatus,
};

// A call only a later script answers (the day's table's takeFinishedGame), from when it runs.
export function AnswerLaterCall(name, answer) {
  page[name] = answer;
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
