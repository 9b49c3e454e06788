// Stands in for the Windows shell in core tests: records every platform call.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "rules/game_end.h"

struct PlatformCall {
  std::string what;  // "sound", "name dialog" or "scores dialog"
  std::string path;  // the wave file, for "sound"
};

extern std::vector<PlatformCall> platformCalls;

// Run inside AskPlayerName / RunScoresDialog, to act while the dialog would be open.
extern std::function<void()> onNameDialog;
extern std::function<void()> onScoresDialog;
// How the name dialog ends: true as if OK was pressed.
extern bool nameDialogConfirms;
// False: AskPlayerName places the entry before it returns, as a modal dialog does.
// True: it only keeps the entry in askedEntries, as a page does until the player answers.
extern bool nameDialogDeferred;
extern std::vector<PendingEntry> askedEntries;

void ResetPlatformRecorder();
std::vector<std::string> RecordedSounds();
