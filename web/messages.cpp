// Message boxes and questions, and the two files handed to the browser after a save.
#include <emscripten.h>

#include <cstring>
#include <string>

#include "web/cp1252.h"
#include "web/page_calls.h"
#include "web/web_shell.h"

// The whole text, however long: a character of code page 1252 is at most 3 bytes of UTF-8.
static std::string InUtf8(const char* text) {
  std::string shown(strlen(text) * 3 + 1, '\0');
  Cp1252ToUtf8(text, shown.data(), shown.size());
  shown.resize(strlen(shown.c_str()));
  return shown;
}

void ShowMessage(const char* text, const char* caption) {
  PageShowMessage(InUtf8(text).c_str(), InUtf8(caption).c_str());
}

void AskQuestion(Question question, const char* text, const char* caption) {
  // The reset question has the warning sign of the Windows box.
  PageAskQuestion(question, InUtf8(text).c_str(), InUtf8(caption).c_str(), question == ResetQuestion);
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
