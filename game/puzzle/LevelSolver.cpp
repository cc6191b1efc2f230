// LevelSolver: taps first (a turn travels with its tile), then drags that put one place right each.
#include "game/puzzle/LevelSolver.h"

#include <array>
#include <utility>

#include "game/puzzle/BoardState.h"

namespace {

using Look = std::array<LineColorType, 6>;

// The colours a tile shows on the six board sides, clockwise from Top.
Look LookOf(const HexInfo& tile) {
    Look look{};
    for (std::size_t i = 0; i < look.size(); ++i) look[i] = tile.GetColor(HexInfo::RealValues()[i]);
    return look;
}

std::string Place(std::size_t index) { return "place " + std::to_string(index); }

} // namespace

// Compares looks, not turn values: the loop tests before it turns, so a tile that already looks
// unturned gives 0 and the largest answer is 5. With colours alternating red, blue round the six
// sides, one turn swaps them and the next restores them, so no such tile needs more than one tap.
int LevelSolver::TapsToUnturned(const HexInfo& tile) {
    if (tile.rotationType == RotationType::NoRotate) return 0;
    HexInfo unturned = tile;
    unturned.currentRotation = LineDirectionType::Top;
    const Look wanted = LookOf(unturned);
    HexInfo turning = tile;
    for (int taps = 0; taps < 6; ++taps) {
        if (LookOf(turning) == wanted) return taps;
        turning.RotateNext();
    }
    return 0; // not reached: six taps always come back round
}

bool LevelSolver::SameContent(const CellInfo& a, const CellInfo& b) {
    // An empty place matches only another empty place, and educationFake is not compared for them.
    if (!a.hexInfo || !b.hexInfo) return !a.hexInfo && !b.hexInfo;
    return a.educationFake == b.educationFake && a.hexInfo->IsMatch(*b.hexInfo);
}

SolverResult LevelSolver::Solve(const LevelInfo& level) {
    SolverResult result;
    result.finalCells = level.startCellsInfo;
    const CellList& solution = level.solutionCellsInfo;
    const BoardState* progress = nullptr; // once there is a board to play on
    // Before the board exists finalCells stays the start layout; afterwards it is taken from the
    // board, so it agrees with the steps recorded so far.
    auto fail = [&result, &progress](std::string why) {
        result.problem = std::move(why);
        if (progress) result.finalCells = progress->Cells();
        return result;
    };

    if (level.side < 1) return fail("side " + std::to_string(level.side) + " is no board");
    const auto count = static_cast<std::size_t>(BoardGeometry::CellCount(level.side));
    if (level.startCellsInfo.size() != count || solution.size() != count) {
        return fail("a board of side " + std::to_string(level.side) + " has " + std::to_string(count) +
                    " places, the layouts have " + std::to_string(level.startCellsInfo.size()) + " and " +
                    std::to_string(solution.size()));
    }
    BoardState board(level);
    progress = &board;
    // Read after every move as the current layout, so this must stay a view of the board and not a
    // snapshot.
    const CellList& cells = board.Cells();
    for (std::size_t i = 0; i < count; ++i) {
        // Once holes agree, a filled cells[i] guarantees a filled solution[i], which misplaced
        // relies on when it dereferences both.
        if (cells[i].has_value() != solution[i].has_value()) return fail(Place(i) + " is a hole in only one layout");
    }
    // Counted before the first move, because it describes the start.
    result.distance.unjoinedEnds = board.UnjoinedEnds();
    auto play = [&](const BoardMove& move) {
        const bool legal = board.Apply(move);
        if (legal) result.steps.push_back(move);
        return legal;
    };

    for (std::size_t i = 0; i < count; ++i) {
        const HexInfo* tile = board.TileAt(static_cast<int>(i));
        if (!tile) continue;
        const int taps = TapsToUnturned(*tile);
        if (taps == 0) continue;
        ++result.distance.tilesToTurn;
        result.distance.taps += taps;
        for (int t = 0; t < taps; ++t) {
            if (!play(BoardMove::Turn(static_cast<int>(i))))
                return fail("the frozen tile at " + Place(i) + " is turned");
        }
    }

    // Evaluated afresh on each call, so a place put right by a drag drops out of the later loops
    // without any bookkeeping.
    auto misplaced = [&](std::size_t i) { return cells[i] && !SameContent(*cells[i], *solution[i]); };
    for (std::size_t i = 0; i < count; ++i) {
        if (!misplaced(i)) continue;
        if (!board.CanDropOn(static_cast<int>(i))) {
            return fail("the tile at " + Place(i) + " cannot move and does not belong there");
        }
        // A misplaced empty place is not counted: one tile standing next to its empty target makes
        // two misplaced places but one tile out of place.
        if (cells[i]->hexInfo) ++result.distance.tilesOutOfPlace;
    }
    auto swap = [&](std::size_t i, std::size_t j) {
        // Only a tile can be dragged; an empty place is only ever dropped on.
        const bool dragI = cells[i]->hexInfo.has_value();
        // At least one side holds a tile: callers pass a j whose content belongs at i, and if both
        // were empty i would not be misplaced.
        const auto from = static_cast<int>(dragI ? i : j);
        const auto onto = static_cast<int>(dragI ? j : i);
        if (!play(BoardMove::Swap(from, onto))) return false;
        ++result.distance.swaps;
        return true;
    };
    auto refused = [&](std::size_t i, std::size_t j) {
        return fail("the board refuses the drag between " + Place(i) + " and " + Place(j));
    };

    // Two tiles standing in each other's places are put right by one drag.
    for (std::size_t i = 0; i < count; ++i) {
        if (!misplaced(i)) continue;
        for (std::size_t j = i + 1; j < count; ++j) {
            // Pairs go first because the later loop takes the first match and could split them.
            // Start B A A C with solution A C B A takes two drags this way, but three by the later
            // loop alone.
            if (misplaced(j) && SameContent(*cells[i], *solution[j]) && SameContent(*cells[j], *solution[i])) {
                if (!swap(i, j)) return refused(i, j);
                break;
            }
        }
    }
    // Every other drag brings the right tile to one place; the places before it are done.
    for (std::size_t i = 0; i < count; ++i) {
        if (!misplaced(i)) continue;
        // A matching tile that is already in its right place is passed over, so no drag undoes a
        // finished place.
        std::size_t j = i + 1;
        while (j < count && !(misplaced(j) && SameContent(*cells[j], *solution[i]))) ++j;
        if (j == count) return fail("nothing on the board belongs at " + Place(i));
        if (!swap(i, j)) return refused(i, j);
    }

    result.finalCells = cells;
    // Every place matches the solution by now, so an unsolved board is blamed on that layout and
    // not on the plan.
    if (!board.IsSolved()) return fail("the solution layout is not solved");
    return result;
}
