// What the game needs from the platform. Each shell implements these;
// tests put a recorder in their place.
#pragma once
#include "rules/game_end.h"

// Starts a wave file and returns at once (sndPlaySoundA with SND_ASYNC alone).
void PlaySoundAsync(const char* path);

// A game ended with a score that ranks: ask the player's name. Once the name dialog has
// ended, the shell calls EnterHighScore(entry, confirmed) (storage/high_score_entry.h):
// before returning, for a modal dialog, or later, for a page that cannot wait.
// confirmed is true when the player pressed OK, false when the dialog ended otherwise
// (the program is being asked to quit).
void AskPlayerName(PendingEntry entry);

// Shows the high-scores dialog; a modal one returns when it has ended.
void RunScoresDialog();
