// gribouk-oracle [--seed N] ACTION...
// The game's core on the host, driven as the page drives it, for the browser tests to
// compare the page with. It runs in the current directory, reading and writing
// Reglages.cfg and SCORES.sco there as the game does, and prints one JSON object: the seed,
// the top of the next row in the window (nextRowTop), the left edge of each panel text from
// top to bottom (panelLefts), and, for the start-up and after each action, the game as the
// player sees it and the bytes of both files.
//
// Actions, each its own arguments:
//   click X Y              a click at the client point (X, Y)
//   undo | new | reset     the menu's undo, new game, and the reset confirmed in the scores
//   deal N MODE            deal number N started in MODE (0 Normal, 1 Décalage Fou), as the
//                          page's address or "Rejouer cette partie" starts it
//   options MODE TILES SOUND   Options confirmed with those values (each 0 or 1)
//   name HEX               the name dialog confirmed with these code page 1252 bytes
//   scores HEX             SCORES.sco replaced by these bytes and loaded, as an import
//   play                   plays on until the game ends: for each move, the first cell
//                          (row by row) with a neighbour of its colour is clicked twice,
//                          at a point that moves around inside the cell
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data_folder/data_folder.h"
#include "rules/board_click.h"
#include "rules/board_layout.h"
#include "rules/game_record.h"
#include "rules/game_state.h"
#include "rules/settings.h"
#include "rules/settling.h"
#include "rules/undo.h"
#include "storage/high_score_entry.h"
#include "storage/high_scores.h"
#include "storage/settings.h"
#include "window_layout/window_layout.h"

namespace {

// The game, as the page keeps one.
GameState game;

// What the page was asked since the last step was printed.
std::vector<std::string> soundsPlayed;
std::vector<PendingEntry> entriesWaiting;  // the name dialog is open while one waits
bool scoresDialogShown = false;

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

bool FromHex(const char* hex, std::string* bytes) {
  size_t length = strlen(hex);
  if (length % 2 != 0) return false;
  for (size_t i = 0; i < length; i += 2) {
    char pair[3] = {hex[i], hex[i + 1], '\0'};
    char* end = nullptr;
    long value = strtol(pair, &end, 16);
    if (*end != '\0') return false;
    bytes->push_back(static_cast<char>(value));
  }
  return true;
}

// The file's bytes as hex, or null when it does not exist.
std::string FileJson(const char* name) {
  FILE* file = fopen(name, "rb");
  if (!file) return "null";
  std::string bytes;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  fclose(file);
  return "\"" + Hex(bytes) + "\"";
}

std::string Quoted(const std::string& text) {
  std::string json = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\u%04x", c);  // code page 1252 bytes as their value
      json += escaped;
    } else {
      json += static_cast<char>(c);
    }
  }
  return json + "\"";
}

std::string BoardJson(const Board& board) {
  std::string json = "[";
  for (int r = 0; r < BoardSize; r++) {
    json += r ? ",[" : "[";
    for (int c = 0; c < BoardSize; c++) json += (c ? "," : "") + std::to_string(board[r][c]);
    json += "]";
  }
  return json + "]";
}

std::string NameList(const HighScoreTable& table) {
  std::string json = "[";
  for (int k = 0; k < HighScoreCount; k++) {
    const HighScoreEntry& entry = table.entries[k];
    json += (k ? "," : "") + std::string("[") + Quoted(entry.name) + "," + std::to_string(entry.score) + "]";
  }
  return json + "]";
}

bool firstStep = true;

