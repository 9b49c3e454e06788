// Message boxes and questions, and the two files handed to the browser after a save.
#include <emscripten.h>

#include "web/cp1252.h"
#include "web/page_calls.h"
#include "web/web_shell.h"

constexpr int MessageSize = 1024;

void ShowMessage(const char* text, const char* caption) {
  char shownText[MessageSize * 3];
  char shownCaption[MessageSize];
  Cp1252ToUtf8(text, shownText, sizeof shownText);
  Cp1252ToUtf8(caption, shownCaption, sizeof shownCaption);
  PageShowMessage(shownText, shownCaption);
}

void AskQuestion(Question question, const char* text, const char* caption) {
  char shownText[MessageSize * 3];
  char shownCaption[MessageSize];
  Cp1252ToUtf8(text, shownText, sizeof shownText);
  Cp1252ToUtf8(caption, shownCaption, sizeof shownCaption);
  PageAskQuestion(question, shownText, shownCaption);
}

// Oui (1) or Non (0) to the question of that number.
extern "C" EMSCRIPTEN_KEEPALIVE void AnswerQuestion(int question, int yes) {
  if (question == ResetQuestion) AnswerResetQuestion(yes != 0);
  if (question == ImportQuestion) AnswerImportQuestion(yes != 0);
}

void StoreFiles() { PageStoreFiles(); }
