// BoardGeometry and BoardState: column heights, board order, the neighbour table, socket layout, the solved check.
#include <gtest/gtest.h>

#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/BoardState.h"

using D = LineDirectionType;
using C = LineColorType;

// Sides 1, 2, 3 and 5 pin down the shape: 2 * side - 1 columns, growing by one socket at a time
// from side to 2 * side - 1 in the middle and shrinking back the same way. Indices run column by
// column from the left, bottom to top within a column. The BoardState tests name places by these
// numbers and depend on that order.
TEST(BoardGeometry, ColumnsAndBoardOrder) {
    struct Case {
        int side;
        std::vector<int> heights;
        int cells;
    };
    for (const Case& c : {Case{1, {1}, 1}, Case{2, {2, 3, 2}, 7}, Case{3, {3, 4, 5, 4, 3}, 19},
                          Case{5, {5, 6, 7, 8, 9, 8, 7, 6, 5}, 61}}) {
        SCOPED_TRACE(c.side);
        const BoardGeometry g(c.side);
        // A wrong width has to stop the test here, since the loop below uses col to index heights
        // and could run past its end.
        ASSERT_EQ(g.Width(), static_cast<int>(c.heights.size()));
        for (int col = 0; col < g.Width(); ++col) EXPECT_EQ(g.ColumnHeight(col), c.heights[static_cast<size_t>(col)]);
        EXPECT_EQ(g.CellCount(), c.cells);
        // Place and Index must undo each other, so no two indices can share a socket.
        for (int i = 0; i < g.CellCount(); ++i) EXPECT_EQ(g.Index(g.Place(i)), i);
    }
    const BoardGeometry two(2);
    // With heights 2, 3, 2 the middle column starts at index 2 and the last at 2 + 3 = 5, so row 1
    // of the last is 6. Row 2 does not exist in a column of two. Index answers nullopt for a place
    // off the board, while Place throws for an index off it.
    EXPECT_EQ(two.Index({1, 0}), 2);
    EXPECT_EQ(two.Index({2, 1}), 6);
    EXPECT_EQ(two.Index({2, 2}), std::nullopt);
    EXPECT_EQ(two.Index({-1, 0}), std::nullopt);
    EXPECT_THROW(two.Place(7), std::out_of_range);
    EXPECT_THROW(BoardGeometry(0), std::invalid_argument);
}

TEST(BoardGeometry, NeighbourTable) {
    using P = std::optional<BoardPlace>;
    struct Case {
        int side;
        BoardPlace at;
        D direction;
        P expected;
    };
    const P none = std::nullopt;
    // Rows count from the bottom of their own column, so a sideways step can change the row.
    // Towards the middle, the lower neighbour keeps the row and the upper one adds one: (0,0)
    // meets (1,0) and (1,1). Away from the middle, the upper neighbour keeps the row and the lower
    // one loses one: (2,0) has (1,0) at TopLeft and nothing at BottomLeft, where the row would be
    // -1.
    const Case cases[] = {
        // side 1: nothing around the only socket
        {1, {0, 0}, D::Top, none},
        {1, {0, 0}, D::Bottom, none},
        {1, {0, 0}, D::TopLeft, none},
        {1, {0, 0}, D::BottomLeft, none},
        {1, {0, 0}, D::TopRight, none},
        {1, {0, 0}, D::BottomRight, none},
        // side 3, the middle column
        {3, {2, 0}, D::TopLeft, BoardPlace{1, 0}},
        {3, {2, 0}, D::BottomLeft, none},
        {3, {2, 0}, D::TopRight, BoardPlace{3, 0}},
        {3, {2, 0}, D::BottomRight, none},
        {3, {2, 0}, D::Top, BoardPlace{2, 1}},
        {3, {2, 0}, D::Bottom, none},
        // side 3, left and right halves
        {3, {0, 0}, D::TopRight, BoardPlace{1, 1}},
        {3, {0, 0}, D::BottomRight, BoardPlace{1, 0}},
        {3, {4, 2}, D::TopLeft, BoardPlace{3, 3}},
        {3, {4, 2}, D::BottomLeft, BoardPlace{3, 2}},
        {3, {4, 2}, D::Top, none},
        {3, {1, 3}, D::TopRight, BoardPlace{2, 4}},
        {3, {0, 0}, D::NoDirection, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " (" << c.at.column << "," << c.at.row << ") dir "
                                        << static_cast<int>(c.direction));
        EXPECT_EQ(BoardGeometry(c.side).Neighbour(c.at, c.direction), c.expected);
    }
    // Every neighbour relation is symmetric on every board.
    for (int side : {1, 2, 3, 5, 6}) {
        const BoardGeometry g(side);
        for (int i = 0; i < g.CellCount(); ++i) {
            for (D d : {D::TopLeft, D::Top, D::TopRight, D::BottomLeft, D::Bottom, D::BottomRight}) {
                // A direction that leaves the board gives no index and is skipped. Otherwise the
                // way back must lead to i: on side 3 TopRight of (0,0) is (1,1), whose BottomLeft
                // is (0,0) again.
                if (const auto n = g.NeighbourIndex(i, d)) {
                    EXPECT_EQ(g.NeighbourIndex(*n, Opposite(d)), i);
                }
            }
        }
    }
}

