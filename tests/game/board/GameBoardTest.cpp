// GameBoard in a scene: socket layout and turn, the rotated-board resize, the saved state, the solved check, bad levels.
#include "tests/game/board/BoardTestScene.h"

#include <cmath>

#include "engine/ui/EventSystem.h"
#include "game/board/HexRaycastFilter.h"
#include "game/puzzle/JsonParser.h"

namespace boardtest {
namespace {

using GameBoardTest = BoardTest;

// Counter-clockwise from the x axis. The result jumps by 360 at the negative x axis, so compare
// two of these through AngleGap.
float Degrees(engine::Vec2 v) { return engine::RadToDeg(std::atan2(v.y, v.x)); }

// Angle difference folded into (-180, 180].
float AngleGap(float a, float b) {
    // fmod leaves a value strictly between -360 and 360, so one correction is enough: 350 and -20
    // differ by 370, which becomes 10, and a gap of -190 becomes 170.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

CellList Filled(int side) {
    // Tiles without line ends: every place is taken, yet no end can be left unjoined. Side 3 gives
    // 19 of them.
    CellList cells(static_cast<size_t>(BoardGeometry::CellCount(side)), Tile({}, R::NoRotate));
    return cells;
}

TEST_F(GameBoardTest, SocketsFillTheBackdropColumnByColumn) {
    Show(Level(3, Filled(3)));
    ASSERT_EQ(Board().cellsList.size(), 19u);
    const float width = Board().background->GetNode().Size().x;
    // Margins take 2% of the width on each side. Side 3 has five columns, and each one after the
    // first adds three quarters of a socket: 1 + 4 * 0.75 = 4 socket widths.
    const float socket = (width - 0.04f * width) / 4;
    for (int i = 0; i < 19; ++i) {
        const BoardCell& cell = Cell(i);
        EXPECT_EQ(cell.cellIndex, i);
        // The flat index and the column and row must lead to the same socket object.
        EXPECT_EQ(Board().GetCell(cell.cellColumn, cell.cellRow), &cell);
        EXPECT_NEAR(cell.GetNode().Size().x, socket, 1e-3);
        EXPECT_NEAR(cell.GetNode().Size().y, socket * 0.866f, 0.01f) << "the socket sprite's proportions";
        EXPECT_EQ(Piece(i).GetNode().Size(), cell.GetNode().Size());
    }
    // The outer columns touch the margins; the middle column is centred.
    EXPECT_NEAR(At(0).x - socket / 2, -width / 2 + 0.02f * width, 0.01f);
    EXPECT_NEAR(At(18).x + socket / 2, width / 2 - 0.02f * width, 0.01f);
    // Places 7 and 11 are the two ends of the middle column, so their midpoint must be the
    // container's centre.
    EXPECT_NEAR(At(7).y + At(11).y, 2 * Board().cellsContainer->WorldPosition().y, 0.01f);
    // A column or row off the board gives null, including a row that only longer columns have:
    // column 0 ends at row 2. A bad flat index throws instead.
    EXPECT_EQ(Board().GetCell(5, 0), nullptr);
    EXPECT_EQ(Board().GetCell(0, 3), nullptr);
    EXPECT_EQ(Board().GetCell(-1, 0), nullptr);
    EXPECT_THROW(Board().GetBoardCell(19), std::out_of_range);
    // Neighbours by the table: socket (2, 0) of side 3.
    EXPECT_EQ(Cell(7).Neighbour(D::TopLeft), Board().GetCell(1, 0));
    // Socket (2, 0) is the lowest of its column, so this side is the board's edge and has no
    // neighbour.
    EXPECT_EQ(Cell(7).Neighbour(D::BottomLeft), nullptr);
    EXPECT_EQ(Cell(7).Neighbour(D::Top), &Cell(8));
}

TEST_F(GameBoardTest, TouchesGoToTheHexagonTheyAreIn) {
    Show(Level(2, Filled(2)));
    // Socket 0's rectangle reaches into the next column; near its right corner, above
    // the slanted edge, the touch belongs to socket 3 (the next column's middle).
    const engine::Vec2 size = Cell(0).GetNode().Size();
    // At 0.4 of the height the slanted edge is 0.5 - 0.25 * 0.8 = 0.3 of the width from the
    // centre. The point at 0.45 is therefore outside the hexagon but still inside the rectangle.
    const engine::Vec2 nearCorner = At(0) + engine::Vec2{size.x * 0.45f, size.y * 0.4f};
    engine::Node* hit = engine::EventSystem::Get(app.GetScene()).Raycast(nearCorner);
    ASSERT_NE(hit, nullptr);
    // The node hit may be a child of the socket, such as its piece, so the socket is looked for up
    // the tree.
    EXPECT_EQ(hit->GetComponentInParent<BoardCell>(), &Cell(3));
    // Points are measured from the centre. On the axis the hexagon reaches 0.5; at a height of 0.4
    // it reaches about 0.27, so 0.45 is out; at 0.43 it reaches about 0.252, so 0.24 is in.
    EXPECT_TRUE(HexRaycastFilter::InsideHexagon({0.49f, 0}, {1, 0.866f}));
    EXPECT_FALSE(HexRaycastFilter::InsideHexagon({0.45f, 0.4f}, {1, 0.866f}));
    EXPECT_TRUE(HexRaycastFilter::InsideHexagon({0.24f, 0.43f}, {1, 0.866f}));
}

TEST_F(GameBoardTest, ABoardTurnedBy30DegreesStandsItsTilesOnTheirCorners) {
    CellList cells = Filled(3);
    cells[9] = Tile({{D::Top, C::Red}, {D::BottomRight, C::Blue}}); // (2, 2), the centre
    for (int rotation : {30, 60, -30, 90}) {
        SCOPED_TRACE(rotation);
        Show(Level(3, cells, rotation));
        // A hexagon looks the same after 60 degrees, so only odd multiples of 30 show. For -30 the
        // remainder is -30 in C++, still not zero, so it takes the turned branch as well.
        const float expectedBackdrop = rotation % 60 == 0 ? 0.0f : -30.0f;
        // Both angles are local to their parents, so the turn seen on screen is their sum.
        const float pieceAngle = Piece(9).GetNode().Rect().angle + Board().cellsContainer->Rect().angle;
        EXPECT_NEAR(AngleGap(pieceAngle, expectedBackdrop), 0, 1e-3) << "the backdrop's own turn on screen";
        // Each line still points at the neighbour in its direction.
        for (D edge : {D::Top, D::BottomRight}) {
            // The centre piece has a neighbour on every side, so Neighbour cannot be null here.
            // Comparing the line's up vector in world space with the way to that neighbour ties
            // the drawing to the neighbour table.
            const engine::Node& line = Piece(9).lineImages[static_cast<size_t>(edge)]->GetNode();
            const engine::Vec2 up = line.LocalToWorld().ApplyVector({0, 1});
            const engine::Vec2 toNeighbour =
                engine::testing::PointerDriver::CentreOf(Cell(9).Neighbour(edge)->GetNode()) - At(9);
            EXPECT_NEAR(AngleGap(Degrees(up), Degrees(toNeighbour)), 0, 1e-2) << EnumName(edge);
        }
        const float containerBackground = Board().cellsContainerBackground->Rect().angle +
                                          Board().cellsContainer->Rect().angle;
        // The container's background turns the opposite way to the pieces: 30 on screen where they
        // show -30.
        EXPECT_NEAR(AngleGap(containerBackground, -expectedBackdrop), 0, 1e-3);
    }
}

TEST_F(GameBoardTest, TheRotatedBoardShrinksOnceAndGrowsBackForAnUnturnedOne) {
    // Both sizes are taken before any level is shown, and every step is measured against them, not
    // against the step before.
    const float width = Board().background->GetNode().Size().x;
    const float glow = Board().cellsContainerBackground->Size().x;
    struct Step {
        int rotation;
        float factor;
    };
    // The order matters. Three turned boards in a row must stay at 0.9 and not shrink to 0.81 and
    // less, and 60 or 120 after a turned one must restore the full size.
    for (const Step& step : {Step{0, 1}, Step{30, 0.9f}, Step{90, 0.9f}, Step{-30, 0.9f}, Step{60, 1}, Step{0, 1},
                             Step{30, 0.9f}, Step{120, 1}}) {
        SCOPED_TRACE(step.rotation);
        Show(Level(3, Filled(3), step.rotation));
        EXPECT_NEAR(Board().background->GetNode().Size().x, width * step.factor, 1e-2);
        EXPECT_NEAR(Board().cellsContainerBackground->Size().x, glow * step.factor, 1e-2);
        // The side 3 formula again: 96% of the width over 4 socket widths. A backdrop of 1000
        // gives 240, or 216 once shrunk to 900.
        EXPECT_NEAR(Cell(0).GetNode().Size().x, width * step.factor * 0.96f / 4, 1e-2) << "sockets follow";
    }
    // The last step left the board at full size, so a turn of 30 would normally shrink it to 0.9.
    Board().sizeMultiplier = 0.5f;
    Show(Level(3, Filled(3), 30));
    EXPECT_NEAR(Board().background->GetNode().Size().x, width, 1e-2) << "no resize below a multiplier of 1";
}

TEST_F(GameBoardTest, TheSavedStateWithAHoleReadsBackToTheSameBoard) {
    CellList cells = Filled(2);
    // A hole has no cell at all, while Empty() is a cell without a tile. The save must keep the
    // two apart: null for the hole, an object whose hexInfo is null for the other.
    cells[0] = std::nullopt;
    cells[2] = Empty();
    // Bottom is given before Top on purpose: the save is expected to list the colours in that
    // order.
    cells[3] = Tile({{D::Bottom, C::Transparent}, {D::Top, C::Red}}, R::RotateAndMove, D::BottomLeft);
    cells[4] = Tile({{D::TopLeft, C::Purpur}}, R::RotateNoMove, D::Top, true);
    cells[5] = Tile({{D::Top, C::Black}}, R::NoRotate, D::NoDirection);
    cells[6]->educationFake = true;
    Show(Level(2, cells));
    const std::string saved = Board().GetSerializedGameState();
    EXPECT_EQ(saved.find(' '), std::string::npos) << "compact";
    // These 27 characters pin the hole's form and the order of the first keys.
    EXPECT_EQ(saved.substr(0, 27), "[null,{\"hexInfo\":{\"fixed\":f");
    EXPECT_NE(saved.find("{\"hexInfo\":null,\"educationFake\":false}"), std::string::npos);
    EXPECT_NE(saved.find("\"currentRotation\":\"NoDirection\""), std::string::npos);
    EXPECT_NE(saved.find("\"lineColors\":{\"Bottom\":\"Transparent\",\"Top\":\"Red\"}"), std::string::npos);

    const CellList read = JsonParser::ParseJson<CellList>(saved);
    EXPECT_EQ(read, cells);
    LevelInfo again = Level(2, read);
    Show(again);
    // Writing the board built from the read cells must give the same text, so saving and loading
    // again changes nothing.
    EXPECT_EQ(Board().GetSerializedGameState(), saved);
    EXPECT_FALSE(Cell(0).background->Enabled()) << "the hole stays a hole";
    // The place still has its piece object, only inactive, so code that walks all places can go on
    // using it.
    EXPECT_FALSE(Piece(0).GetNode().ActiveSelf());
}

TEST_F(GameBoardTest, EmptyPlacesHolesAndEducationFakeTilesCountAsSolved) {
    CellList cells(7, Empty());
    cells[0] = std::nullopt;
    // Both ends face places without a tile, which would leave a normal tile unjoined;
    // educationFake excuses them.
    cells[3] = Tile({{D::Top, C::Red}, {D::Bottom, C::Blue}});
    cells[3]->educationFake = true;
    Show(Level(2, cells));
    EXPECT_TRUE(Board().CheckForFinish());

    // A normal tile facing the fake one still needs a joining end on the fake's side.
    cells[4] = Tile({{D::Bottom, C::Green}});
    // The green Bottom end of 4 meets the fake's red Top end. The fake is excused, but 4 is judged
    // on its own ends and fails.
    Show(Level(2, cells));
    EXPECT_FALSE(Board().CheckForFinish());
    // Red now meets red. The fake's blue Bottom end still has no partner and still does not count.
    cells[4] = Tile({{D::Bottom, C::Red}});
    Show(Level(2, cells));
    EXPECT_TRUE(Board().CheckForFinish());
}

TEST_F(GameBoardTest, ALevelThatCannotBeBuiltIsLoggedAndLeavesAnEmptyBoard) {
    LevelInfo shortList = Level(2, CellList(5, Empty()));
    EXPECT_FALSE(screen->Show(shortList));
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Error, "lists 5 start cells for a board of 7"));
    EXPECT_TRUE(Board().cellsList.empty());

