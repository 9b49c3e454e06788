// The window's client area around the board, in pixels (x to the right, y downwards from its
// top-left corner): the size of the picture behind everything, and where the panel's five texts
// stand. The Windows program paints there, the page's canvas copies it, and the pictures are
// drawn to fit it. The board and the next row lie where rules/board_layout.h says.
#pragma once

constexpr int BackgroundWidth = 355;
constexpr int BackgroundHeight = 334;

// The top-left corner of a panel text.
struct PanelPlace {
  int x, y;
};

constexpr PanelPlace ScorePlace = {255, 83};
constexpr PanelPlace SelectionPlace = {255, 128};
constexpr PanelPlace ModePlace = {255, 175};            // its first word
constexpr PanelPlace ModeSecondWordPlace = {265, 200};  // "fou", or a space
constexpr PanelPlace BestScorePlace = {265, 275};       // of the current mode
