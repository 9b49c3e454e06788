// The dialogs the program opens, as the Windows dialog boxes behave: placed beside the
// window (dialog_places.js), one above another as last touched, Enter and Esc as on Windows,
// every button and key handed back to the program.
import { PlaceDialog, WireDialogDragging } from "./dialog_places.js";
import { AnswerMessage, shownMessage } from "./message_boxes.js";
import { core, ended } from "./program.js";
import { WithFilesLocked } from "./stored_files.js";

let topLayer = 100;

export function OpenDialog(dialog) {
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
const dialogActions = {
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

// Those of the later scripts' own dialogs, from when they run.
export function SetDialogActions(id, actions) {
  dialogActions[id] = actions;
}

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

export function WireDialogs(dialogs) {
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
