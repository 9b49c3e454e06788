#include "tests/support/platform_recorder.h"

#include "rules/platform.h"
#include "storage/high_score_entry.h"

std::vector<PlatformCall> platformCalls;
std::function<void()> onNameDialog;
std::function<void()> onScoresDialog;
bool nameDialogConfirms = true;
bool nameDialogDeferred = false;
std::vector<PendingEntry> askedEntries;

void ResetPlatformRecorder() {
  platformCalls.clear();
  onNameDialog = nullptr;
  onScoresDialog = nullptr;
  nameDialogConfirms = true;
  nameDialogDeferred = false;
  askedEntries.clear();
}

std::vector<std::string> RecordedSounds() {
  std::vector<std::string> sounds;
  for (const PlatformCall& call : platformCalls)
    if (call.what == "sound") sounds.push_back(call.path);
  return sounds;
}

void PlaySoundAsync(const char* path) { platformCalls.push_back({"sound", path}); }

void AskPlayerName(PendingEntry entry) {
  platformCalls.push_back({"name dialog", ""});
  askedEntries.push_back(entry);
  if (nameDialogDeferred) return;
  if (onNameDialog) onNameDialog();
  EnterHighScore(entry, nameDialogConfirms);
}

void RunScoresDialog() {
  platformCalls.push_back({"scores dialog", ""});
  if (onScoresDialog) onScoresDialog();
}
