// The server replays games without a window: the rules' calls to the platform do nothing.
#include "rules/platform.h"

void PlaySoundAsync(const char*) {}
void AskPlayerName(PendingEntry) {}
void RunScoresDialog() {}
