// A click on the board: find the cell, then destroy, highlight or clear.
#pragma once

void ClickBoardAt(int x, int y);
int SelectBlock();
