#pragma once
#include "rules/game_state.h"

void UndoLastAction(GameState& game);
