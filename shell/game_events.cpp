// What a destruction leaves to the Windows program: its pop sound, and at the end of a game
// the high-score entry with its fanfare and dialogs.
#include <windows.h>

#include "data_folder/data_folder.h"
#include "dialogs/dialogs.h"
#include "resources/resource.h"
#include "shell/shell.h"
#include "shell/sound.h"
#include "storage/high_score_entry.h"

// No owner window: the main window stays playable while a dialog is open.
bool RunNameDialog() {
  INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(NameDialog), nullptr, NameDlgProc, 0);
  // A dialog ended by the quit message reposts it, and may still report IDOK (Wine does).
  MSG quit;
  if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return false;
  return result == 1;
}

void RunScoresDialog() {
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(ScoresDialog), nullptr, ScoresDlgProc, 0);
}

// Too big for a stack, like every path buffer.
static char soundPath[PathSize];

// The entry is placed once the modal name dialog has ended, as one step of the game end; a
// dialog ended without OK means the program is being asked to quit.
static void RunGameEnd() {
  PendingEntry entry;
  if (!CheckHighScore(game, &entry)) return;
  // No data folder known, or one too long for the path buffer, only costs the sound.
  if (FanfarePath(soundPath, sizeof soundPath)) PlaySoundFile(soundPath);
  bool confirmed = RunNameDialog();
  EnterHighScore(entry);
  if (confirmed) RunScoresDialog();
}

void ActOnDestruction(const Destruction& destruction) {
  if (!destruction.done) return;
  if (destruction.popSound != 0 && PopSoundPath(soundPath, sizeof soundPath, destruction.popSound))
    PlaySoundFile(soundPath);
  if (destruction.gameOver) RunGameEnd();
}
