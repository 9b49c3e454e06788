#include "background.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "drawing.h"
#include "font.h"
#include "rules/board_layout.h"
#include "rules/game_state.h"
#include "tiles.h"
#include "window_layout/window_layout.h"

namespace {
const Rgb kWhite = {1.0, 1.0, 1.0};
const Rgb kInk = {0.05, 0.06, 0.14};
const Rgb kCaption = {0.86, 0.89, 1.0};

const double kPanelLeft = 250;
// The board's frame, from its top edge to its bottom one, the waiting row within it.
const double kFrameTop = 51, kFrameBottom = 326;
const double kCaptionSize = 11;

// The white slots take the program's white text boxes (24 to 30 pixels high, reaching the
// right edge at worst), so that they show as part of the picture and hide no caption.
struct Slot {
  double top, height;
  const char* caption;  // UTF-8
  double captionBaseline;
};
const Slot kSlots[] = {
    {81, 30, "SCORE", 77},
    {126, 30, "S\xC3\x89LECTION", 122.5},  // value at y 128
    {173, 56, "MODE", 168},                // two lines: y 175 and 200
    {273, 30, "RECORD", 268},              // value at y 275
};

void DrawBackdrop(cairo_t* cr) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, BackgroundHeight);
  AddColourStop(sky, 0.0, {0.22, 0.19, 0.46});
  AddColourStop(sky, 1.0, {0.09, 0.10, 0.24});
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // Faint coloured bubbles, placed by a fixed generator.
  uint32_t state = 2024;
  for (int i = 0; i < 18; ++i) {
    state = state * 1103515245u + 12345u;
    double x = (state >> 8) % BackgroundWidth;
    state = state * 1103515245u + 12345u;
    double y = (state >> 8) % BackgroundHeight;
    state = state * 1103515245u + 12345u;
    double radius = 8 + (state >> 8) % 28;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
    SetColour(cr, tileColours[1 + i % 4], 0.10);
    cairo_fill(cr);
  }
}

void DrawTitle(cairo_t* cr) {
  const char* letters[] = {"G", "r", "i", "b", "o", "u", "k"};
  const int colours[] = {1, 4, 2, 3, 1, 4, 2};
  UseCaptionFont(cr, 38);
  cairo_text_extents_t whole;
  cairo_text_extents(cr, "Gribouk", &whole);
  double x = (BackgroundWidth - whole.x_advance) / 2;
  const double baseline = 40;
  for (int i = 0; i < 7; ++i) {
    cairo_text_extents_t letter;
    cairo_text_extents(cr, letters[i], &letter);
    // Shadow, dark outline, then the letter in a tile colour lit from above.
    cairo_move_to(cr, x + 2, baseline + 2);
    cairo_text_path(cr, letters[i]);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, letters[i]);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    Rgb colour = tileColours[colours[i]];
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, baseline - 28, 0, baseline);
    AddColourStop(fill, 0.0, MixColours(colour, kWhite, 0.55));
    AddColourStop(fill, 1.0, colour);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    x += letter.x_advance;
  }
}

void DrawBoardFrame(cairo_t* cr) {
  RoundedRectangle(cr, 1.5, kFrameTop + 0.5, kPanelLeft - 3, kFrameBottom - kFrameTop - 1, 5);
  SetColour(cr, {0.04, 0.05, 0.11});
  cairo_fill_preserve(cr);
  SetColour(cr, {0.55, 0.60, 0.95}, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (int row = 0; row < BoardSize; ++row)
    for (int column = 0; column < BoardSize; ++column)
      DrawEmptyCell(cr, BoardLeft + CellSize * column, BoardTop + CellSize * row);
  for (int column = 0; column < BoardSize; ++column) DrawEmptyCell(cr, BoardLeft + CellSize * column, NextRowTop);
  // The groove between the board and the waiting row.
  cairo_move_to(cr, BoardLeft, 298.5);
  cairo_line_to(cr, BoardLeft + BoardSize * CellSize, 298.5);
  SetColour(cr, {0.55, 0.60, 0.95}, 0.45);
  cairo_stroke(cr);
}

void DrawCentredText(cairo_t* cr, const char* text, double centre, double baseline) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  double x = std::round(centre - extents.x_advance / 2);
  cairo_move_to(cr, x + 1, baseline + 1);
  SetColour(cr, kInk, 0.8);
  cairo_show_text(cr, text);
  cairo_move_to(cr, x, baseline);
  SetColour(cr, kCaption);
  cairo_show_text(cr, text);
}

void DrawStar(cairo_t* cr, double cx, double cy, double outer) {
  for (int point = 0; point < 10; ++point) {
    double radius = point % 2 == 0 ? outer : outer * 0.45;
    double angle = -M_PI / 2 + point * M_PI / 5;
    if (point == 0)
      cairo_move_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    else
      cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
  }
  cairo_close_path(cr);
  FillLitAndOutline(cr, cy - outer, {1.0, 0.93, 0.55}, cy + outer, {0.93, 0.62, 0.08}, {0.45, 0.28, 0.02}, 1);
}

void DrawPanel(cairo_t* cr) {
  LeftRoundedRectangle(cr, kPanelLeft - 0.5, kFrameTop + 0.5, BackgroundWidth - kPanelLeft + 1, kFrameBottom - kFrameTop - 1, 6);
  SetColour(cr, kWhite, 0.08);
  cairo_fill_preserve(cr);
  SetColour(cr, {0.55, 0.60, 0.95}, 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Centred on what a narrow window still shows of the panel.
  double centre = kPanelLeft + 50;
  UseCaptionFont(cr, kCaptionSize);
  for (const Slot& slot : kSlots) {
    LeftRoundedRectangle(cr, kPanelLeft + 1, slot.top, BackgroundWidth - kPanelLeft - 1, slot.height, 4);
    SetColour(cr, kWhite);
    cairo_fill(cr);
    DrawCentredText(cr, slot.caption, centre, slot.captionBaseline);
  }
  DrawStar(cr, centre, 245, 11);
  // The four shapes as a small legend under the record.
  for (int colour = 1; colour <= 4; ++colour) DrawShape(cr, colour, false, kPanelLeft + 6 + 24 * (colour - 1), 306, 16);
}
}  // namespace

void DrawBackground(cairo_t* cr) {
  DrawBackdrop(cr);
  DrawTitle(cr);
  DrawBoardFrame(cr);
  DrawPanel(cr);
}

// Where a narrow page cuts the picture: the board's frame alone, and each value's slot with its
// caption, which it lays side by side above the board; and a cell's size. Boxes as
// [left, top, width, height].
std::string PictureLayoutScript() {
  auto box = [](double left, double top, double width, double height) {
    return "[" + std::to_string(std::lround(left)) + "," + std::to_string(std::lround(top)) + "," +
           std::to_string(std::lround(width)) + "," + std::to_string(std::lround(height)) + "]";
  };
  std::string slots;
  for (const Slot& slot : kSlots) {
    const double top = slot.captionBaseline - kCaptionSize;
    slots += (slots.empty() ? "" : ",") + box(kPanelLeft, top, BackgroundWidth - kPanelLeft, slot.top + slot.height + 1 - top);
  }
  return "const PictureLayout={cell:" + std::to_string(CellSize) + ",board:" + box(0, kFrameTop - 3, kPanelLeft, kFrameBottom - kFrameTop + 6) +
         ",slots:[" + slots + "]};\n";
}
