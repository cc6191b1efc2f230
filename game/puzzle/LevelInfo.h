// LevelInfo: one level as read from its file: board size, display turn, start and solution layouts.
#pragma once

#include <cstdint>
#include <string>

#include "game/puzzle/CellInfo.h"

struct LevelInfo {
    // The name the level was loaded under, whatever the file itself says.
    std::string fileName{};
    // Side length in sockets: 2*side - 1 columns, 3*side^2 - 3*side + 1 places.
    std::int32_t side = 0;
    // Degrees, counter-clockwise, by which the whole board is shown turned.
    std::int32_t rotation = 0;
    // One entry per place in board order. During play these records are the live state
    // of the pieces; a file without the list gives an empty one.
    CellList startCellsInfo{};
    // Which tile belongs where, every turnable tile unturned; hints read it.
    CellList solutionCellsInfo{};

    bool operator==(const LevelInfo& other) const = default;
};
