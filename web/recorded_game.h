// The record of the game in progress, kept in the browser's storage after every change so
// that a reload, a crashed tab or a restarted browser plays it again.
#pragma once
#include "web/record_text.h"

// The game as it stands: its deal, its mode and its actions, for a later "send my score".
const GameRecord& RecordOfThisGame();

// The window's commands tell the record what they did.
// After a board click: scoreBefore is the score the click found, so that a destruction
// shows as a changed score.
void NoteBoardClick(int32_t scoreBefore);
void NoteUndo();
// A new game is on the board: an empty record of its deal.
void NoteNewGame();
