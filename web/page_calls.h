// What the C++ side of the page asks of its JavaScript: drawing, sounds, dialogs, storage.
// Every text handed over is UTF-8.
#pragma once
#include <cstdint>

extern "C" {
// The next animation frame runs PaintWindow (several requests make one paint).
void PageRequestFrame();
// Fills the canvas with the window's class background, white.
void PageEraseWindow();
// Pictures by their path in the site, as the Data folder names them ("Data/fond.png").
void PageDrawPicture(const char* path, int x, int y);
// Tiles: the folder once a paint, then "<value>.png" of it at each cell.
void PageUseTileFolder(const char* folder);
void PageDrawTile(int value, int x, int y);
// Black on an opaque white box, in the panel font, the box's top left at x, y.
void PageDrawText(const char* text, int x, int y);
void PagePlaySound(const char* path);

void PageSetField(const char* id, const char* text);
// The field's text as UTF-8, cut at a whole character to fit outSize bytes with the terminator.
void PageGetField(const char* id, char* out, int outSize);
void PageSetChecked(const char* id, int checked);
void PageOpenDialog(const char* id);
void PageCloseDialog(const char* id);
// A message box with one OK button, or with Oui and Non (the answer comes back through
// AnswerQuestion with the question's number); warning: the box shows the warning sign.
void PageShowMessage(const char* text, const char* caption);
void PageAskQuestion(int question, const char* text, const char* caption, int warning);
// The files a save has written since the last call, into the browser's storage: 0 when the
// browser refused one, which the page has then put back in the file system as it keeps it.
int PageStoreFiles();
// The game's record as text (web/record_text.h) into this tab's storage, "" for none; played 1
// once something was played in it, when it takes the place of another tab's as the game a new
// tab resumes. And back at start-up, "" when there is none, cut to fit outSize bytes with the
// terminator.
void PageStoreRecord(const char* text, int played);
void PageGetSavedRecord(char* out, int outSize);
// The deal on the board, shown under it; crazy 1 for Décalage Fou.
void PageShowDeal(uint32_t deal, int crazy);
// A short notice under the board.
void PageShowNotice(const char* text);
// What the panel shows, for screen readers; over 1 once no pair is left.
void PageShowGameStatus(int score, int selectionValue, int over);
// The program has ended: the page says so and offers to start again.
void PageShowEnded();
}
