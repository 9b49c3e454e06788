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

struct Code {
  const char* name;
  const char* value;  // letters and "-": written between quotes as it is
};

const Code kRefusalCodes[] = {
    {"RefusedDeal", RefusedDeal},
    {"RefusedDealOtherMode", RefusedDealOtherMode},
    {"RefusedMoves", RefusedMoves},
    {"RefusedName", RefusedName},
    {"RefusedTooLarge", RefusedTooLarge},
    {"RefusedUnfinished", RefusedUnfinished},
};
}  // namespace

std::string PageConstantsScript() {
  std::string script = "const ";
  for (const Constant& constant : kConstants)
    script += std::string(&constant == kConstants ? "" : ",") + constant.name + "=" + std::to_string(constant.value);
  return script + ";\n";
}

std::string RefusalCodesModule() {
  std::string module = "export const ";
  for (const Code& code : kRefusalCodes)
    module += std::string(&code == kRefusalCodes ? "" : ",") + code.name + "=\"" + code.value + "\"";
  return module + ";\n";
}
