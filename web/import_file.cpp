// "Importer": a file from the player's disk is read through the same loader as at start-up,
// its content shown, and it takes the stored file's place only when the player says Oui.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "rules/game_state.h"
#include "storage/high_scores.h"
#include "storage/safe_file.h"
#include "storage/settings.h"
#include "web/dialogs.h"
#include "web/web_shell.h"

// The page writes the uploaded bytes under the file's own name in this folder.
static const char ImportFolder[] = "/import";
static const char GameFolder[] = "/";

static bool importingScores;

// The settings as the program starts with no file, before LoadSettings.
static void ClearSettings() {
  settings = Settings{Normal, Shapes, 0, "", ""};
  game.mode = Normal;
}

// Settings are read as at start-up, from the start values; the game in progress keeps its mode.
static void LoadSettingsFrom(const char* folder) {
  GameMode runningMode = game.mode;
  ClearSettings();
  chdir(folder);
  LoadSettings(game);
  chdir(GameFolder);
  game.mode = runningMode;
}

static void LoadScoresFrom(const char* folder) {
  chdir(folder);
  LoadScores();
  chdir(GameFolder);
}

static void AppendScores(std::string& text, const char* title, const HighScoreTable& table) {
  text += title;
  for (const HighScoreEntry& entry : table.entries) {
    char line[EntryNameSize + 24];
    snprintf(line, sizeof line, "\n    %s  %d", entry.name, static_cast<int>(entry.score));
    text += line;
  }
}

static std::string DescribeScores() {
  HighScoreTable normal = normalScores, crazy = crazyScores;
  LoadScoresFrom(ImportFolder);
  std::string text = "Remplacer vos meilleurs scores par ceux de ce fichier ?\n\n";
  AppendScores(text, "Mode Normal:", normalScores);
  AppendScores(text, "\nMode D\xE9" "calage Fou:", crazyScores);
  normalScores = normal;
  crazyScores = crazy;
  return text;
}

static std::string DescribeSettings() {
  Settings kept = settings;
  LoadSettingsFrom(ImportFolder);
  std::string text = "Remplacer vos r\xE9glages par ceux de ce fichier ?\n\n";
  text += settings.pendingMode == CrazyShift ? "Mode : Decalage Fou\n" : "Mode : Normal\n";
  text += settings.tileSet == Balls ? "Affichage : Boules\n" : "Affichage : Formes\n";
  text += settings.soundOn ? "Son : oui\n" : "Son : non\n";
  text += "Nom : ";
  text += settings.playerName;
  settings = kept;
  return text;
}

// scores: 1 for SCORES.sco, 0 for Reglages.cfg, already written in the import folder.
extern "C" EMSCRIPTEN_KEEPALIVE void PreviewImport(int scores) {
  importingScores = scores != 0;
  std::string text = importingScores ? DescribeScores() : DescribeSettings();
  AskQuestion(ImportQuestion, text.c_str(), "Gribouk");
}

// The file's bytes as they are, in the stored file's place; false when they could not be read.
static bool CopyImportedFile(const char* fileName) {
  std::string path = std::string(ImportFolder) + "/" + fileName;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::string bytes;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  fclose(file);
  remove(path.c_str());
  return ReplaceFileContents(fileName, bytes.data(), bytes.size());
}

void AnswerImportQuestion(bool yes) {
  const char* fileName = importingScores ? ScoresFileName : SettingsFileName;
  if (!yes) {
    std::string path = std::string(ImportFolder) + "/" + fileName;
    remove(path.c_str());
    return;
  }
  if (!CopyImportedFile(fileName)) return;
  StoreFiles();
  if (importingScores) {
    LoadScores();
    RequestRepaint();
    return;
  }
  LoadSettingsFrom(GameFolder);
  SetTileDir();
  RequestRepaintWithErase();
  ShowModeNoticeIfPending();
}
