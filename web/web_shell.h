// The page's side of the program: what its parts share.
#pragma once
#include "rules/game_state.h"

// The player's game, the page's one.
extern GameState game;

extern unsigned char drawBackground;  // 0 only for the paint that follows a board click
extern unsigned char eraseBeforePaint;  // 1: the next paint starts from the window's white

// tileDir = dataDir + "formes/" or "boules/", after the tile set in use.
void SetTileDir();

// The game the board shows: the player's, or the game of the shared table being viewed.
const GameState& GameOnBoard();

// The paint comes with the next animation frame; with erase, it first fills the window
// with its class background, white.
void RequestRepaint();
void RequestRepaintWithErase();

// Shows a text of the program's (code page 1252) in a message box with one OK button.
void ShowMessage(const char* text, const char* caption);

// A question with Oui and Non; the page hands the answer back with the question's number.
enum Question { ResetQuestion = 1, ImportQuestion = 2 };
void AskQuestion(Question question, const char* text, const char* caption);
void AnswerResetQuestion(bool yes);
void AnswerImportQuestion(bool yes);

// After a save: the files it wrote go to the browser's storage. False when the browser
// refused one: the tables are then those it keeps, the dialog and panel showing them.
bool StoreFiles();

// The high-scores dialog's fields filled from the file, open or not.
void ShowStoredScores();
