// The position a hint is asked for, as the bytes the page carries from the program to the
// solver's worker: the board row by row, the waiting row, the mode, then the generator's
// state and the score, little-endian.
#pragma once

constexpr int HintBoardAt = 0;
constexpr int HintNextRowAt = 144;
constexpr int HintModeAt = 156;
constexpr int HintRandomStateAt = 157;
constexpr int HintScoreAt = 161;
constexpr int HintPositionBytes = 165;
// The answer: row * HintRowStep + column, or NoHint when no block is left.
constexpr int HintRowStep = 16;
constexpr int NoHint = -1;
