// The day's shared table: a finished game of the day sent to it, kept in the browser while
// the table cannot be reached; the day's table of both modes; and "Voir la partie", which
// plays a game of the table on the board through the program while the player's own game
// waits. The program checks and plays every game; whatever the server says goes into the
// page as text only.
import { canvas } from "./canvas.js";
import { DayMilliseconds, TellViewing } from "./deal.js";
import { SetDialogActions } from "./dialogs.js";
import { shownStatus } from "./keyboard.js";
import { CloseMenus } from "./menus.js";
import { AnswerLaterCall, DoAfterCall } from "./page_calls.js";
import { LargestDeal, LongestName, MostMoves } from "./page_constants.js";
import { TakeDayPar } from "./par.js";
import { core, ended } from "./program.js";
import { RefusalTexts, RefusedName } from "./refusal_codes.js";

const WaitingKey = "gribouk:envois";  // the games waiting to go out; never the two files' keys
const MostWaitingGames = 8;
const LongestMoves = 4 * Math.ceil(MostMoves / 3);
const LongestWaitingText = MostWaitingGames * (LongestMoves + 200);
const LongestAnswer = LongestMoves + 4096;
const TableLength = 10;
const AnswerMilliseconds = 15000;
const FirstRetryMilliseconds = 15000;
const LastRetryMilliseconds = 15 * 60000;
const ViewerPaceMilliseconds = 400;
const ParAgainMilliseconds = 20000;  // while the server still searches the day's par
const ModeNames = ["Normal", "Décalage Fou"];

const sendButton = document.getElementById("send-game");
const rankingStatus = document.getElementById("ranking-status");
const viewerDialog = document.getElementById("dlg-viewer");
const sendNameDialog = document.getElementById("dlg-send-name");
const sendNameField = document.getElementById("send-name");

let finishedGame = null;  // { deal, mode, moves, name } of the game on the board, once over
let boardOver = false;
export let viewer = null;        // the game of the table on the board, while it is viewed
let retryTimer = 0;
let retryMilliseconds = FirstRetryMilliseconds;
let sending = false;
let sendAgain = null;  // { game } of a call made while a round of sending was on

// Texts, and names from the network or storage, each isolated in its <bdi> so that none turns
// the text around it.
function ShowRankingStatus(...parts) { rankingStatus.replaceChildren(...parts); }

function Named(name) {
  const isolated = document.createElement("bdi");
  isolated.textContent = name;
  return isolated;
}

// ---- What the server answers ------------------------------------------------------------

// { status, body } with the body's JSON object, or null for no answer, one too long, or one
// that is not a JSON object (a static host's page, a proxy's error). A 429, "too many", is
// { status, body: {}, retryAfter } whatever its body, with the seconds its Retry-After asks
// for (a number of seconds, at most an hour), or null.
async function AskServer(path, request = {}) {
  let response, text;
  try {
    response = await fetch(path, { ...request, cache: "no-store", signal: AbortSignal.timeout(AnswerMilliseconds) });
    if (response.status === 429) return { status: 429, body: {}, retryAfter: RetrySeconds(response.headers.get("Retry-After")) };
    text = await response.text();
  } catch (error) {
    return null;
  }
  if (text.length > LongestAnswer) return null;
  let body = null;
  try { body = JSON.parse(text); } catch (error) { return null; }
  if (body === null || typeof body !== "object" || Array.isArray(body)) return null;
  return { status: response.status, body };
}

const IsCount = (value) => Number.isSafeInteger(value) && value >= 0;
const IsDeal = (value) => IsCount(value) && value <= LargestDeal;
const IsMode = (value) => value === 0 || value === 1;
const IsMoves = (value) => typeof value === "string" && value.length <= LongestMoves && value.length % 4 === 0 &&
  /^[A-Za-z0-9+/]*={0,2}$/.test(value);

// The name as the table keeps it: trimmed, 1 to 32 characters, no control character; or null.
function TableName(text) {
  if (typeof text !== "string") return null;
  const name = text.trim();
  const characters = Array.from(name).length;
  return characters >= 1 && characters <= LongestName && !/[\u0000-\u001f\u007f-\u009f]/.test(name) ? name : null;
}

function RetrySeconds(header) {
  const found = /^\s*(\d{1,4})\s*$/.exec(header || "");
  return found && Number(found[1]) >= 1 && Number(found[1]) <= 3600 ? Number(found[1]) : null;
}

