// BoardRules: the solved check on a layout in board order, without a scene.
#pragma once

#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/CellInfo.h"

// What the board's sockets and pieces decide, worked out on plain records: the
// level generator, the level validation and the hint code ask the same questions
// the pieces ask on screen, with the same join rule.
class BoardRules {
public:
    BoardRules(const BoardGeometry& geometry, const CellList& cells);

    // Whether the tile at `index` joins its neighbour on its own edge `edge`.
    bool EdgeJoins(int index, LineDirectionType edge) const;
    // Every line end of the tile at `index` joins; holes, empty places and
    // educationFake tiles count as solved.
    bool IsCellSolved(int index) const;
    bool IsSolved() const;
    // Line ends on the board that do not join (a measure of how far from solved).
    int UnjoinedEnds() const;

private:
    const HexInfo* TileAt(int index) const;

    const BoardGeometry& geometry_;
    const CellList& cells_;
};
