// Stands in for a front end in core tests: keeps the game the tests play, and records what a
// front end does when a destruction hands on its sound and the end of the game.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "rules/settling.h"
#include "storage/high_score_entry.h"
#include "storage/settings.h"

// The tests' game, as each front end keeps one.
extern GameState game;

struct PlatformCall {
  std::string what;  // "sound", "name dialog" or "scores dialog"
  std::string path;  // the wave file, for "sound"
};

extern std::vector<PlatformCall> platformCalls;

// Run while the name dialog / the high-scores dialog would be open, to act meanwhile.
extern std::function<void()> onNameDialog;
extern std::function<void()> onScoresDialog;
// How the name dialog ends: true as if OK was pressed.
extern bool nameDialogConfirms;
// False: the entry is placed before the game-end step returns, as a modal dialog does.
// True: it is only kept in askedEntries, as a page does until the player answers.
extern bool nameDialogDeferred;
extern std::vector<PendingEntry> askedEntries;

void ResetPlatformRecorder();
std::vector<std::string> RecordedSounds();

// As a front end after a board click: the pop sound recorded, then the game-end step.
void ActOnDestruction(const Destruction& destruction);
// The game-end step on game, as the Windows program runs it: CheckHighScore, then for a score
// that ranks the fanfare, the name dialog and the entry placed.
void RunGameEndStep();
// The name dialog has ended: the entry placed, then the high-scores dialog after OK.
void EnterAskedEntry(PendingEntry entry, bool confirmed);
