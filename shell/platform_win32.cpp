// The Windows side of what the game rules and the high-score entry ask of the platform.
#include <windows.h>

#include "dialogs/dialogs.h"
#include "resources/resource.h"
#include "rules/platform.h"
#include "shell/shell.h"
#include "shell/sound.h"
#include "storage/high_score_entry.h"

void PlaySoundAsync(const char* path) { PlaySoundFile(path); }

// No owner window: the main window stays playable while a dialog is open.
bool RunNameDialog() {
  INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(NameDialog), nullptr, NameDlgProc, 0);
  // A dialog ended by the quit message reposts it, and may still report IDOK (Wine does).
  MSG quit;
  if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return false;
  return result == 1;
}

// The modal dialog ends before the entry is placed, as one step of the game end.
void AskPlayerName(PendingEntry entry) { EnterHighScore(entry, RunNameDialog()); }

void RunScoresDialog() {
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(ScoresDialog), nullptr, ScoresDlgProc, 0);
}
