// A click on the board: find the cell, then destroy, highlight or clear.
#pragma once
#include "rules/settling.h"

// What a click on the block already highlighted destroyed; done is false for any other click.
Destruction ClickBoardAt(GameState& game, const Settings& settings, int x, int y);
int SelectBlock(GameState& game);
