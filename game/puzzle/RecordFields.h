// RecordFields: the field tables of the level records (tile, cell, level), shared by the level reader and writer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/HexInfo.h"
#include "game/puzzle/LevelInfo.h"
#include "game/records/FieldTable.h"

// What a board can hold: the sockets and pieces of a side-64 board are already
// some twelve thousand nodes; the shipped levels use 1 to 5. 0 is the "no board" a
// file without the key gives, which the board refuses with its own message.
inline constexpr int kMaxBoardSide = 64;
// A level is shown turned by at most one whole turn either way; the shipped levels
// stay within -60 to 180.
inline constexpr int kMaxBoardRotation = 360;

// A tile's line ends sit on its six edges; NoDirection and BaseSum are directions a
// program uses, not edges a line can be drawn on.
inline std::optional<std::string> OnlyEdges(const std::optional<LineColorMap>& colors) {
    if (!colors) return std::nullopt;
    for (const auto& [edge, color] : *colors) {
        (void)color;
        if (!IsEdge(edge)) return "key \"" + std::string(EnumName(edge)) + "\" is not an edge of a tile";
    }
    return std::nullopt;
}

template <>
struct FieldTable<HexInfo> {
    static constexpr std::string_view kind = "tile object";
    static constexpr std::tuple fields{
        Field{"fixed", &HexInfo::fixed},
        Field{"rotationType", &HexInfo::rotationType},
        Field{"currentRotation", &HexInfo::currentRotation},
        Field{"lineColors", &HexInfo::lineColors, &OnlyEdges},
    };
};

template <>
struct FieldTable<CellInfo> {
    static constexpr std::string_view kind = "cell object";
    static constexpr std::tuple fields{
        Field{"hexInfo", &CellInfo::hexInfo},
        Field{"educationFake", &CellInfo::educationFake},
    };
};

template <>
struct FieldTable<LevelInfo> {
    static constexpr std::string_view kind = "level object";
    static constexpr std::tuple fields{
        Field{"fileName", &LevelInfo::fileName},
        Field{"side", &LevelInfo::side, &InRange<0, kMaxBoardSide>},
        Field{"rotation", &LevelInfo::rotation, &InRange<-kMaxBoardRotation, kMaxBoardRotation>},
        Field{"startCellsInfo", &LevelInfo::startCellsInfo},
        Field{"solutionCellsInfo", &LevelInfo::solutionCellsInfo},
    };
    // Both layouts hold one entry per place of the board, whose side comes first in a
    // level file: a reader makes room for them once instead of growing each list eight times.
    static std::size_t ListSize(const LevelInfo& level) {
        return level.side > 0 ? static_cast<std::size_t>(BoardGeometry::CellCount(level.side)) : 0;
    }
};
