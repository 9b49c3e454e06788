// Stands in for the Windows shell in core tests: records every platform call.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct PlatformCall {
  std::string what;  // "sound", "name dialog" or "scores dialog"
  std::string path;  // the wave file, for "sound"
};

extern std::vector<PlatformCall> platformCalls;

// Run inside RunNameDialog / RunScoresDialog, to act while the dialog would be open.
extern std::function<void()> onNameDialog;
extern std::function<void()> onScoresDialog;
// What RunNameDialog answers: true as if OK was pressed.
extern bool nameDialogConfirms;

void ResetPlatformRecorder();
std::vector<std::string> RecordedSounds();
