// The day's shared table, the program's side: the finished game the page may send, and the
// viewer that plays a game of the table on the board while the player's own game waits.
#include "web/shared_table.h"

#include <emscripten.h>

#include "rules/game_record.h"
#include "rules/settling.h"
#include "storage/settings.h"
#include "web/cp1252.h"
#include "web/recorded_game.h"
#include "web/web_shell.h"

// The game of the table on the board while it is viewed; the player's own stays as it is.
static bool viewing = false;
static GameState viewedGame;

bool Viewing() { return viewing; }

const GameState& GameOnBoard() { return viewing ? viewedGame : game; }

EM_JS(void, PageTakeFinishedGame, (uint32_t deal, int crazy, const uint8_t* actions, int count, const char* name), {
  Module.page.takeFinishedGame(deal >>> 0, crazy, HEAPU8.slice(actions, actions + count), UTF8ToString(name));
});

// The game on the board, when it is over and its record plays again to the same end, goes
// to the page with the name of the last name dialog; nothing goes otherwise. The replay
// guards against a record that stopped growing or a game resumed from an older one. A game
// played with the hint is not offered.
extern "C" EMSCRIPTEN_KEEPALIVE void OfferFinishedGame() {
  const GameRecord& record = RecordOfThisGame();
  if (viewing || CountPairs(game) != 0 || record.hintUsed) return;
  static GameState replayed;
  const size_t count = static_cast<size_t>(record.actionCount);
  const bool replays = ReplayRecord(replayed, record.deal, record.mode, record.actions, count) == count &&
                       replayed.score == game.score && CountPairs(replayed) == 0;
  if (!replays) return;
  char name[NameSize * 3];
  Cp1252ToUtf8(settings.playerName, name, sizeof name);
  PageTakeFinishedGame(record.deal, record.mode == CrazyShift ? 1 : 0, record.actions, record.actionCount, name);
}

// A game of the table from its deal; its actions follow one at a time. Returns the score.
extern "C" EMSCRIPTEN_KEEPALIVE int StartViewing(uint32_t deal, int crazy) {
  viewing = true;
  StartDeal(viewedGame, deal, crazy ? CrazyShift : Normal);
  RequestRepaintWithErase();
  return viewedGame.score;
}

// The viewed game's next action; the score it gives, or -1 for an action that does not play.
extern "C" EMSCRIPTEN_KEEPALIVE int ViewNextAction(int action) {
  if (!viewing || action < 0 || action > UndoAction || !PlayAction(viewedGame, static_cast<uint8_t>(action))) return -1;
  RequestRepaintWithErase();
  return viewedGame.score;
}

// Whether the viewed game has no pair left.
extern "C" EMSCRIPTEN_KEEPALIVE int ViewedGameIsOver() { return viewing && CountPairs(viewedGame) == 0 ? 1 : 0; }

// The viewer closes: the player's game is back as it was.
extern "C" EMSCRIPTEN_KEEPALIVE void StopViewing() {
  if (!viewing) return;
  viewing = false;
  RequestRepaintWithErase();
}