// The server's reasons are its own, in English; its code for each is said in French, from the
// build (RefusalTexts). Only a name the table does not take can be mended, by sending under another.
function RefusalText(code) {
  return RefusalTexts.get(code) || "il ne la reconnaît pas comme une partie valable.";
}

function OrdinalOf(rank) { return rank === 1 ? "1er" : rank + "e"; }

function MovesToBase64(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 4096) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
  return btoa(text);
}

function Base64ToMoves(text) {
  const bytes = atob(text);
  const moves = new Uint8Array(bytes.length);
  for (let i = 0; i < bytes.length; i++) moves[i] = bytes.charCodeAt(i);
  return moves;
}

// ---- The games waiting in the browser ---------------------------------------------------

function IsWaitingGame(game) {
  return game !== null && typeof game === "object" && Object.keys(game).length === 4 && IsDeal(game.deal) &&
    IsMode(game.mode) && IsMoves(game.moves) && game.moves.length > 0 && TableName(game.name) === game.name;
}

// Read again before each change, as another tab may have changed the list; what is not such
// a game is dropped.
function WaitingGames() {
  let text = null;
  try { text = localStorage.getItem(WaitingKey); } catch (error) { return []; }
  if (text === null || text.length > LongestWaitingText) return [];
  let games;
  try { games = JSON.parse(text); } catch (error) { return []; }
  return Array.isArray(games) ? games.filter(IsWaitingGame).slice(-MostWaitingGames) : [];
}

function StoreWaitingGames(games) {
  try {
    if (games.length === 0) localStorage.removeItem(WaitingKey);
    else localStorage.setItem(WaitingKey, JSON.stringify(games));
    return true;
  } catch (error) {
    return false;
  }
}

const SameGame = (one, other) =>
  one.deal === other.deal && one.mode === other.mode && one.moves === other.moves && one.name === other.name;

// The oldest goes when the list is full.
function AddWaitingGame(game) {
  const games = WaitingGames().filter((other) => !SameGame(other, game));
  games.push(game);
  return StoreWaitingGames(games.slice(-MostWaitingGames));
}

function DropWaitingGame(game) {
  StoreWaitingGames(WaitingGames().filter((other) => !SameGame(other, game)));
}

// ---- Sending ------------------------------------------------------------------------------

// "sent" with the server's receipt, "refused" with its code (whatever it gave: the code is only
// looked up, never shown), or "waiting": no answer, or one that says to come back later.
async function SendGame(game) {
  const answer = await AskServer("api/games", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(game),
  });
  if (!answer) return { outcome: "waiting" };
  const { status, body } = answer;
  if (status === 429) return { outcome: "waiting", retryAfter: answer.retryAfter };
  if (status === 200 && IsCount(body.score) && IsCount(body.rank)) return { outcome: "sent", receipt: body };
  if ((status === 400 || status === 413 || status === 422) && typeof body.error === "string")
    return { outcome: "refused", code: body.code };
  return { outcome: "waiting" };
}

function ShowSent(game, receipt, waited) {
  ShowRankingStatus((waited ? "Partie en attente envoyée au classement : " : "Partie envoyée au classement : ") +
    OrdinalOf(receipt.rank) + " du jour en " + ModeNames[game.mode] + " avec " + receipt.score + " points, sous le nom ",
    Named(game.name), ".");
}

// The game on the board, refused for a reason that sending it again would not mend, is sendable
// no more; one refused for its name asks for another at the next send.
let refusedGame = null;  // { deal, mode, moves } of that game
let nameRefused = false;

const SamePlay = (one, other) => one !== null && other !== null && one.deal === other.deal && one.mode === other.mode &&
  one.moves === other.moves;

function ShowRefused(game, code) {
  ShowRankingStatus("Le classement a refusé la partie de ", Named(game.name), " en " + ModeNames[game.mode] + " : " +
    RefusalText(code));
  if (!SamePlay(game, finishedGame)) return;
  if (code === RefusedName) { nameRefused = true; return; }
  refusedGame = { deal: game.deal, mode: game.mode, moves: game.moves };
  ShowSendable();
}

function ShowSendable() {
  const refused = SamePlay(finishedGame, refusedGame);
  sendButton.disabled = finishedGame === null || refused;
  sendButton.title = refused ? "Le classement a refusé cette partie." :
    finishedGame ? "" : "Seules les parties du jour, jouées sans aide, vont au classement.";
}

