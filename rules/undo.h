#pragma once

void UndoLastAction();
