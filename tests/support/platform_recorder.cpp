#include "tests/support/platform_recorder.h"

#include "rules/platform.h"

std::vector<PlatformCall> platformCalls;
std::function<void()> onNameDialog;
std::function<void()> onScoresDialog;

void ResetPlatformRecorder() {
  platformCalls.clear();
  onNameDialog = nullptr;
  onScoresDialog = nullptr;
}

std::vector<std::string> RecordedSounds() {
  std::vector<std::string> sounds;
  for (const PlatformCall& call : platformCalls)
    if (call.what == "sound") sounds.push_back(call.path);
  return sounds;
}

void PlaySoundAsync(const char* path) { platformCalls.push_back({"sound", path}); }

void RunNameDialog() {
  platformCalls.push_back({"name dialog", ""});
  if (onNameDialog) onNameDialog();
}

void RunScoresDialog() {
  platformCalls.push_back({"scores dialog", ""});
  if (onScoresDialog) onScoresDialog();
}