function ShowTooMany(seconds) {
  ShowRankingStatus("Le classement reçoit trop d'envois : nouvel essai dans " + seconds + " s.");
}

// Every waiting game, oldest first, until one finds no server; that one and those after it
// wait for the next chance, later and later while the table stays out of reach.
async function SendWaitingGames(justAdded = null) {
  if (sending) {
    sendAgain = { game: justAdded || (sendAgain && sendAgain.game) };
    return;
  }
  sending = true;
  clearTimeout(retryTimer);
  let anySent = false, stillWaiting = false, retryAfter = null;
  for (const game of WaitingGames()) {
    const result = await SendGame(game);
    const waited = !justAdded || !SameGame(game, justAdded);
    if (result.outcome === "waiting") {
      stillWaiting = true;
      // Told to come back later: then, or at the page's own next try.
      if ("retryAfter" in result) {
        retryAfter = result.retryAfter || retryMilliseconds / 1000;
        ShowTooMany(retryAfter);
      } else if (justAdded) {
        ShowRankingStatus("Le classement n'est pas joignable : la partie est en attente dans ce " +
          "navigateur et partira dès que possible.");
      }
      break;
    }
    DropWaitingGame(game);
    if (result.outcome === "sent") {
      anySent = true;
      ShowSent(game, result.receipt, waited);
    } else {
      ShowRefused(game, result.code);
    }
  }
  sending = false;
  if (sendAgain && !stillWaiting) {
    const again = sendAgain;
    sendAgain = null;
    SendWaitingGames(again.game);
    return;
  }
  if (sendAgain && sendAgain.game) ShowRankingStatus("Le classement n'est pas joignable : la partie est en attente " +
    "dans ce navigateur et partira dès que possible.");
  sendAgain = null;
  if (stillWaiting && retryAfter !== null) {
    retryTimer = setTimeout(SendWaitingGames, retryAfter * 1000);
  } else if (stillWaiting) {
    retryTimer = setTimeout(SendWaitingGames, retryMilliseconds);
    retryMilliseconds = Math.min(2 * retryMilliseconds, LastRetryMilliseconds);
  } else {
    retryMilliseconds = FirstRetryMilliseconds;
  }
  if (anySent) LoadTables();
}

function Submit(game) {
  if (!AddWaitingGame(game)) {
    ShowRankingStatus("Ce navigateur n'a pas pu garder la partie : elle est envoyée sans être gardée.");
    SendGame(game).then((result) => {
      if (result.outcome === "sent") { ShowSent(game, result.receipt, false); LoadTables(); }
      else if (result.outcome === "refused") ShowRefused(game, result.code);
      else if ("retryAfter" in result) ShowRankingStatus("Le classement reçoit trop d'envois et ce navigateur n'a pas pu " +
        "garder la partie : envoyez-la de nouveau dans " + (result.retryAfter || FirstRetryMilliseconds / 1000) + " s.");
      else ShowRankingStatus("Le classement n'est pas joignable et ce navigateur n'a pas pu garder la partie.");
    });
    return;
  }
  ShowRankingStatus("Envoi de la partie…");
  SendWaitingGames(game);
}

// ---- The finished game on the board -------------------------------------------------------

// Today's deal of the day in that mode, or yesterday's during the first 12 hours of a UTC
// day, as the table takes them.
function IsDealOfTheDay(deal, mode) {
  const now = Date.now();
  const times = new Date(now).getUTCHours() < 12 ? [now, now - DayMilliseconds] : [now];
  return times.some((time) => {
    const date = new Date(time);
    return core._DealOfTheDayOn(date.getUTCFullYear(), date.getUTCMonth() + 1, date.getUTCDate(), mode) >>> 0 === deal;
  });
}

AnswerLaterCall("takeFinishedGame", (deal, mode, moves, name) => {
  if (moves.length === 0 || moves.length > MostMoves || !IsDealOfTheDay(deal, mode)) return;
  finishedGame = { deal, mode, moves: MovesToBase64(moves), name };
});