TEST(BoardGeometry, SocketLayoutFillsTheBackdropAndCentresColumns) {
    const BoardGeometry g(3);
    // Neighbouring columns overlap: their centres lie three quarters of a socket width apart, so
    // five columns span 1 + 4 * 0.75 = 4 widths and one socket gets 960 / 4 = 240. The second
    // argument is the height as a share of that width.
    const auto layout = g.SocketLayout(1000, 0.9f);
    EXPECT_FLOAT_EQ(layout.margin, 20);
    EXPECT_FLOAT_EQ(layout.width, 960.0f / 4.0f);
    EXPECT_FLOAT_EQ(layout.height, 0.9f * 240);
    const float left = -500;
    // SocketPosition gives a centre, so the first column sits half a width inside the margin, at
    // -360. Four steps of 180 bring the last centre to 360 and its right edge to 480.
    EXPECT_FLOAT_EQ(g.SocketPosition({0, 0}, left, layout).x, -500 + 20 + 120);
    const float rightEdge = g.SocketPosition({4, 0}, left, layout).x + layout.width / 2;
    EXPECT_FLOAT_EQ(rightEdge, 500 - 20) << "the last column ends at the margin";
    // Columns are centred on y = 0: bottom and top sockets are mirror images.
    for (int col = 0; col < g.Width(); ++col) {
        const float bottom = g.SocketPosition({col, 0}, left, layout).y;
        const float top = g.SocketPosition({col, g.ColumnHeight(col) - 1}, left, layout).y;
        EXPECT_NEAR(bottom, -top, 1e-3);
    }
}

