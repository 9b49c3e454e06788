// gribouk-oracle deal SECONDS
//   Starts as the program does with that clock, in the current directory (its Reglages.cfg
//   and SCORES.sco, if any), and prints the deal: the twelve board rows, top first, then
//   the next row, each as twelve cell values separated by spaces.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/game_state.h"
#include "rules/platform.h"
#include "storage/high_scores.h"
#include "storage/settings.h"

// The native core plays no sound and asks no name.
void PlaySoundAsync(const char*) {}
void AskPlayerName(PendingEntry) {}
void RunScoresDialog() {}

static void PrintLine(const int32_t* cells) {
  for (int i = 0; i < BoardSize; i++) printf(i == 0 ? "%d" : " %d", static_cast<int>(cells[i]));
  printf("\n");
}

int main(int argc, char** argv) {
  if (argc != 3 || strcmp(argv[1], "deal") != 0) {
    fprintf(stderr, "usage: gribouk-oracle deal SECONDS\n");
    return 2;
  }
  SeedRandom(static_cast<uint32_t>(strtoul(argv[2], nullptr, 10)));
  LoadSettings();
  LoadScores();
  NewBoard();
  for (int r = 0; r < BoardSize; r++) PrintLine(game.board[r]);
  PrintLine(game.nextRow);
  return 0;
}
