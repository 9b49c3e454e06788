// The Windows side of what the game rules and the high-score entry ask of the platform.
#include <windows.h>
#include <mmsystem.h>

#include "dialogs/dialogs.h"
#include "resources/resource.h"
#include "rules/platform.h"

void PlaySoundAsync(const char* path) { sndPlaySoundA(path, SND_ASYNC); }

// No owner window: the main window stays playable while a dialog is open.
bool RunNameDialog() {
  return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(NameDialog), nullptr, NameDlgProc, 0) == 1;
}

void RunScoresDialog() {
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(ScoresDialog), nullptr, ScoresDlgProc, 0);
}
