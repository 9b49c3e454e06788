// The dialogs of the page, run as the Windows dialog procedures run theirs: the page shows
// each <dialog> and hands its buttons here.
#pragma once

void OpenOptionsDialog();
// After new settings: the mode message, when the next game's mode is not the running one's.
void ShowModeNoticeIfPending();
void OpenNameDialog();
// Places the entries whose name is still asked for, as the program ends.
void PlaceWaitingEntries();
