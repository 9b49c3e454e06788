// gribouk-autoplay: plays a game of a deal to its end through the rules, a random block at
// a time, and prints it as the body of a submission. For tests, benchmarks and the demo.
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rules/deal_of_the_day.h"
#include "rules/settling.h"
#include "server/game_check.h"
#include "server/random_play.h"
#include "server/wire_record.h"

static const char Usage[] =
    "usage: gribouk-autoplay [--deal N] [--mode 0|1] [--name NAME] [--seed N] [--count N]\n"
    "  plays the deal (default: today's deal of the day in that mode) to its end, a random\n"
    "  block at a time, and prints the submission's JSON; --count N prints N games, one a line,\n"
    "  each with its own seed and the name followed by its number\n";

int main(int argc, char** argv) {
  int64_t deal = -1, seed = 1, count = 1;
  int mode = 0;
  std::string name = "Gribouk";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--deal") deal = strtoll(argv[i + 1], nullptr, 10);
    else if (option == "--mode") mode = atoi(argv[i + 1]) == 1 ? 1 : 0;
    else if (option == "--name") name = argv[i + 1];
    else if (option == "--seed") seed = strtoll(argv[i + 1], nullptr, 10);
    else if (option == "--count") count = strtoll(argv[i + 1], nullptr, 10);
    else {
      fputs(Usage, stderr);
      return 2;
    }
  }
  if (argc % 2 == 0) {
    fputs(Usage, stderr);
    return 2;
  }
  if (deal < 0) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    deal = DealOfTheDay(DayOfTime(std::chrono::duration_cast<std::chrono::seconds>(now).count()),
                        static_cast<GameMode>(mode));
  }
  for (int64_t game = 0; game < count; game++) {
    GameState played;
    const std::vector<uint8_t> record = PlayRandomGame(played, static_cast<uint32_t>(deal), static_cast<GameMode>(mode),
                                                       static_cast<uint32_t>(seed + game), MaxActions);
    if (CountPairs(played) > 0) {
      fprintf(stderr, "gribouk-autoplay: game %lld did not end within %zu moves\n", (long long)game, MaxActions);
      return 1;
    }
    const nlohmann::json body{{"deal", deal},
                              {"mode", mode},
                              {"moves", EncodeActions(record)},
                              {"name", count == 1 ? name : name + " " + std::to_string(game + 1)}};
    puts(body.dump().c_str());
  }
  return 0;
}
