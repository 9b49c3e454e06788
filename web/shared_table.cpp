// The day's shared table, the program's side: the finished game the page may send, and the
// viewer that plays a game of the table on the board while the player's own game waits.
#include "web/shared_table.h"

#include <emscripten.h>

#include "rules/game_record.h"
#include "rules/game_state.h"
#include "rules/settings.h"
#include "rules/settling.h"
#include "web/cp1252.h"
#include "web/recorded_game.h"
#include "web/web_shell.h"

// The player's game, its generator and its deal, kept aside while a viewed game is shown.
static bool viewing = false;
static GameState playersGame;
static uint32_t playersGenerator = 0, playersDeal = 0;

bool Viewing() { return viewing; }

static void SetPlayersGameAside() {
  playersGame = game;
  playersGenerator = RandomState();
  playersDeal = dealNumber;
}

static void BringPlayersGameBack() {
  game = playersGame;
  SeedRandom(playersGenerator);
  dealNumber = playersDeal;
}

EM_JS(void, PageTakeFinishedGame, (uint32_t deal, int crazy, const uint8_t* actions, int count, const char* name), {
  Module.page.takeFinishedGame(deal >>> 0, crazy, HEAPU8.slice(actions, actions + count), UTF8ToString(name));
});

// The game on the board, when it is over and its record plays again to the same end, goes
// to the page with the name of the last name dialog; nothing goes otherwise. The replay
// guards against a record that stopped growing or a game resumed from an older one. A game
// played with the hint is not offered.
extern "C" EMSCRIPTEN_KEEPALIVE void OfferFinishedGame() {
  const GameRecord& record = RecordOfThisGame();
  if (viewing || CountPairs() != 0 || record.hintUsed) return;
  const int32_t score = game.score;
  SetPlayersGameAside();
  StartDeal(record.deal, record.mode);
  bool replays = true;
  for (int i = 0; i < record.actionCount && replays; i++) replays = PlayAction(record.actions[i]);
  replays = replays && game.score == score && CountPairs() == 0;
  BringPlayersGameBack();
  if (!replays) return;
  char name[NameSize * 3];
  Cp1252ToUtf8(settings.playerName, name, sizeof name);
  PageTakeFinishedGame(record.deal, record.mode == CrazyShift ? 1 : 0, record.actions, record.actionCount, name);
}

// A game of the table from its deal; its actions follow one at a time. Returns the score.
extern "C" EMSCRIPTEN_KEEPALIVE int StartViewing(uint32_t deal, int crazy) {
  if (!viewing) SetPlayersGameAside();
  viewing = true;
  StartDeal(deal, crazy ? CrazyShift : Normal);
  RequestRepaintWithErase();
  return game.score;
}

// The viewed game's next action; the score it gives, or -1 for an action that does not play.
extern "C" EMSCRIPTEN_KEEPALIVE int ViewNextAction(int action) {
  if (!viewing || action < 0 || action > UndoAction || !PlayAction(static_cast<uint8_t>(action))) return -1;
  RequestRepaintWithErase();
  return game.score;
}

// Whether the viewed game has no pair left.
extern "C" EMSCRIPTEN_KEEPALIVE int ViewedGameIsOver() { return viewing && CountPairs() == 0 ? 1 : 0; }

// The viewer closes: the player's game is back as it was.
extern "C" EMSCRIPTEN_KEEPALIVE void StopViewing() {
  if (!viewing) return;
  viewing = false;
  BringPlayersGameBack();
  RequestRepaintWithErase();
}
