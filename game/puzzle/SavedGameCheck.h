// SavedGameCheck: whether a saved game is one that play could have made of its level.
#pragma once

#include <optional>
#include <string>

#include "game/puzzle/LevelInfo.h"

// Why the saved cells cannot stand in for the level's start, or nothing. A save is only
// what playing could make of the start: tiles that may move moved, tiles that may turn
// turned, and tiles frozen by hints where the solution has them, unturned. Anything else
// may never be solved.
std::optional<std::string> SavedGameMisfit(const CellList& saved, const LevelInfo& level);
