// BoardRules: a line end joins when the neighbour in the direction it points shows a joining end back.
#include "game/puzzle/BoardRules.h"

#include "game/puzzle/LineJoin.h"

// Judges a layout in place: each question reads the caller's cell list and geometry through
// references, so both must outlive this object and a changed cell shows in the next answer. The
// board-wide checks walk every place the geometry counts and ask each line end in turn through the
// edge check, which finds the facing tile and applies the shared join rule. Nothing is cached.
BoardRules::BoardRules(const BoardGeometry& geometry, const CellList& cells) : geometry_(geometry), cells_(cells) {}

const HexInfo* BoardRules::TileAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= cells_.size()) return nullptr;
    const auto& cell = cells_[static_cast<size_t>(index)];
    if (!cell || !cell->hexInfo) return nullptr;
    return &*cell->hexInfo;
}

bool BoardRules::EdgeJoins(int index, LineDirectionType edge) const {
    const HexInfo* tile = TileAt(index);
    if (!tile || !tile->lineColors) return false;
    const LineColorType own = tile->lineColors->Find(edge).value_or(LineColorType::NoColor);
    // A tile that never turns points its own edges straight at the board.
    const LineDirectionType pointing =
        tile->rotationType == RotationType::NoRotate ? edge : tile->GetRotatedDirection(edge);
    // From here the direction is the board's, not the tile's own. With currentRotation TopRight,
    // one step, own edge Top points to TopRight, and the neighbour there is asked for its
    // BottomLeft side (7 - 3 = 4).
    const auto neighbour = geometry_.NeighbourIndex(index, pointing);
    if (!neighbour) return false;
    const HexInfo* other = TileAt(*neighbour);
    if (!other) return false;
    return LineEndsJoin(own, other->ColorFor(pointing));
}

bool BoardRules::IsCellSolved(int index) const {
    // A place past the end of the list is unsolved, unlike a hole, so a list shorter than the
    // board never passes IsSolved.
    if (index < 0 || static_cast<size_t>(index) >= cells_.size()) return false;
    const auto& cell = cells_[static_cast<size_t>(index)];
    if (!cell || cell->educationFake || !cell->hexInfo) return true;
    if (!cell->hexInfo->lineColors) return true;
    for (const auto& [edge, colour] : *cell->hexInfo->lineColors) {
        (void)colour;
        if (!EdgeJoins(index, edge)) return false;
    }
    return true;
}

bool BoardRules::IsSolved() const {
    for (int i = 0; i < geometry_.CellCount(); ++i) {
        if (!IsCellSolved(i)) return false;
    }
    return true;
}

int BoardRules::UnjoinedEnds() const {
    int unjoined = 0;
    for (int i = 0; i < geometry_.CellCount(); ++i) {
        // The conditional yields a temporary copy of the cell, kept alive by the reference. Places
        // missing from a short list are skipped, so 0 here proves the board solved only when the
        // list covers it.
        const auto& cell = static_cast<size_t>(i) < cells_.size() ? cells_[static_cast<size_t>(i)] : std::nullopt;
        if (!cell || cell->educationFake || !cell->hexInfo || !cell->hexInfo->lineColors) continue;
        for (const auto& [edge, colour] : *cell->hexInfo->lineColors) {
            (void)colour;
            unjoined += EdgeJoins(i, edge) ? 0 : 1;
        }
    }
    return unjoined;
}
