#include "tests/support/platform_recorder.h"

#include "rules/platform.h"

std::vector<PlatformCall> platformCalls;
std::function<void()> onNameDialog;
std::function<void()> onScoresDialog;
bool nameDialogConfirms = true;

void ResetPlatformRecorder() {
  platformCalls.clear();
  onNameDialog = nullptr;
  onScoresDialog = nullptr;
  nameDialogConfirms = true;
}

std::vector<std::string> RecordedSounds() {
  std::vector<std::string> sounds;
  for (const PlatformCall& call : platformCalls)
    if (call.what == "sound") sounds.push_back(call.path);
  return sounds;
}

void PlaySoundAsync(const char* path) { platformCalls.push_back({"sound", path}); }

bool RunNameDialog() {
  platformCalls.push_back({"name dialog", ""});
  if (onNameDialog) onNameDialog();
  return nameDialogConfirms;
}

void RunScoresDialog() {
  platformCalls.push_back({"scores dialog", ""});
  if (onScoresDialog) onScoresDialog();
}
