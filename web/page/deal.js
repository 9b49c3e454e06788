// Numbered deals: the number under the board, the address that starts a deal, sharing it,
// the deal of the day, and the record of the game in progress kept across reloads.
// The record's text is the program's (web/record_text.h): the page only keeps it.
import { QueueMessage } from "./message_boxes.js";
import { afterCall } from "./page_calls.js";
import { LargestDeal, LongestRecordText } from "./page_constants.js";
import { core, ended } from "./program.js";

const RecordKey = "gribouk:partie";
const LongestAddressPart = 40;
export const DayMilliseconds = 86400000;
const NoticeMilliseconds = 8000;

const dealLabel = document.getElementById("deal-number");
const noticeLine = document.getElementById("deal-notice");
export let shownDeal = null;  // { deal, crazy } of the game on the board
let noticeTimer = 0;
let boardAddress = "";  // the fragment while it names the deal on the board, else ""
let tableGameViewed = false;  // told by the day's table (ranking.js), once it is alive

// ---- The address: "#partie=N" (Normal) or "#partie=N&mode=fou" --------------------------

// null when the address names no deal; { deal, crazy } for one; { bad: true } otherwise.
function AddressDeal() {
  const part = location.hash;
  if (part === "" || part === "#") return null;
  if (part.length > LongestAddressPart) return { bad: true };
  const found = /^#partie=([0-9]{1,10})(&mode=(?:fou|normal))?$/.exec(part);
  if (!found || Number(found[1]) > LargestDeal) return { bad: true };
  return { deal: Number(found[1]), crazy: found[2] === "&mode=fou" ? 1 : 0 };
}

function AddressOf(deal) {
  return location.href.split("#")[0] + "#partie=" + deal.deal + (deal.crazy ? "&mode=fou" : "");
}

// The address keeps its deal only while that deal is on the board: a reload then resumes the
// game, whatever started it.
function ForgetAddressDeal() {
  const named = AddressDeal();
  const namesBoard = named && !named.bad && shownDeal && named.deal === shownDeal.deal && named.crazy === shownDeal.crazy;
  if (!namesBoard && location.hash !== "") history.replaceState(history.state, "", location.href.split("#")[0]);
  boardAddress = location.hash;
}

function ShowBadAddress() {
  ShowNotice("Cette adresse ne désigne aucune partie : elle est ignorée.");
}

// At start-up, the clock's deal drawn: the saved game resumes unless the address names another deal.
export function StartRecordedGame() {
  const named = AddressDeal();
  if (named && named.bad) ShowBadAddress();
  const deal = named && !named.bad ? named : null;
  core._ResumeSavedGame(deal ? 1 : 0, deal ? deal.deal : 0, deal ? deal.crazy : 0);
}

// The day's table tells whether one of its games is on the board.
export function TellViewing(viewed) {
  tableGameViewed = viewed;
}

function FollowAddress() {
  if (!core || ended) return;
  const named = AddressDeal();
  // While a game of the table is viewed, the player's game waits on the board: the address
  // goes back to it, so that a reload does not start another deal in its place.
  if (tableGameViewed) {
    history.replaceState(history.state, "", location.href.split("#")[0] + boardAddress);
    ShowNotice("Fermez d'abord la partie du classement pour changer de partie.");
    return;
  }
  if (!named) return;
  if (named.bad) {
    ShowBadAddress();
    ForgetAddressDeal();
  } else {
    core._PlayNumberedDeal(named.deal, named.crazy);
  }
}

// ---- What the program shows of the deal ------------------------------------------------

function TwoDigits(number) { return String(number).padStart(2, "0"); }

// The UTC date whose deal of the day this is, today's or yesterday's, or null.
function DayOfDeal(deal) {
  for (const time of [Date.now(), Date.now() - DayMilliseconds]) {
    const date = new Date(time);
    const day = [date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate()];
    if (core._DealOfTheDayOn(day[0], day[1], day[2], deal.crazy) >>> 0 === deal.deal) return day;
  }
  return null;
}

