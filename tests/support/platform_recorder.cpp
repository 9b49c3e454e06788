#include "tests/support/platform_recorder.h"

#include "data_folder/data_folder.h"

GameState game;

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

static char soundPath[PathSize];

void ActOnDestruction(const Destruction& destruction) {
  if (!destruction.done) return;
  if (destruction.popSound != 0 && PopSoundPath(soundPath, sizeof soundPath, destruction.popSound))
    platformCalls.push_back({"sound", soundPath});
  if (destruction.gameOver) RunGameEndStep();
}

void RunGameEndStep() {
  PendingEntry entry;
  if (!CheckHighScore(game, &entry)) return;
  if (FanfarePath(soundPath, sizeof soundPath)) platformCalls.push_back({"sound", soundPath});
  platformCalls.push_back({"name dialog", ""});
  askedEntries.push_back(entry);
  if (nameDialogDeferred) return;
  if (onNameDialog) onNameDialog();
  EnterAskedEntry(entry, nameDialogConfirms);
}

void EnterAskedEntry(PendingEntry entry, bool confirmed) {
  EnterHighScore(entry);
  if (!confirmed) return;
  platformCalls.push_back({"scores dialog", ""});
  if (onScoresDialog) onScoresDialog();
}
