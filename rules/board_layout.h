// Where the board and the next row lie in the window's client area, in pixels.
#pragma once

constexpr int CellSize = 20;
constexpr int BoardLeft = 5;
constexpr int BoardTop = 55;
constexpr int NextRowTop = 302;