void PrintStep(const std::string& actionJson) {
  const HighScoreTable& best = game.mode == CrazyShift ? crazyScores : normalScores;
  std::string json = firstStep ? "\n" : ",\n";
  firstStep = false;
  json += "{\"action\":" + actionJson;
  json += ",\"board\":" + BoardJson(game.board);
  json += ",\"shownBoard\":" + BoardJson(game.shownBoard);
  json += ",\"nextRow\":[";
  for (int i = 0; i < BoardSize; i++) json += (i ? "," : "") + std::to_string(game.nextRow[i]);
  json += "],\"score\":" + std::to_string(game.score);
  json += ",\"selectionValue\":" + std::to_string(game.selectionValue);
  json += ",\"mode\":" + std::to_string(game.mode);
  json += ",\"deal\":" + std::to_string(game.dealNumber);
  json += ",\"bestScore\":" + std::to_string(best.entries[0].score);
  json += ",\"pendingMode\":" + std::to_string(settings.pendingMode);
  json += ",\"tileSet\":" + std::to_string(settings.tileSet);
  json += ",\"soundOn\":" + std::to_string(settings.soundOn);
  json += ",\"playerName\":" + Quoted(settings.playerName);
  json += ",\"gameOver\":" + std::string(CountPairs(game) == 0 ? "true" : "false");
  json += ",\"sounds\":[";
  for (size_t i = 0; i < soundsPlayed.size(); i++) json += (i ? "," : "") + Quoted(soundsPlayed[i]);
  json += "],\"nameAsked\":" + std::string(entriesWaiting.empty() ? "false" : "true");
  json += ",\"scoresShown\":" + std::string(scoresDialogShown ? "true" : "false");
  json += ",\"normalScores\":" + NameList(normalScores);
  json += ",\"crazyScores\":" + NameList(crazyScores);
  json += ",\"files\":{\"Reglages.cfg\":" + FileJson(SettingsFileName);
  json += ",\"SCORES.sco\":" + FileJson(ScoresFileName) + "}}";
  fputs(json.c_str(), stdout);
  soundsPlayed.clear();
  scoresDialogShown = false;
}

// What the page does after a click: the pop sound of a destruction, and at the end of a game
// the fanfare and the name dialog of a score that ranks, which stays open until a "name"
// action confirms it.
void ActOnDestruction(const Destruction& destruction) {
  static char path[PathSize];
  if (!destruction.done) return;
  if (destruction.popSound != 0 && PopSoundPath(path, sizeof path, destruction.popSound)) soundsPlayed.push_back(path);
  PendingEntry entry;
  if (!destruction.gameOver || !CheckHighScore(game, &entry)) return;
  if (FanfarePath(path, sizeof path)) soundsPlayed.push_back(path);
  entriesWaiting.push_back(entry);
}

void ShowScoresDialog() {
  LoadScores();  // the dialog loads the tables as it opens
  scoresDialogShown = true;
}

void Click(int x, int y) {
  ActOnDestruction(ClickBoardAt(game, settings, x, y));
  PrintStep("{\"click\":[" + std::to_string(x) + "," + std::to_string(y) + "]}");
}

// A point inside cell (row, column) that changes with the move: the cell's edges included,
// and the three top pixel rows of row 0 and the bottom one of row 11 left out, as they are
// off the board.
void PointInCell(int row, int column, int move, int* x, int* y) {
  *x = 5 + 20 * column + (move * 7) % 20;
  int top = row == 0 ? 3 : 0;
  int height = row == BoardSize - 1 ? 19 : 20;
  *y = 55 + 20 * row + top + (move * 13) % (height - top);
}

bool FindPair(int* row, int* column) {
  for (int r = 0; r < BoardSize; r++)
    for (int c = 0; c < BoardSize; c++) {
      int colour = game.board[r][c];
      if (colour == 0) continue;
      if ((r + 1 < BoardSize && game.board[r + 1][c] == colour) ||
          (c + 1 < BoardSize && game.board[r][c + 1] == colour)) {
        *row = r;
        *column = c;
        return true;
      }
    }
  return false;
}

void PlayToTheEnd() {
  int row, column;
  for (int move = 0; FindPair(&row, &column); move++) {
    int x, y;
    PointInCell(row, column, move, &x, &y);
    Click(x, y);
    Click(x, y);
  }
}

