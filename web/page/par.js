// "Meilleur score trouvé": the par of the Normal deal on the board, searched from the deal's
// start in a solver worker of its own, so that the hint's worker stays free, and shown under
// the board once the game is over, beside the player's score. Décalage Fou has no par: a game
// there under good play has no end. The end also says whether the hint was used.
// A deal has one par on the screen, the best score the page knows for it: its own search, the
// server's par when the deal is the day's, or a game the player finished, which may be above
// both. The par above the day's table is the same.
import { shownDeal } from "./deal.js";
import { shownStatus } from "./keyboard.js";
import { DoAfterCall } from "./page_calls.js";
import { core } from "./program.js";
import { viewer } from "./ranking.js";

const MostParsKept = 32;
const gameEndLine = document.getElementById("game-end");
let parWorker = null;
let parAsked = 0;           // the number of the last search asked
let parSearched = null;     // the deal the worker searches now, or null
const parsFound = new Map();  // deal -> { score, moves }, the same deal having the same par
let parDeal = null;         // the Normal deal on the board; null in Décalage Fou
let parFailed = null;       // a deal whose search could not run (its worker did not load)
let endScore = null;        // the player's score once no pair is left, else null
let gameEndPending = false;
const dayPar = { deal: null, score: undefined };  // the server's par of the day's Normal deal; null while it searches
const playersBest = new Map();  // deal -> the best score of the player's games of it finished before this one

function SearchPar() {
  if (parDeal === null || parDeal === parFailed || parsFound.has(parDeal) || parSearched === parDeal) return;
  // Another deal's search is of no use any more: it stops with its worker.
  if (parSearched !== null) { parWorker.terminate(); parWorker = null; }
  if (!parWorker) {
    const worker = new Worker("solver_worker.js");
    worker.onmessage = (event) => TakePar(event.data);
    // A worker stopped while it still loads tells of an error too: only the current one's counts.
    worker.onerror = () => {
      if (worker !== parWorker) return;
      parFailed = parSearched;
      parSearched = null;
      parWorker = null;
      ShowGameEnd();
    };
    parWorker = worker;
  }
  parSearched = parDeal;
  parWorker.postMessage({ id: ++parAsked, parDeal });
}

function TakePar({ id, parDeal: deal, score, moves }) {
  if (id !== parAsked) return;
  parSearched = null;
  if (parsFound.size === MostParsKept) parsFound.delete(parsFound.keys().next().value);
  parsFound.set(deal, { score, moves });
  if (deal === parDeal) ShowGameEnd(); else SearchPar();
}

const Grouped = (number) => String(number).replace(/\B(?=(\d{3})+(?!\d))/g, "\u00a0");

// The best score known for a Normal deal, { score, byPlayer }, or null; with the game on the
// board once it is over, when withBoard.
function KnownPar(deal, withBoard) {
  let best = null;
  const offer = (score, byPlayer) => {
    if (typeof score === "number" && (!best || score > best.score)) best = { score, byPlayer };
  };
  if (parsFound.has(deal)) offer(parsFound.get(deal).score, false);
  if (dayPar.deal === deal) offer(dayPar.score, false);
  offer(playersBest.get(deal), true);
  if (withBoard && deal === parDeal) offer(endScore, true);
  return best;
}

function ParText(score) {
  const known = KnownPar(parDeal, false);
  if (!known && parDeal === parFailed) return "";
  if (!known) return "Meilleur score trouvé : recherche en cours… · votre score " + Grouped(score);
  if (score > known.score)
    return "Meilleur score trouvé : " + Grouped(score) + ", le vôtre : vous avez trouvé la meilleure partie connue !";
  const text = "Meilleur score trouvé : " + Grouped(known.score) + " · votre score " + Grouped(score);
  if (score === known.score) return text + " : vous l'égalez !";
  // Rounded, but never up to 100 % for a score below it.
  return text + ", soit " + Math.min(99, Math.round((100 * score) / known.score)) + "\u00a0%";
}

// The server's par of the day's Normal deal (a score, null while it still searches, undefined
// when the table is out of reach), from the day's table.
export function TakeDayPar(deal, score) {
  dayPar.deal = score === undefined ? null : deal;
  dayPar.score = score;
  ShowGameEnd();
}

function ShowDayPar() {
  let text = "";
  const known = dayPar.deal === null ? null : KnownPar(dayPar.deal, true);
  if (known) text = "Meilleur score trouvé " + (known.byPlayer ? "" : "par le solveur ") + ": " +
    known.score.toLocaleString("fr-FR") + (known.byPlayer ? ", par vous" : "");
  else if (dayPar.deal !== null) text = "Meilleur score trouvé par le solveur : recherche en cours";
  const line = document.getElementById("ranking-par");
  if (line.textContent !== text) line.textContent = text;
}

function ShowGameEnd() {
  if (gameEndPending) return;
  gameEndPending = true;
  // After the frame, as the panel's spoken status: the frame of the last click lays out nothing more.
  setTimeout(() => {
    gameEndPending = false;
    const lines = [];
    const parText = endScore !== null && parDeal !== null ? ParText(endScore) : "";
    if (parText !== "") lines.push(parText);
    if (endScore !== null && core && core._HintWasUsed())
      lines.push("Partie jouée avec l'indice : elle n'est pas envoyée au classement du jour.");
    const text = lines.join("\n");
    if (gameEndLine.textContent !== text) gameEndLine.textContent = text;
    ShowDayPar();
  });
}

function TakeDealForPar(deal, crazy) {
  if (parDeal !== null && endScore !== null) playersBest.set(parDeal, Math.max(endScore, playersBest.get(parDeal) || 0));
  parDeal = crazy ? null : deal;
  endScore = null;
  ShowGameEnd();
  // Once the board is painted: the worker's start takes nothing from the first paint.
  (window.requestIdleCallback || setTimeout)(SearchPar, { timeout: 500 });
}

function TakeStatusForPar(score, selectionValue, over) {
  if (viewer) return;
  const nowEnd = over !== 0 ? score : null;
  if (nowEnd === endScore) return;
  endScore = nowEnd;
  ShowGameEnd();
}

DoAfterCall("showDeal", TakeDealForPar, shownDeal && [shownDeal.deal, shownDeal.crazy]);
DoAfterCall("showGameStatus", TakeStatusForPar, shownStatus);
