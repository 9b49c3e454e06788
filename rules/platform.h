// What the game needs from the platform. The Windows shell implements these;
// tests put a recorder in their place.
#pragma once

// Starts a wave file and returns at once (sndPlaySoundA with SND_ASYNC alone).
void PlaySoundAsync(const char* path);

// Run the name-entry and the high-scores dialogs; each returns when its dialog has ended.
// RunNameDialog is true when the player confirmed with OK, false when the dialog
// ended otherwise (the program is being asked to quit).
bool RunNameDialog();
void RunScoresDialog();
