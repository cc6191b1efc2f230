// CellInfo: one place of a level's layout, holding a tile or nothing.
#pragma once

#include <optional>
#include <vector>

#include "game/puzzle/HexInfo.h"

struct CellInfo {
    // Absent: an empty place, a socket without a tile that tiles can be dropped into.
    std::optional<HexInfo> hexInfo{};
    // The tile of this record is left out of the solved check and never lit. It travels
    // with the tile, not with the place.
    bool educationFake = false;

    // Whether the other record holds the same tile; false when this one holds none.
    bool IsMatchInfo(const CellInfo& other) const;

    bool operator==(const CellInfo& other) const = default;
};

// A layout in board order; an absent entry is a hole, a place that is not on the board.
using CellList = std::vector<std::optional<CellInfo>>;
