// SavedGameCheck: whether a saved game is one that play could have made of its level.
#include "game/puzzle/SavedGameCheck.h"

#include <set>

#include "game/puzzle/LevelSolver.h"

namespace {

// What a tile is, wherever it lies: a saved game may move and turn tiles (and a hint may
// fix one), never change them. A tile that never turns keeps its turn as well, and the
// solved check's exception travels with its tile.
std::string TileKind(const std::optional<CellInfo>& cell, bool withTurnOfFixedTurn) {
    if (!cell) return "hole";
    if (!cell->hexInfo) return "empty";
    const HexInfo& tile = *cell->hexInfo;
    std::string kind = "tile ";
    kind += std::to_string(static_cast<int>(tile.rotationType));
    if (cell->educationFake) kind += " fake";
    if (tile.lineColors) {
        for (const auto& [edge, colour] : *tile.lineColors) {
            kind += ' ';
            kind += std::to_string(static_cast<int>(edge));
            kind += ':';
            kind += std::to_string(static_cast<int>(colour));
        }
    }
    if (withTurnOfFixedTurn && tile.rotationType == RotationType::NoRotate) {
        kind += " turn ";
        kind += std::to_string(tile.CurrentRotationNum());
    }
    return kind;
}

} // namespace

std::optional<std::string> SavedGameMisfit(const CellList& saved, const LevelInfo& level) {
    const CellList& start = level.startCellsInfo;
    if (saved.size() != start.size()) {
        return std::string("it holds ") + std::to_string(saved.size()) + " cells, the level " +
               std::to_string(start.size());
    }
    std::multiset<std::string> savedTiles, startTiles, savedTurns, startTurns;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const std::string place = std::to_string(i);
        // The board's shape stays: holes are where the level has them.
        if (!saved[i] != !start[i]) return "cell " + place + " does not match the board's shape";
        savedTiles.insert(TileKind(saved[i], false));
        startTiles.insert(TileKind(start[i], false));
        savedTurns.insert(TileKind(saved[i], true));
        startTurns.insert(TileKind(start[i], true));
        const HexInfo* was = start[i] && start[i]->hexInfo ? &*start[i]->hexInfo : nullptr;
        const HexInfo* now = saved[i] && saved[i]->hexInfo ? &*saved[i]->hexInfo : nullptr;
        if (was && was->fixed) {
            if (saved[i] != start[i]) return "the frozen tile of cell " + place + " has moved, turned or thawed";
            continue;
        }
        if (was && was->rotationType == RotationType::RotateNoMove &&
            TileKind(saved[i], false) != TileKind(start[i], false)) {
            return "the tile of cell " + place + " may only turn, but another stands there";
        }
        if (now && now->fixed) {
            // Only a hint freezes a tile, and it leaves it where and as the solution has it.
            const std::optional<CellInfo>* wanted = i < level.solutionCellsInfo.size() ? &level.solutionCellsInfo[i]
                                                                                       : nullptr;
            const bool inPlace = wanted && *wanted && (*wanted)->hexInfo && now->IsMatch((*wanted)->hexInfo);
            if (!inPlace || LevelSolver::TapsToUnturned(*now) != 0) {
                return "the tile of cell " + place + " is frozen where or as no hint leaves it";
            }
        }
    }
    if (savedTiles != startTiles) return "its tiles are not the level's tiles";
    if (savedTurns != startTurns) return "a tile that never turns is turned";
    return std::nullopt;
}