void ConfirmName(const std::string& name) {
  if (entriesWaiting.empty()) return;
  snprintf(settings.playerName, sizeof settings.playerName, "%s", name.c_str());
  memcpy(settings.storedPlayerName, settings.playerName, sizeof settings.storedPlayerName);
  EncodeName(settings.storedPlayerName);
  SaveSettings();
  PendingEntry entry = entriesWaiting.front();
  entriesWaiting.erase(entriesWaiting.begin());
  EnterHighScore(entry);
  ShowScoresDialog();
}

// The bytes in the scores file's place, then read into the tables in memory.
void ImportScores(const std::string& bytes) {
  FILE* file = fopen(ScoresFileName, "wb");
  if (file) {
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }
  LoadScores();
}

bool IsFlag(const char* text) { return strcmp(text, "0") == 0 || strcmp(text, "1") == 0; }

int Usage() {
  fputs("usage: gribouk-oracle [--seed N] [click X Y | undo | new | deal N M | reset | options M T S | name HEX | scores HEX | play]...\n",
        stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int next = 1;
  uint32_t seed = 0;
  if (next + 1 < argc && strcmp(argv[next], "--seed") == 0) {
    seed = static_cast<uint32_t>(strtoul(argv[next + 1], nullptr, 10));
    next += 2;
  }
  // The page's start-up: the seed, the data folder, the files, the first deal.
  SeedRandom(game, seed);
  JoinPath(dataDir, sizeof dataDir, "Data/", "");
  LoadSettings(game);
  LoadScores();
  NewBoard(game);
  printf("{\"seed\":%u,\"nextRowTop\":%d,\"panelLefts\":[%d,%d,%d,%d,%d],\"steps\":[", seed, NextRowTop,
         ScorePlace.x, SelectionPlace.x, ModePlace.x, ModeSecondWordPlace.x, BestScorePlace.x);
  PrintStep("\"start\"");

  while (next < argc) {
    std::string action = argv[next++];
    int left = argc - next;
    if (action == "click" && left >= 2) {
      Click(atoi(argv[next]), atoi(argv[next + 1]));
      next += 2;
    } else if (action == "undo") {
      UndoLastAction(game);
      PrintStep("\"undo\"");
    } else if (action == "new") {
      StartNewGame(game, settings);
      PrintStep("\"new\"");
    } else if (action == "deal" && left >= 2 && IsFlag(argv[next + 1])) {
      std::string deal = argv[next];
      GameMode mode = argv[next + 1][0] == '1' ? CrazyShift : Normal;
      next += 2;
      StartDeal(game, static_cast<uint32_t>(strtoul(deal.c_str(), nullptr, 10)), mode);
      PrintStep("{\"deal\":[" + deal + "," + std::to_string(mode) + "]}");
    } else if (action == "reset") {
      ResetScores();
      PrintStep("\"reset\"");
    } else if (action == "options" && left >= 3 && IsFlag(argv[next]) && IsFlag(argv[next + 1]) &&
               IsFlag(argv[next + 2])) {
      settings.pendingMode = argv[next][0] == '1' ? CrazyShift : Normal;
      settings.tileSet = argv[next + 1][0] == '1' ? Balls : Shapes;
      settings.soundOn = argv[next + 2][0] == '1' ? 1 : 0;
      next += 3;
      SaveSettings();
      PrintStep("\"options\"");
    } else if (action == "name" && left >= 1) {
      std::string name;
      if (!FromHex(argv[next++], &name)) return Usage();
      ConfirmName(name);
      PrintStep("{\"name\":" + Quoted(name) + "}");
    } else if (action == "scores" && left >= 1) {
      std::string bytes;
      if (!FromHex(argv[next++], &bytes)) return Usage();
      ImportScores(bytes);
      PrintStep("\"scores\"");
    } else if (action == "play") {
      PlayToTheEnd();
    } else {
      return Usage();
    }
  }
  puts("\n]}");
  return 0;
}
