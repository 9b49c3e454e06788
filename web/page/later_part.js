// What the first frame does not need: most dialogs and the scripts after keyboard.js (the
// day's table, the hint, the par) stay inert in the page, read but neither built nor run,
// until the page is idle after its first frame, or until the player or the program needs
// one of them sooner.
import { WireDialogs } from "./dialogs.js";
import { WireTransferBox } from "./transfer.js";

export function BringLaterPartToLife() {
  const dialogs = document.getElementById("later-dialogs");
  if (!dialogs) return;  // alive already
  WireDialogs(dialogs.content.querySelectorAll("dialog"));
  dialogs.replaceWith(dialogs.content);
  WireTransferBox();
  const inert = document.getElementById("later-scripts");
  const script = document.createElement("script");
  script.text = inert.text;
  inert.replaceWith(script);  // runs it there and then
  document.getElementById("ranking").hidden = false;
}

export function LaterElement(id) {
  BringLaterPartToLife();
  return document.getElementById(id);
}