// The program's call, then the later scripts' steps after it.
export function ShowDeal(deal, crazy) {
  shownDeal = { deal, crazy };
  const mode = crazy ? "Décalage Fou" : "Normal";
  const day = DayOfDeal(shownDeal);
  dealLabel.textContent = day
    ? "Partie du jour du " + TwoDigits(day[2]) + "/" + TwoDigits(day[1]) + "/" + day[0] + " · n° " + deal + " · " + mode
    : "Partie n° " + deal + " · " + mode;
  ForgetAddressDeal();
  for (const step of afterCall.showDeal) step(deal, crazy);
}

export function ShowNotice(text) {
  noticeLine.textContent = text;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { noticeLine.textContent = ""; }, NoticeMilliseconds);
}

// ---- The record in the browser's storage ----------------------------------------------
// Each tab keeps its own game in sessionStorage, which its reloads find again; the last game
// played in any tab is in localStorage too, for a tab opened anew. A game with nothing played
// yet takes the place there of no other tab's game, only of this tab's own.

let recordLossTold = false;  // told that the game could not be kept, and none kept since
let sharedRecord = null;    // what this tab last put in localStorage

export function StoreRecord(text, played) {
  let kept = true;
  const keep = (storage) => {
    try {
      if (text === "") storage.removeItem(RecordKey); else storage.setItem(RecordKey, text);
      return true;
    } catch (error) {
      kept = false;
      return false;
    }
  };
  keep(sessionStorage);
  const shared = StoredRecord(localStorage);
  if ((played || shared === null || shared === sharedRecord) && keep(localStorage)) sharedRecord = text === "" ? null : text;
  // Told once a move has been played that would be lost, and again only after a record was kept.
  if (kept) {
    recordLossTold = false;
  } else if (played && !recordLossTold) {
    recordLossTold = true;
    QueueMessage({
      caption: "Gribouk",
      text: "Ce navigateur n'a pas pu enregistrer la partie en cours\n" +
        "(espace plein ou navigation privée) : elle peut être perdue\n" +
        "si la page est rechargée ou fermée.",
      question: 0,
    });
  }
}

function StoredRecord(storage) {
  try { return storage.getItem(RecordKey); } catch (error) { return null; }
}

export function SavedRecord() {
  let text = StoredRecord(sessionStorage);
  // This tab's game is the one a new tab resumes while nothing else has been played since.
  if (text !== null && StoredRecord(localStorage) === text) sharedRecord = text;
  if (text === null) text = StoredRecord(localStorage);
  if (text === null) return "";
  // Not the program's: handed over all the same, so that it is dropped with its notice.
  return text.length <= LongestRecordText && /^[0-9a-h ]+$/.test(text) ? text : "x";
}

// ---- Replay, share, the deal of the day -----------------------------------------------

function ReplayDeal() {
  if (core && !ended) core._ReplayThisDeal();
}

function ShareDeal() {
  if (!shownDeal) return;
  const address = AddressOf(shownDeal);
  if (navigator.share) {
    navigator.share({ title: "Gribouk", text: dealLabel.textContent, url: address })
      .then(() => ShowNotice("Partie partagée."), (error) => { if (error.name !== "AbortError") CopyAddress(address); });
  } else {
    CopyAddress(address);
  }
}

function CopyAddress(address) {
  const copied = () => ShowNotice("Adresse de la partie copiée : " + address);
  const shown = () => ShowNotice("Adresse de la partie : " + address);
  if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(address).then(copied, shown);
  else shown();
}

function PlayTodaysDeal() {
  if (!core || ended) return;
  const today = new Date();
  core._PlayDealOfTheDay(today.getUTCFullYear(), today.getUTCMonth() + 1, today.getUTCDate());
}

document.getElementById("replay-deal").addEventListener("click", ReplayDeal);
document.getElementById("share-deal").addEventListener("click", ShareDeal);
document.getElementById("deal-of-the-day").addEventListener("click", PlayTodaysDeal);
window.addEventListener("hashchange", FollowAddress);
