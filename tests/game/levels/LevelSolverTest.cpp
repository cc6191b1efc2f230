// LevelSolver: plans on a side-2 board (centre 3, below it 2, above it 4) and the layouts it must refuse.
#include <gtest/gtest.h>

#include <utility>

#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/BoardState.h"
#include "game/puzzle/LevelSolver.h"

namespace {

using D = LineDirectionType;
using C = LineColorType;
using R = RotationType;
using Step = BoardMove;

// By default the tile is unturned and not frozen. An empty `ends` list still sets `lineColors`, to
// an empty map, so a blank tile has a map and is not the same as a tile without one.
CellInfo Tile(R type, std::initializer_list<LineColorMap::Entry> ends, D turn = D::Top, bool fixed = false) {
    HexInfo tile;
    tile.fixed = fixed;
    tile.rotationType = type;
    tile.currentRotation = turn;
    tile.lineColors = LineColorMap(ends);
    return CellInfo{tile, false};
}

// Side 2 with blank tiles everywhere and a red line from the centre (3) up to place 4.
LevelInfo RedLine(R centreType, R topType) {
    LevelInfo level;
    level.side = 2;
    // Side 2 has 7 places, the centre and the six around it.
    level.solutionCellsInfo.assign(7, Tile(R::NoRotate, {}));
    level.solutionCellsInfo[3] = Tile(centreType, {{D::Top, C::Red}});
    level.solutionCellsInfo[4] = Tile(topType, {{D::Bottom, C::Red}});
    // The start begins equal to the solution, so a case has only the faults it adds. A case that
    // changes the solution afterwards must bring the start along, or the two layouts hold
    // different tiles.
    level.startCellsInfo = level.solutionCellsInfo;
    return level;
}

// Returns a reference into the list, so writing to it edits the level. The place must hold a tile:
// neither a hole nor an empty place is checked for.
HexInfo& TileAt(CellList& cells, int place) { return *cells[static_cast<std::size_t>(place)]->hexInfo; }

TEST(LevelSolver, PlansReachTheSolution) {
    struct Case {
        const char* name;
        LevelInfo level;
        // In order: tiles out of place, swaps, tiles to turn, taps, unjoined ends. All of them
        // describe the start layout.
        LevelDistance expected;
        std::vector<Step> steps;
    };
    std::vector<Case> cases;
    {
        LevelInfo level = RedLine(R::NoRotate, R::NoRotate);
        // One swap brings both tiles home. Until then the red ends point away from each other,
        // Bottom at place 3 and Top at place 4, which gives the 2 unjoined ends.
        std::swap(level.startCellsInfo[3], level.startCellsInfo[4]);
        cases.push_back({"two tiles in each other's places", level, {2, 1, 0, 0, 2}, {{Step::Kind::Swap, 3, 4}}});
    }
    {
        // 2 -> 3 -> 4 -> 2 needs two drags.
        LevelInfo level = RedLine(R::NoRotate, R::NoRotate);
        level.solutionCellsInfo[2] = Tile(R::NoRotate, {{D::Top, C::Blue}});
        level.solutionCellsInfo[3] = Tile(R::NoRotate, {{D::Bottom, C::Blue}, {D::Top, C::Red}});
        level.startCellsInfo = level.solutionCellsInfo;
        auto& s = level.startCellsInfo;
        // With A, B, C belonging at 2, 3, 4, the two swaps leave B, C, A. The plan's swap of 2 and
        // 4 gives A, C, B, and its swap of 3 and 4 gives A, B, C. At the start B and C already
        // join in red, so only the two blue ends are unjoined.
        std::swap(s[2], s[3]);
        std::swap(s[3], s[4]);
        cases.push_back(
            {"three tiles in a ring", level, {3, 2, 0, 0, 2}, {{Step::Kind::Swap, 2, 4}, {Step::Kind::Swap, 3, 4}}});
    }
    {
        // Only a tile can be dragged, so the drag starts where the tile is.
        LevelInfo level = RedLine(R::NoRotate, R::NoRotate);
        level.solutionCellsInfo[2] = CellInfo{};
        level.startCellsInfo = level.solutionCellsInfo;
        // Only the tile counts as out of place, not the emptiness it changes places with, hence 1
        // and not 2.
        std::swap(level.startCellsInfo[2], level.startCellsInfo[4]);
        cases.push_back({"a tile to drop into an empty place", level, {1, 1, 0, 0, 2}, {{Step::Kind::Swap, 2, 4}}});
    }
    {
        LevelInfo level = RedLine(R::RotateNoMove, R::NoRotate);
        // Taps turn one way only: from one step past Top, five more of the six steps complete the
        // circle.
        TileAt(level.startCellsInfo, 3).currentRotation = D::TopRight;
        cases.push_back({"one step clockwise takes five taps back",
                         level,
                         {0, 0, 1, 5, 2},
                         std::vector<Step>(5, Step{Step::Kind::Turn, 3, -1})});
    }
    {
        // Red above and below: after three steps the tile looks unturned, after one it
        // is two taps from looking so.
        LevelInfo level = RedLine(R::RotateNoMove, R::NoRotate);
        level.solutionCellsInfo[2] = Tile(R::NoRotate, {{D::Top, C::Red}});
        level.solutionCellsInfo[3] = Tile(R::RotateNoMove, {{D::Top, C::Red}, {D::Bottom, C::Red}});
        level.startCellsInfo = level.solutionCellsInfo;
        // Half a circle maps this tile onto itself, so it needs 3 - 1 = 2 taps. Both its ends and
        // the two that should meet them are open, which makes 4.
        TileAt(level.startCellsInfo, 3).currentRotation = D::TopRight;
        cases.push_back(
            {"a symmetric tile", level, {0, 0, 1, 2, 4}, std::vector<Step>(2, Step{Step::Kind::Turn, 3, -1})});
    }
    {
        // The turn travels with the tile: taps first, then the drag. The blank tile it
        // changed places with is out of place as well.
        LevelInfo level = RedLine(R::RotateAndMove, R::NoRotate);
        std::swap(level.startCellsInfo[3], level.startCellsInfo[0]);
        // Bottom is three steps from Top, hence three taps. They name place 0, where the tile
        // still lies, because the drag to 3 comes last.
        TileAt(level.startCellsInfo, 0).currentRotation = D::Bottom;
        cases.push_back({"a tile to turn and move",
                         level,
                         {2, 1, 1, 3, 2},
                         {{Step::Kind::Turn, 0, -1},
                          {Step::Kind::Turn, 0, -1},
                          {Step::Kind::Turn, 0, -1},
                          {Step::Kind::Swap, 0, 3}}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolverResult result = LevelSolver::Solve(c.level);
        ASSERT_TRUE(result.Reached()) << result.problem;
        EXPECT_EQ(result.distance.tilesOutOfPlace, c.expected.tilesOutOfPlace);
        EXPECT_EQ(result.distance.swaps, c.expected.swaps);
        EXPECT_EQ(result.distance.tilesToTurn, c.expected.tilesToTurn);
        EXPECT_EQ(result.distance.taps, c.expected.taps);
        EXPECT_EQ(result.distance.unjoinedEnds, c.expected.unjoinedEnds);
        EXPECT_EQ(result.steps, c.steps);
        // Checked apart from the step list: the layout the plan ends on must itself count as
        // solved.
        EXPECT_TRUE(BoardState(2, result.finalCells).IsSolved());
        // The plan is made of moves the board takes, one after another.
        BoardState replay(c.level);
        for (const BoardMove& step : result.steps) EXPECT_TRUE(replay.Apply(step));
        // Ties the reported layout to the steps: replaying them from the start must give the same
        // cells.
        EXPECT_EQ(replay.Cells(), result.finalCells);
    }
}

TEST(LevelSolver, RefusesWhatTheBoardDoesNotAllow) {
    struct Case {
        const char* name;
        LevelInfo level;
        const char* problem;
    };
    // Each case breaks one rule and expects the exact text of the problem, so rewording a message
    // in the solver means changing it here too.
    std::vector<Case> cases;
    {
        LevelInfo level = RedLine(R::RotateNoMove, R::RotateNoMove);
        // Both tiles are now misplaced, yet the message names only place 3, the lower of the two.
        std::swap(level.startCellsInfo[3], level.startCellsInfo[4]);
        cases.push_back({"a turn-only tile in the wrong place", level,
                         "the tile at place 3 cannot move and does not belong there"});
    }
    {
        LevelInfo level = RedLine(R::NoRotate, R::NoRotate);
        // Frozen before the swap, so the flag travels with each tile and both are stuck in the
        // wrong place.
        TileAt(level.startCellsInfo, 3).fixed = TileAt(level.startCellsInfo, 4).fixed = true;
        std::swap(level.startCellsInfo[3], level.startCellsInfo[4]);
        cases.push_back(
            {"a frozen tile in the wrong place", level, "the tile at place 3 cannot move and does not belong there"});
    }
    {
        LevelInfo level = RedLine(R::RotateAndMove, R::NoRotate);
        // This type could normally be tapped back, and the tile is in its own place; being frozen
        // is what makes the turn final.
        TileAt(level.startCellsInfo, 3).fixed = true;
        TileAt(level.startCellsInfo, 3).currentRotation = D::Bottom;
        cases.push_back({"a frozen tile turned", level, "the frozen tile at place 3 is turned"});
    }
    {
        LevelInfo level = RedLine(R::NoRotate, R::NoRotate);
        // `reset` makes a hole, a place that does not exist, unlike `CellInfo{}`, which is a place
        // without a tile.
        level.startCellsInfo[0].reset();
        cases.push_back({"a hole in one layout only", level, "place 0 is a hole in only one layout"});
    }
    {
        LevelInfo level = RedLine(R::NoRotate, R::NoRotate);
        // The solution has five blank tiles and the start now only four, all at places that need
        // them, so none is left for place 0.
        level.startCellsInfo[0] = Tile(R::NoRotate, {{D::Top, C::Red}});
        cases.push_back({"a tile the solution does not have", level, "nothing on the board belongs at place 0"});
    }
    {
        LevelInfo level = RedLine(R::NoRotate, R::NoRotate);
        // Changed in both layouts, so nothing is out of place; the refusal comes from red meeting
        // blue between places 3 and 4.
        level.solutionCellsInfo[4] = level.startCellsInfo[4] = Tile(R::NoRotate, {{D::Bottom, C::Blue}});
        cases.push_back({"a solution whose lines do not join", level, "the solution layout is not solved"});
    }
    {
        LevelInfo level = RedLine(R::NoRotate, R::NoRotate);
        // The message gives the start's count first, then the solution's.
        level.startCellsInfo.pop_back();
        cases.push_back({"a start list too short", level, "a board of side 2 has 7 places, the layouts have 6 and 7"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LevelSolver::Solve(c.level).problem, c.problem);
    }
}

TEST(LevelSolver, TapsToUnturned) {
    struct Case {
        R type;
        // The list only refers to its elements. They live as long as `cases` because the array is
        // initialised in place; a `Case` copied somewhere longer-lived would be left with a
        // dangling list.
        std::initializer_list<LineColorMap::Entry> ends;
        D turn;
        int taps;
    };
    // Taps go clockwise, so TopLeft is one from Top and Bottom three. Two ends of one colour look
    // unturned at Bottom and need 0, while red and blue ends can be told apart and need 3.
    const Case cases[] = {
        {R::RotateNoMove, {{D::Top, C::Red}}, D::Top, 0},
        {R::RotateNoMove, {{D::Top, C::Red}}, D::NoDirection, 0},
        {R::RotateNoMove, {{D::Top, C::Red}}, D::TopLeft, 1},
        {R::RotateAndMove, {{D::Top, C::Red}}, D::Bottom, 3},
        {R::RotateAndMove, {{D::Top, C::Red}, {D::Bottom, C::Red}}, D::Bottom, 0},
        {R::RotateAndMove, {{D::Top, C::Red}, {D::Bottom, C::Blue}}, D::Bottom, 3},
        {R::RotateNoMove, {}, D::TopRight, 0},             // nothing to see turned
        {R::NoRotate, {{D::Top, C::Red}}, D::TopRight, 0}, // never turns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " at " << static_cast<int>(c.turn));
        EXPECT_EQ(LevelSolver::TapsToUnturned(*Tile(c.type, c.ends, c.turn).hexInfo), c.taps);
    }
}

} // namespace
