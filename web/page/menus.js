// The menu bar, as a Windows menu bar behaves: by the mouse, and by the keys (F10 or Alt alone
// to reach it, the arrows, Enter, Esc). Each command goes to the program.
import { FocusBoard } from "./board.js";
import { core, ended } from "./program.js";

export const menubar = document.getElementById("menubar");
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

export function WireMenus() {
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
