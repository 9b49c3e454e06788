// The record of the game in progress, and the deals the page starts by their number: from
// the address, again from its start, or the deal of the day.
#include "web/recorded_game.h"

#include <emscripten.h>

#include "rules/deal_of_the_day.h"
#include "rules/game_record.h"
#include "storage/settings.h"
#include "web/page_calls.h"
#include "web/shared_table.h"
#include "web/web_shell.h"

static GameRecord record;
static bool recordTooLong = false;
// A saved record that did not replay is replaced by the next one stored, played or not.
static bool replaceUnplayable = false;
// The cell whose click lit the block now highlighted, or -1: destroying the block records it.
static int litCell = -1;

const GameRecord& RecordOfThisGame() { return record; }

static void StoreRecord() {
  static char text[RecordTextSize];
  if (recordTooLong) text[0] = '\0';  // a reload then starts a new game rather than an earlier point of this one
  else FormatRecordText(record, text);
  // A game with nothing played yet (a deal just opened from an address) does not take the place
  // of another tab's game as the one a new tab resumes: it may be its only copy.
  const bool played = record.actionCount > 0 || record.hintUsed || recordTooLong || replaceUnplayable;
  PageStoreRecord(text, played ? 1 : 0);
  replaceUnplayable = false;
}

static void AppendAction(uint8_t action) {
  // A second undo gives the same again: it adds nothing to the record.
  if (action == UndoAction && record.actionCount > 0 && record.actions[record.actionCount - 1] == UndoAction) return;
  if (record.actionCount == MostRecordedActions) recordTooLong = true;
  else record.actions[record.actionCount++] = action;
  StoreRecord();
}

void NoteBoardClick(int32_t scoreBefore) {
  if (game.score != scoreBefore) {
    if (litCell >= 0) AppendAction(static_cast<uint8_t>(litCell));
    litCell = -1;
  } else {
    litCell = game.selectionValue != 0 ? CellAction(game.lastRow, game.lastColumn) : -1;
  }
}

void NoteUndo() {
  litCell = -1;
  AppendAction(UndoAction);
}

static void ShowDeal() { PageShowDeal(record.deal, record.mode == CrazyShift ? 1 : 0); }

void NoteNewGame() {
  record.deal = game.dealNumber;
  record.mode = game.mode;
  record.hintUsed = false;
  record.actionCount = 0;
  recordTooLong = false;
  litCell = -1;
  StoreRecord();
  ShowDeal();
}

// "Indice" has lit a block: the game keeps the mark to its end, across reloads.
extern "C" EMSCRIPTEN_KEEPALIVE void NoteHintUsed() {
  if (Viewing() || record.hintUsed) return;
  record.hintUsed = true;
  StoreRecord();
}

extern "C" EMSCRIPTEN_KEEPALIVE int HintWasUsed() { return record.hintUsed ? 1 : 0; }

// Deal number deal in Décalage Fou (crazy 1) or Normal, as "Nouveau Jeu" starts a game: the
// Options' mode for the next game stays as it is.
extern "C" EMSCRIPTEN_KEEPALIVE void PlayNumberedDeal(uint32_t deal, int crazy) {
  if (Viewing()) return;
  StartDeal(game, deal, crazy ? CrazyShift : Normal);
  SetTileDir();
  RequestRepaint();
  NoteNewGame();
}

// "Rejouer cette partie": the deal on the board from its start, in its mode.
extern "C" EMSCRIPTEN_KEEPALIVE void ReplayThisDeal() { PlayNumberedDeal(record.deal, record.mode); }

// The deal number of that UTC date in that mode.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t DealOfTheDayOn(int year, int month, int day, int crazy) {
  return DealOfTheDay(DayNumber(year, month, day), crazy ? CrazyShift : Normal);
}

// "Partie du jour": that UTC date's deal in the mode the Options give for the next game.
extern "C" EMSCRIPTEN_KEEPALIVE void PlayDealOfTheDay(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return;
  int crazy = settings.pendingMode == CrazyShift ? 1 : 0;
  PlayNumberedDeal(DealOfTheDayOn(year, month, day, crazy), crazy);
}

// The saved game played again through the rules; when it does not replay, the game on the
// board stays as it was, with its generator.
static bool Resume(const GameRecord& saved) {
  static GameState resumed;
  resumed = game;  // what a new deal keeps (the pop sound's turn) carries over, as on the board
  const size_t count = static_cast<size_t>(saved.actionCount);
  if (ReplayRecord(resumed, saved.deal, saved.mode, saved.actions, count) != count) return false;
  game = resumed;
  record = saved;
  recordTooLong = false;
  litCell = -1;
  ShowDeal();
  RequestRepaintWithErase();
  return true;
}

// At start-up, once the clock's deal is on the board: the saved game is played again, unless
// the address names another deal (fromAddress, with its number and mode), which then starts.
// A saved record that does not replay is dropped with a notice, and the address's deal or
// the clock's is played.
extern "C" EMSCRIPTEN_KEEPALIVE void ResumeSavedGame(int fromAddress, uint32_t addressDeal, int addressCrazy) {
  static char text[RecordTextSize];
  static GameRecord saved;
  PageGetSavedRecord(text, sizeof text);
  const bool anySaved = text[0] != '\0';
  const bool readable = anySaved && ParseRecordText(text, &saved);
  const bool sameDeal = readable && saved.deal == addressDeal && saved.mode == (addressCrazy ? CrazyShift : Normal);
  const bool wanted = readable && (!fromAddress || sameDeal);
  if (wanted && Resume(saved)) return;
  replaceUnplayable = anySaved && (!readable || wanted);
  if (fromAddress) PlayNumberedDeal(addressDeal, addressCrazy);
  else NoteNewGame();
  if (anySaved && (!readable || wanted))
    PageShowNotice("La partie en cours n'a pas pu \u00eatre reprise : une nouvelle partie commence.");
}
