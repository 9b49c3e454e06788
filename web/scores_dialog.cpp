// The high-scores dialog: both tables as the file holds them, and their reset.
#include <emscripten.h>

#include <cstdio>

#include "storage/high_scores.h"
#include "web/cp1252.h"
#include "web/dialogs.h"
#include "web/page_calls.h"
#include "web/web_shell.h"

constexpr int FirstNormalField = 1004;
constexpr int FirstCrazyField = 1014;

static void SetField(int id, const char* text) {
  char fieldId[16];
  snprintf(fieldId, sizeof fieldId, "score-%d", id);
  char shown[EntryNameSize * 3];
  Cp1252ToUtf8(text, shown, sizeof shown);
  PageSetField(fieldId, shown);
}

static void ShowTable(const HighScoreTable& table, int firstField) {
  for (int i = 0; i < HighScoreCount; i++) {
    char score[50];
    snprintf(score, sizeof score, "%d", static_cast<int>(table.entries[i].score));
    SetField(firstField + 2 * i, table.entries[i].name);
    SetField(firstField + 2 * i + 1, score);
  }
}

// With no scores file kept (a browser that refused the first save), the tables shown are those
// of a first start, not the entry the refused save held.
static bool ScoresFileKept() {
  FILE* file = fopen(ScoresFileName, "rb");
  if (file == nullptr) return false;
  fclose(file);
  return true;
}

void ShowStoredScores() {
  if (!ScoresFileKept()) normalScores = crazyScores = HighScoreTable{};
  LoadScores();
  ShowTable(normalScores, FirstNormalField);
  ShowTable(crazyScores, FirstCrazyField);
}

void RunScoresDialog() {
  ShowStoredScores();
  PageOpenDialog("dlg-scores");
}

// "R.A.Z.", Esc and the close box all ask first; Non leaves the dialog open.
extern "C" EMSCRIPTEN_KEEPALIVE void AskResetScores() {
  AskQuestion(ResetQuestion, "Remise A Zero...\nEtes vous sur??", "Gribouk");
}

void AnswerResetQuestion(bool yes) {
  if (!yes) return;
  ResetScores();
  if (!StoreFiles()) return;  // the dialog stays open on the tables still kept
  PageCloseDialog("dlg-scores");
  // The closed dialog uncovers the window on Windows, whose paint shows the best score of 0.
  RequestRepaint();
}
