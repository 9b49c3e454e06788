// The file loaders never reach the platform; the core still names these.
#include "rules/platform.h"

void PlaySoundAsync(const char*) {}
void AskPlayerName(PendingEntry) {}
void RunScoresDialog() {}
