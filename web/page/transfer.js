// The two files exported to the player's folder, and imported from it: the same loader as at
// start-up reads an imported file, and the program asks before it takes the stored one's place.
import { OpenDialog } from "./dialogs.js";
import { LaterElement } from "./later_part.js";
import { QueueMessage } from "./message_boxes.js";
import { core, ended } from "./program.js";
import { ReadGameFile } from "./stored_files.js";

const ImportFolder = "/import";
const LargestImport = 1 << 20;  // more than any file of the game; a larger one is refused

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

// The transfer box is one of the later part's dialogs; its button, under the board, is there
// from the first frame.
document.getElementById("open-transfer").addEventListener("click", () => {
  if (core && !ended) OpenDialog(LaterElement("dlg-transfer"));
});

// Once the later part's dialogs are in the page.
export function WireTransferBox() {
  const fileInput = document.getElementById("import-file");
  for (const button of document.querySelectorAll("[data-export]"))
    button.addEventListener("click", () => ExportFile(button.dataset.export));
  for (const button of document.querySelectorAll("[data-import]"))
    button.addEventListener("click", () => { importing = button.dataset.import; fileInput.value = ""; fileInput.click(); });
  fileInput.addEventListener("change", () => { if (fileInput.files.length === 1) ImportFile(fileInput.files[0]); });
}
