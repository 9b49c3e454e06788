// Message boxes and questions, and the two files handed to the browser after a save.
#include <emscripten.h>

#include "web/cp1252.h"
#include "web/page_calls.h"
#include "web/web_shell.h"

// The longest text is the import question of a scores file: ten names of up to 259
// characters, their scores and the titles, under 3,000 characters. A character of code
// page 1252 is at most 3 bytes of UTF-8.
constexpr int MessageLimit = 4096;
constexpr int CaptionLimit = 64;
static char shownText[MessageLimit * 3];
static char shownCaption[CaptionLimit * 3];

void ShowMessage(const char* text, const char* caption) {
  Cp1252ToUtf8(text, shownText, sizeof shownText);
  Cp1252ToUtf8(caption, shownCaption, sizeof shownCaption);
  PageShowMessage(shownText, shownCaption);
}

void AskQuestion(Question question, const char* text, const char* caption) {
  Cp1252ToUtf8(text, shownText, sizeof shownText);
  Cp1252ToUtf8(caption, shownCaption, sizeof shownCaption);
  // The reset question has the warning sign of the Windows box.
  PageAskQuestion(question, shownText, shownCaption, question == ResetQuestion);
}

// Oui (1) or Non (0) to the question of that number.
extern "C" EMSCRIPTEN_KEEPALIVE void AnswerQuestion(int question, int yes) {
  if (question == ResetQuestion) AnswerResetQuestion(yes != 0);
  if (question == ImportQuestion) AnswerImportQuestion(yes != 0);
}

bool StoreFiles() {
  if (PageStoreFiles()) return true;
  ShowStoredScores();
  RequestRepaint();
  return false;
}
