// LevelSolver: how far a level's start is from its solution, worked out as the drags and taps that close the gap.
#pragma once

#include <string>
#include <vector>

#include "game/puzzle/BoardMove.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/LevelInfo.h"

struct LevelDistance {
    int tilesOutOfPlace = 0; // tiles standing where the solution has another tile
    int swaps = 0;           // drags of the plan
    int tilesToTurn = 0;     // turnable tiles that do not yet look unturned
    int taps = 0;            // clockwise taps of the plan
    int unjoinedEnds = 0;    // line ends of the start that do not join

    // Each drag and each tile to turn is one thing the player has to work out; the
    // taps themselves cost little. The difficulty curve is measured in this.
    int Effort() const { return swaps + tilesToTurn; }
};

struct SolverResult {
    // Each a legal move on the board as it stands after the ones before.
    std::vector<BoardMove> steps;
    LevelDistance distance;
    CellList finalCells; // the start with every step applied
    std::string problem; // why the plan does not reach the solution; empty when it does

    bool Reached() const { return problem.empty(); }
};

// A plan from the start to the solution layout made only of what the board allows:
// taps on turnable tiles that are not frozen, drags of tiles that may move onto places
// that accept them. Tiles that look alike are interchangeable, so the plan is short
// but not always the shortest. The game finishes on any solved board, so this is a
// bound on the work, not the only way.
class LevelSolver {
public:
    LevelSolver() = delete;

    static SolverResult Solve(const LevelInfo& level);

    // Clockwise taps that bring the tile to a turn in which it looks unturned (a tile
    // with a symmetric pattern may look so after fewer taps than a full circle); 0 for a
    // tile that never turns.
    static int TapsToUnturned(const HexInfo& tile);
    // Same tile on the same kind of record: both empty places, or tiles that match
    // with the same educationFake flag.
    static bool SameContent(const CellInfo& a, const CellInfo& b);
};
