#include "page_constants.h"

#include <cstdint>
#include <limits>

#include "rules/board_layout.h"
#include "rules/game_state.h"
#include "server/refusal.h"
#include "server/submission.h"
#include "server/wire_record.h"
#include "web/hint_position.h"
#include "web/record_text.h"
#include "window_layout/window_layout.h"

namespace {
struct Constant {
  const char* name;
  long long value;
};

// The canvas is the window's client area, as large as the picture behind the board.
const Constant kConstants[] = {
    {"BoardWidth", BackgroundWidth},
    {"BoardHeight", BackgroundHeight},
    {"BoardLeft", BoardLeft},
    {"BoardTop", BoardTop},
    {"CellSize", CellSize},
    {"BoardCells", BoardSize},
    {"HintPositionBytes", HintPositionBytes},
    {"HintRowStep", HintRowStep},
    {"LargestDeal", std::numeric_limits<decltype(GameState::dealNumber)>::max()},
    // The record's text without the C string's terminator.
    {"LongestRecordText", static_cast<long long>(RecordTextSize) - 1},
    {"MostMoves", static_cast<long long>(MaxActions)},
    {"LongestName", static_cast<long long>(MaxNameCharacters)},
};

// What the page says of a refusal it can name, after "Le classement a refusé la partie de N en M : ".
struct RefusalText {
  const char* code;  // letters and "-": written between quotes as it is
  const char* text;  // no quote or backslash: written between quotes as it is
};

const RefusalText kRefusalTexts[] = {
    {RefusedDealOtherMode, "c'est la partie du jour de l'autre mode."},
    {RefusedDeal, "ce n'est pas une partie du jour, ou elle ne l'est plus."},
    {RefusedName, "il n'accepte pas ce nom ; envoyez-la sous un autre."},
    {RefusedMoves, "ses coups ne se rejouent pas."},
    {RefusedUnfinished, "elle n'est pas finie."},
    {RefusedTooLarge, "elle est trop longue."},
};
}  // namespace

std::string PageConstantsScript() {
  std::string script = "const ";
  for (const Constant& constant : kConstants)
    script += std::string(&constant == kConstants ? "" : ",") + constant.name + "=" + std::to_string(constant.value);
  return script + ";\n";
}

std::string RefusalCodesModule() {
  std::string module = "export const RefusalTexts=new Map([";
  for (const RefusalText& refusal : kRefusalTexts)
    module += std::string(&refusal == kRefusalTexts ? "" : ",") + "[\"" + refusal.code + "\",\"" + refusal.text + "\"]";
  return module + "]),RefusedName=\"" + RefusedName + "\";\n";
}