TEST(BoardGeometry, SocketSizesAndPositionsForEachSide) {
    // A backdrop 1000 wide whose left edge is at -500: the margin is 20, and the
    // sockets share the 960 between the margins as 1.5 * side - 0.5 socket widths.
    struct Case {
        int side;
        float width;
        BoardPlace place;
        engine::Vec2 centre;
    };
    // Sockets in a column are one full height apart around y = 0: a column of three stands at -h,
    // 0 and h, a column of two at -h / 2 and h / 2.
    const float h2 = 960 / 2.5f * 0.866f, h5 = 960 / 7.0f * 0.866f;
    const Case cases[] = {
        {1, 960, {0, 0}, {0, 0}},
        {2, 384, {0, 0}, {-288, -h2 / 2}},
        {2, 384, {1, 0}, {0, -h2}},
        {2, 384, {1, 2}, {0, h2}},
        {2, 384, {2, 1}, {288, h2 / 2}},
        {5, 960 / 7.0f, {0, 0}, {-480 + 480 / 7.0f, -2 * h5}},
        {5, 960 / 7.0f, {4, 4}, {0, 0}},
        {5, 960 / 7.0f, {4, 8}, {0, 4 * h5}},
        {5, 960 / 7.0f, {8, 4}, {480 - 480 / 7.0f, 2 * h5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " (" << c.place.column << "," << c.place.row << ")");
        const BoardGeometry g(c.side);
        const auto layout = g.SocketLayout(1000, 0.866f);
        EXPECT_FLOAT_EQ(layout.width, c.width);
        EXPECT_FLOAT_EQ(layout.height, c.width * 0.866f);
        const engine::Vec2 at = g.SocketPosition(c.place, -500, layout);
        // Centres get a fixed tolerance because sums that cancel to 0, such as x of (4,4) on side
        // 5, can leave a rounding residue. EXPECT_FLOAT_EQ scales with the value and would accept
        // almost nothing around zero.
        EXPECT_NEAR(at.x, c.centre.x, 1e-3);
        EXPECT_NEAR(at.y, c.centre.y, 1e-3);
    }
}

namespace {

CellInfo Tile(std::initializer_list<LineColorMap::Entry> ends, RotationType type = RotationType::NoRotate,
              D rotation = D::NoDirection) {
    HexInfo hex;
    hex.rotationType = type;
    hex.currentRotation = rotation;
    hex.lineColors = LineColorMap(ends);
    return CellInfo{hex, false};
}

} // namespace

TEST(BoardState, SolvedCheckOnASideTwoBoard) {
    const BoardGeometry g(2);
    // Place 2 is (1,0) in the middle column; place 3 (1,1) is above it.
    CellList cells(7, CellInfo{});
    // Empty places count as solved, so the two ends that meet between places 2 and 3 decide the
    // whole board.
    cells[2] = Tile({{D::Top, C::Red}});
    cells[3] = Tile({{D::Bottom, C::Red}});
    EXPECT_TRUE(BoardState(g.Side(), cells).IsSolved());

    struct Case {
        const char* name;
        C below, above;
        bool solved;
    };
    for (const Case& c : {Case{"same colour", C::Red, C::Red, true}, Case{"other colour", C::Red, C::Blue, false},
                          Case{"transparent joins colour", C::Transparent, C::Green, true},
                          Case{"transparent against transparent", C::Transparent, C::Transparent, false}}) {
        SCOPED_TRACE(c.name);
        cells[2] = Tile({{D::Top, c.below}});
        cells[3] = Tile({{D::Bottom, c.above}});
        EXPECT_EQ(BoardState(g.Side(), cells).IsSolved(), c.solved);
    }

    // An end at the board's edge, into a hole or into an empty place never joins.
    cells[2] = Tile({{D::Bottom, C::Red}});
    cells[3] = CellInfo{};
    EXPECT_FALSE(BoardState(g.Side(), cells).IsCellSolved(2)) << "board edge";
    cells[2] = Tile({{D::Top, C::Red}});
    EXPECT_FALSE(BoardState(g.Side(), cells).IsCellSolved(2)) << "empty place";
    cells[3] = std::nullopt;
    EXPECT_FALSE(BoardState(g.Side(), cells).IsCellSolved(2)) << "hole";
    EXPECT_TRUE(BoardState(g.Side(), cells).IsCellSolved(3)) << "a hole counts as solved";
    // The one end counted is the red Top of place 2; the hole and the empty places add none.
    EXPECT_EQ(BoardState(g.Side(), cells).UnjoinedEnds(), 1);

    // An educationFake tile is solved whatever it shows, but its neighbour still needs it.
    cells[3] = Tile({{D::Top, C::Blue}});
    // The flag alone makes place 3 solved, as its blue end points up into empty place 4. Place 2
    // finds no end on the Bottom edge of place 3 and stays unsolved.
    cells[3]->educationFake = true;
    EXPECT_TRUE(BoardState(g.Side(), cells).IsCellSolved(3));
    EXPECT_FALSE(BoardState(g.Side(), cells).IsCellSolved(2));

    // A turned tile points its own edges elsewhere: turned one step, own TopLeft points Top.
    cells[3] = Tile({{D::Bottom, C::Red}});
    // A rotation of TopRight is one clockwise step from Top. It carries the TopLeft end round to
    // Top, where it meets the red Bottom end of place 3.
    cells[2] = Tile({{D::TopLeft, C::Red}}, RotationType::RotateAndMove, D::TopRight);
    EXPECT_TRUE(BoardState(g.Side(), cells).IsCellSolved(2));
    // With NoRotate the end stays at TopLeft and faces (0,0), which is empty.
    cells[2] = Tile({{D::TopLeft, C::Red}}, RotationType::NoRotate, D::TopRight);
    EXPECT_FALSE(BoardState(g.Side(), cells).IsCellSolved(2)) << "a tile that never turns ignores its stored turn";
}