    // A side far too large for its list is refused before any socket is made.
    EXPECT_FALSE(screen->Show(Level(100000, CellList(3, Empty()))));
    // A board has 3 * side * (side - 1) + 1 places. For 100000 this is 29999700001, more than 32
    // bits hold, so the count must be worked out in a wider type.
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Error, "lists 3 start cells for a board of 29999700001"));

    // The formula would give 1 place for side 0, so the side itself has to be checked.
    EXPECT_FALSE(screen->Show(Level(0, {})));
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Error, "board side of 0"));

    EXPECT_FALSE(screen->Load("no_such_level"));
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Error, "Level no_such_level cannot be read"));
    // A frame must also run on the board left without sockets.
    app.Frame();
    // With no places there is nothing unsolved, so the check returns true; a caller cannot take
    // that as proof that a level was built.
    EXPECT_TRUE(Board().CheckForFinish());
}

TEST_F(GameBoardTest, ClearBoardDestroysTheSocketsAtOnceAndUnturnsTheContainer) {
    Show(Level(2, Filled(2), 30));
    engine::Node* container = Board().cellsContainer;
    const int children = container->ChildCount();
    EXPECT_EQ(children, 8) << "the backdrop and seven sockets";
    // No frame runs between this call and the counts below, so sockets merely queued for
    // destruction would still be counted.
    Board().ClearBoard();
    EXPECT_EQ(container->ChildCount(), 1);
    EXPECT_FLOAT_EQ(container->Rect().angle, 0);
    EXPECT_FLOAT_EQ(Board().cellsContainerBackground->Rect().angle, 0);
}

TEST_F(GameBoardTest, APhoneKeepsTheBoardAtFullScale) { EXPECT_FLOAT_EQ(Board().GetNode().Rect().scale.x, 1); }

class TabletBoardTest : public BoardTest {
protected:
    // Static because the result is passed to the base constructor, before this object's own part
    // exists. The screen size has to be known when the base builds the scene.
    static engine::testing::HeadlessApp::Options Tablet() {
        engine::testing::HeadlessApp::Options o;
        o.screenWidth = 1536;
        o.screenHeight = 2048;
        return o;
    }
    TabletBoardTest() : BoardTest(Tablet()) {}
};

TEST_F(TabletBoardTest, ATabletShrinksTheBoard) { EXPECT_FLOAT_EQ(Board().GetNode().Rect().scale.x, 0.85f); }

} // namespace
} // namespace boardtest