// After every paint of the player's board: once no pair is left, the program says whether
// the game can be sent.
function TakeBoardStatus(score, selectionValue, over) {
  if (viewer) return;
  const nowOver = over !== 0;
  if (nowOver === boardOver) return;
  boardOver = nowOver;
  finishedGame = null;
  nameRefused = false;
  sendButton.disabled = true;
  // Once this paint has returned: the program plays the record again to check it.
  if (boardOver) queueMicrotask(() => {
    if (!boardOver || viewer || ended) return;
    core._OfferFinishedGame();
    ShowSendable();
  });
}
DoAfterCall("showGameStatus", TakeBoardStatus, shownStatus);

function SendFinishedGame() {
  if (!finishedGame || !core || ended || viewer) return;
  // Asked again, for the name the name dialog may have taken since the game ended.
  finishedGame = null;
  core._OfferFinishedGame();
  if (!finishedGame || SamePlay(finishedGame, refusedGame)) return;
  const name = nameRefused ? null : TableName(finishedGame.name);
  if (name) { Submit({ ...finishedGame, name }); return; }
  // No name yet, or one the table does not take: asked for, as the name dialog does.
  sendNameField.value = Array.from(finishedGame.name.trim()).slice(0, LongestName).join("");
  document.getElementById("send-name-problem").textContent = "";
  sendNameDialog.showModal();
  sendNameField.focus();
}

function ConfirmSendName() {
  const name = TableName(sendNameField.value);
  if (!name) {
    document.getElementById("send-name-problem").textContent = "Le nom doit compter de 1 à 32 caractères.";
    return;
  }
  sendNameDialog.close();
  nameRefused = false;
  if (finishedGame) Submit({ ...finishedGame, name });
}

// ---- The day's table ------------------------------------------------------------------------

function TableEntries(answer, mode) {
  if (!answer || answer.status !== 200 || answer.body.mode !== mode || !Array.isArray(answer.body.entries)) return null;
  return answer.body.entries.slice(0, TableLength).filter((entry) =>
    entry !== null && typeof entry === "object" && IsCount(entry.rank) && IsCount(entry.id) && IsCount(entry.score) &&
    typeof entry.name === "string");
}

function Cell(tag, className, text) {
  const cell = document.createElement(tag);
  cell.className = className;
  cell.textContent = text;
  return cell;
}

function ShowTable(mode, entries) {
  const list = document.getElementById("ranking-" + mode);
  list.replaceChildren();
  if (entries && entries.length === 0) list.append(Cell("li", "empty", "Pas encore de partie aujourd'hui."));
  for (const entry of entries || []) {
    const item = document.createElement("li");
    const view = Cell("button", "view", "Voir la partie");
    view.type = "button";
    view.addEventListener("click", () => OpenViewer(entry.id));
    item.append(Cell("span", "rank", entry.rank + "."), Cell("bdi", "name", entry.name.slice(0, 2 * LongestName)),
      Cell("span", "score", String(entry.score)), view);
    list.append(item);
  }
}

// The par of the day's Normal deal, above its table (par.js): the server's search has found
// it, or still searches it; nothing while the table is out of reach.
let parTimer = 0;
function ShowPar(answer) {
  const table = answer && answer.status === 200 && answer.body.mode === 0 && IsDeal(answer.body.deal) ? answer.body : null;
  const par = table ? table.par : undefined;
  let score;
  if (par === null) score = null;
  else if (par && typeof par === "object" && IsCount(par.score)) score = par.score;
  TakeDayPar(table ? table.deal : null, score);
  clearTimeout(parTimer);
  if (par === null) parTimer = setTimeout(LoadTables, ParAgainMilliseconds);
}

let loadingTables = false, loadTablesAgain = false;

// A load asked for while one is on its way runs once that one is shown: the first may have
// been answered before the game just sent was stored.
async function LoadTables() {
  if (loadingTables) { loadTablesAgain = true; return; }
  loadingTables = true;
  const answers = await Promise.all([0, 1].map((mode) => AskServer("api/table?mode=" + mode + "&limit=" + TableLength)));
  loadingTables = false;
  if (loadTablesAgain) { loadTablesAgain = false; LoadTables(); }
  const tables = answers.map((answer, mode) => TableEntries(answer, mode));
  tables.forEach((entries, mode) => ShowTable(mode, entries));
  ShowPar(answers[0]);
  if (tables.some((entries) => entries === null)) {
    ShowRankingStatus("Le classement du jour n'est pas joignable (page hors ligne ou servie sans son serveur)." +
      (WaitingGames().length > 0 ? " Vos parties en attente partiront dès que possible." : ""));
  }
}

