// Message boxes and questions come one after the other, as the Windows boxes are modal.
// A question's default button is Non, so that Esc then Enter, as when closing any box,
// changes nothing.
import { CentreDialog } from "./dialog_places.js";
import { core } from "./program.js";
import { WithFilesLocked } from "./stored_files.js";

const messages = [];
export let shownMessage = null;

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

export function AnswerMessage(yes) {
  const message = shownMessage;
  document.getElementById("dlg-message").close();
  shownMessage = null;
  if (message && message.question !== 0) WithFilesLocked(() => core._AnswerQuestion(message.question, yes));
  ShowNextMessage();
}
