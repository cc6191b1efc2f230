// BoardState: which moves each kind of place allows, what a move does, and the lighting that follows the join rule.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/puzzle/BoardState.h"
#include "game/puzzle/PuzzlePrinters.h"

namespace {

using D = LineDirectionType;
using C = LineColorType;
using R = RotationType;

// The defaults give a tile that may both turn and move, so a case names only what restricts it.
CellInfo Tile(LineColorMap ends, R type = R::RotateAndMove, bool fixed = false, D rotation = D::Top) {
    HexInfo hex;
    hex.fixed = fixed;
    hex.rotationType = type;
    hex.currentRotation = rotation;
    hex.lineColors = ends;
    return CellInfo{hex, false};
}

// Side 2: place 2 is (1,0) in the middle column, place 3 (1,1) above it, 4 above that.
TEST(BoardState, EachKindOfPlaceAllowsItsMoves) {
    struct Case {
        const char* name;
        std::optional<CellInfo> cell;
        bool drag, dropOn, turn;
    };
    const Case cases[] = {
        {"move and turn", Tile({}, R::RotateAndMove), true, true, true},
        {"move only", Tile({}, R::NoRotate), true, true, false},
        {"turn only", Tile({}, R::RotateNoMove), false, false, true},
        {"frozen", Tile({}, R::RotateAndMove, true), false, false, false},
        {"frozen move only", Tile({}, R::NoRotate, true), false, false, false},
        {"empty place", CellInfo{}, false, true, false},
        {"hole", std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other six places hold free tiles, so place 3 alone decides whether a move is legal.
        CellList cells(7, Tile({}, R::RotateAndMove));
        cells[3] = c.cell;
        BoardState board(2, cells);
        EXPECT_EQ(board.CanDrag(3), c.drag);
        EXPECT_EQ(board.CanDropOn(3), c.dropOn);
        EXPECT_EQ(board.CanTurn(3), c.turn);
        // A swap needs a first place that can be dragged from and a second that can be dropped on,
        // so its direction matters. For the empty place, Swap(3, 4) is refused but Swap(4, 3) is
        // legal.
        EXPECT_EQ(board.IsLegal(BoardMove::Swap(3, 4)), c.drag);
        EXPECT_EQ(board.IsLegal(BoardMove::Swap(4, 3)), c.dropOn);
        EXPECT_EQ(board.IsLegal(BoardMove::Turn(3)), c.turn);
        // A refused move changes nothing.
        const CellList before = board.Cells();
        // Apply reports whether the move was made, and must agree with IsLegal.
        EXPECT_EQ(board.Apply(BoardMove::Turn(3)), c.turn);
        if (!c.turn) {
            EXPECT_EQ(board.Cells(), before);
        }
    }
    BoardState board(2, CellList(7, Tile({}, R::RotateAndMove)));
    // Side 2 has places 0 to 6, so 7 is the first index past the end. Apply must refuse such
    // indices by returning false.
    EXPECT_FALSE(board.Apply(BoardMove::Swap(0, 7))) << "off the board";
    EXPECT_FALSE(board.Apply(BoardMove::Turn(-1)));
}

TEST(BoardState, ASwapExchangesTheTwoRecordsAndATurnStepsClockwise) {
    CellList cells(7, CellInfo{});
    cells[2] = Tile({{D::Top, C::Red}}, R::RotateAndMove, false, D::TopRight);
    BoardState board(2, cells);
    ASSERT_TRUE(board.Apply(BoardMove::Swap(2, 5)));
    EXPECT_EQ(board.At(2)->hexInfo, std::nullopt) << "the empty place comes back";
    // TileAt gives a pointer that is dereferenced below, so a missing tile has to end the test
    // here.
    ASSERT_NE(board.TileAt(5), nullptr);
    EXPECT_EQ(board.TileAt(5)->currentRotation, D::TopRight) << "a tile keeps its turn when it moves";
    ASSERT_TRUE(board.Apply(BoardMove::Turn(5)));
    // Clockwise from TopRight comes BottomRight: the hexagons have edges at top and bottom but
    // none straight left or right.
    EXPECT_EQ(board.TileAt(5)->currentRotation, D::BottomRight);
    // A swap of a place with itself is legal and leaves the turn alone, so it does not act as a
    // turn.
    ASSERT_TRUE(board.Apply(BoardMove::Swap(5, 5))) << "dropped back on its own place";
    EXPECT_EQ(board.TileAt(5)->currentRotation, D::BottomRight);
}

TEST(BoardState, LightFollowsTheJoinRuleAndCarriesTheFacingColour) {
    struct Case {
        const char* name;
        C below, above;
        bool lit;
        C facing; // what the lower end sees
    };
    // The facing colour is reported even when the ends do not join: red against blue is unlit, yet
    // the lower end still sees blue.
    const Case cases[] = {
        {"same colour", C::Red, C::Red, true, C::Red},
        {"other colour", C::Red, C::Blue, false, C::Blue},
        {"transparent lit by a colour", C::Transparent, C::Green, true, C::Green},
        {"transparent against transparent", C::Transparent, C::Transparent, false, C::Transparent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellList cells(7, CellInfo{});
        cells[2] = Tile({{D::Top, c.below}});
        cells[3] = Tile({{D::Bottom, c.above}});
        const BoardState board(2, cells);
        EXPECT_EQ(board.Light(2, D::Top), (LineEndLight{c.lit, c.facing}));
        EXPECT_EQ(board.Light(3, D::Bottom).lit, c.lit);
        EXPECT_EQ(board.EdgeJoins(2, D::Top), c.lit);
        // These two ends are the only ones on the board, so it is solved exactly when they join.
        EXPECT_EQ(board.IsSolved(), c.lit);
    }
    CellList cells(7, CellInfo{});
    cells[2] = Tile({{D::Top, C::Red}});
    cells[3] = Tile({{D::Bottom, C::Red}});
    // The colours still match; only the flag differs from the lit red pair above. It works one
    // way: place 3 goes dark while place 2 keeps its light.
    cells[3]->educationFake = true;
    const BoardState board(2, cells);
    EXPECT_FALSE(board.Light(3, D::Bottom).lit) << "decoration never lights its own ends";
    EXPECT_TRUE(board.Light(2, D::Top).lit) << "but lights its neighbour";
    // Place 2 is the bottom of its column, so nothing faces this edge and the default light comes
    // back.
    EXPECT_EQ(board.Light(2, D::Bottom), LineEndLight{}) << "the board's edge";
}

TEST(BoardState, RefusesABoardItCannotHold) {
    EXPECT_THROW(BoardState(0, CellList{}), std::invalid_argument);
    // A side of 2 needs 7 entries, so 6 are too few. A short list throws out_of_range, a side
    // below 1 invalid_argument.
    EXPECT_THROW(BoardState(2, CellList(6, CellInfo{})), std::out_of_range);
    // This side would call for 3 * side * (side - 1) + 1 places, about 3.3 trillion, which is
    // beyond a 32-bit int. The short list has to be turned down before anything of that size is
    // built.
    EXPECT_THROW(BoardState(1 << 20, CellList(7, CellInfo{})), std::out_of_range) << "no huge table for a broken side";
    EXPECT_EQ(BoardState(2, CellList(9, CellInfo{})).CellCount(), 7) << "extra entries are left out";
}

} // namespace