// ---- "Voir la partie": a game of the table on the board, the player's waiting --------------

function IsStoredGame(body) {
  return IsCount(body.id) && IsDeal(body.deal) && IsMode(body.mode) && IsMoves(body.moves) && IsCount(body.score) &&
    typeof body.name === "string";
}

async function OpenViewer(id) {
  if (viewer || !core || ended) return;
  const answer = await AskServer("api/games/" + encodeURIComponent(String(id)));
  if (!answer || answer.status !== 200 || !IsStoredGame(answer.body)) {
    ShowRankingStatus("Cette partie n'a pas pu être chargée du classement.");
    return;
  }
  const stored = answer.body;
  let moves;
  try { moves = Base64ToMoves(stored.moves); } catch (error) { moves = null; }
  if (!moves || moves.length > MostMoves || viewer) return;
  CloseMenus();
  // The board shows the game: in sight, however far down the table the player was.
  canvas.scrollIntoView({ block: "nearest" });
  viewer = { moves, played: 0, score: 0, timer: 0, broken: false, stored };
  TellViewing(true);
  viewer.score = core._StartViewing(stored.deal, stored.mode);
  document.getElementById("viewer-title").replaceChildren(Named(stored.name.slice(0, 2 * LongestName)), " · " +
    ModeNames[stored.mode] + " · partie n° " + stored.deal + " · " + stored.score + " points");
  ShowViewerProgress();
  // Modal: the board and the menus take no click while it is open.
  viewerDialog.showModal();
  document.getElementById("viewer-step").focus();
}

function ShowViewerProgress() {
  const { moves, played, score, broken, stored } = viewer;
  let text = "Coup " + played + " sur " + moves.length + " · Score : " + score;
  if (broken) text += " · cette partie ne se rejoue pas au-delà.";
  else if (played === moves.length) text += " · fin de la partie" + (score === stored.score ? "." : " (le classement dit " + stored.score + ").");
  document.getElementById("viewer-progress").textContent = text;
  const done = broken || played === moves.length;
  // A button that is disabled loses the focus: Fermer takes it, so that keys still reach the dialog.
  if (done && viewerDialog.contains(document.activeElement)) document.getElementById("viewer-close").focus();
  document.getElementById("viewer-step").disabled = done;
  document.getElementById("viewer-play").disabled = done;
  document.getElementById("viewer-play").textContent = viewer.timer ? "Pause" : "Lecture";
}

function StepViewer() {
  if (!viewer || viewer.broken || viewer.played === viewer.moves.length) return;
  const score = core._ViewNextAction(viewer.moves[viewer.played]);
  if (score < 0) viewer.broken = true;
  else { viewer.played++; viewer.score = score; }
  if ((viewer.broken || viewer.played === viewer.moves.length) && viewer.timer) {
    clearInterval(viewer.timer);
    viewer.timer = 0;
  }
  ShowViewerProgress();
}

function PlayOrPauseViewer() {
  if (!viewer) return;
  if (viewer.timer) { clearInterval(viewer.timer); viewer.timer = 0; }
  else viewer.timer = setInterval(StepViewer, ViewerPaceMilliseconds);
  ShowViewerProgress();
}

function CloseViewer() {
  if (!viewer) return;
  clearInterval(viewer.timer);
  viewer = null;
  TellViewing(false);
  viewerDialog.close();
  core._StopViewing();
}

// ---- Wiring ---------------------------------------------------------------------------------

SetDialogActions("dlg-viewer", { ok: CloseViewer, cancel: CloseViewer });
// Esc while no control of it has the focus.
viewerDialog.addEventListener("cancel", CloseViewer);
sendNameDialog.addEventListener("cancel", () => sendNameDialog.close());
SetDialogActions("dlg-send-name", { ok: ConfirmSendName, cancel() { sendNameDialog.close(); } });
sendButton.addEventListener("click", SendFinishedGame);
document.getElementById("refresh-ranking").addEventListener("click", LoadTables);
document.getElementById("viewer-step").addEventListener("click", StepViewer);
document.getElementById("viewer-play").addEventListener("click", PlayOrPauseViewer);
window.addEventListener("online", () => { SendWaitingGames(); LoadTables(); });
// This script runs once the board is painted: the board is what the player came for.
LoadTables();
if (WaitingGames().length > 0) SendWaitingGames();
