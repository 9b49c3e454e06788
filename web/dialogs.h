// The dialogs of the page, run as the Windows dialog procedures run theirs: the page shows
// each <dialog> and hands its buttons here.
#pragma once
#include "rules/settling.h"
#include "storage/high_score_entry.h"

void OpenOptionsDialog();
// After new settings: the mode message, when the next game's mode is not the running one's.
void ShowModeNoticeIfPending();
void OpenNameDialog();
// A game that ended with a score that ranks: its entry waits for the name dialog's OK.
void AskPlayerName(PendingEntry entry);
// The high-scores dialog, opened on the tables as the file holds them.
void RunScoresDialog();
// After a board click: the pop sound of a destruction, then the game-end step when no pair
// is left (the fanfare and the name dialog).
void ActOnDestruction(const Destruction& destruction);
// Places the entries whose name is still asked for, as the program ends.
void PlaceWaitingEntries();
