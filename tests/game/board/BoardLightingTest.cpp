// Line lighting on the board: the looks of joined and unjoined ends, the cross-fade, and what does not fade.
#include "tests/game/board/BoardTestScene.h"

#include <optional>

namespace boardtest {
namespace {

using LightingTest = BoardTest;

// Checks which sprite and lit state a line end shows against whatever it faces, and how it gets
// from one look to another. Each row of the table puts a tile in the middle socket and something
// above it, and names the look expected on both sides of their shared edge. The later tests use
// the same facing pairs to follow the cross-fade, the relighting after a move or a turn, and the
// number of pieces updated. The lit state is set when a fade starts but the line's own sprite
// changes at its end, so sprite checks come after an Advance.
struct Case {
    const char* what;
    std::optional<CellInfo> middle; // socket 3, its end on Top pointing at socket 4
    std::optional<CellInfo> above;  // socket 4
    const char* middleLook;
    bool middleLit;
    const char* aboveLook; // of socket 4's Bottom end; empty when it has none
    bool aboveLit;
};

// Takes its cell by value, so the tile passed in stays an ordinary one for the other rows.
CellInfo Fake(CellInfo cell) {
    cell.educationFake = true;
    return cell;
}

TEST_F(LightingTest, EachPairOfFacingEndsShowsItsLook) {
    const CellInfo redUp = Tile({{D::Top, C::Red}}), redDown = Tile({{D::Bottom, C::Red}});
    const CellInfo clearUp = Tile({{D::Top, C::Transparent}}), clearDown = Tile({{D::Bottom, C::Transparent}});
    // A transparent end takes on the colour it meets and lights with it, but two transparent ends
    // have no colour to take and stay plain. An end lights only if the tile across has an end on
    // the shared edge, after turns are counted: TopLeft turned one step clockwise faces Top.
    const Case cases[] = {
        {"red meets red", redUp, redDown, "RedLight", true, "RedLight", true},
        {"red meets blue", redUp, Tile({{D::Bottom, C::Blue}}), "Red", false, "Blue", false},
        {"transparent meets green", clearUp, Tile({{D::Bottom, C::Green}}), "TransparentGreen", true, "GreenLight",
         true},
        {"transparent meets transparent", clearUp, clearDown, "Transparent", false, "Transparent", false},
        {"red meets a side without an end", redUp, Tile({{D::Top, C::Red}}), "Red", false, "", false},
        {"transparent meets a side without an end", clearUp, Tile({{D::TopLeft, C::Red}}), "Transparent", false, "",
         false},
        {"red meets an empty place", redUp, Empty(), "Red", false, "", false},
        {"red meets a hole", redUp, std::nullopt, "Red", false, "", false},
        {"an educationFake tile never lights, its neighbour does", Fake(redUp), redDown, "Red", false, "RedLight",
         true},
        {"a tile turned onto its neighbour", Tile({{D::TopLeft, C::Red}}, R::RotateAndMove, D::TopRight), redDown,
         "RedLight", true, "RedLight", true},
        {"a tile that never turns ignores a stray turn", Tile({{D::Top, C::Red}}, R::NoRotate, D::Top), redDown,
         "RedLight", true, "RedLight", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellList cells(7, Empty());
        cells[3] = c.middle;
        cells[4] = c.above;
        Show(Level(2, cells));
        // Lets the fades finish; until then the line image still carries its plain sprite.
        app.Advance(0.4);
        // Images and states are indexed by the tile's own edge, before any turn. For the turned
        // tile that is TopLeft, although the end points at Top. Each middle tile has a single end,
        // so the first entry is the one wanted.
        const D middleEdge = c.middle->hexInfo->lineColors->begin()->first;
        EXPECT_EQ(LineSprite(3, middleEdge), c.middleLook);
        EXPECT_EQ(Lit(3, middleEdge), c.middleLit);
        // The educationFake tile is left out of this comparison; for it just the look and the lit
        // state are checked.
        if (!c.middle->educationFake) {
            EXPECT_EQ(Piece(3).CheckCrystallHighlighted(middleEdge), c.middleLit) << "lit is what counts as joined";
        }
        // An empty name marks rows where socket 4 has no Bottom end, or no tile at all, so there
        // is no line to look at.
        if (*c.aboveLook) {
            EXPECT_EQ(LineSprite(4, D::Bottom), c.aboveLook);
            EXPECT_EQ(Lit(4, D::Bottom), c.aboveLit);
        }
    }
}

TEST_F(LightingTest, AnEndTopOfTheBoardFacesTheEdgeAndStaysPlain) {
    CellList cells(7, Empty());
    // Place 4 is the top of the middle column, so nothing lies across this edge.
    cells[4] = Tile({{D::Top, C::Red}});
    Show(Level(2, cells));
    app.Advance(0.4);
    EXPECT_EQ(LineSprite(4, D::Top), "Red");
    EXPECT_FALSE(Board().CheckForFinish()) << "an end on the outer edge never joins";
}

TEST_F(LightingTest, ALitEndCrossFadesThroughItsOverlay) {
    CellList cells(7, Empty());
    cells[3] = Tile({{D::Top, C::Red}});
    cells[4] = Tile({{D::Bottom, C::Red}});
    Show(Level(2, cells));
    engine::Image& line = *Piece(3).lineImages[static_cast<size_t>(D::Top)];
    engine::Image& fake = *Piece(3).fakeImages[static_cast<size_t>(D::Top)];
    EXPECT_EQ(fake.GetNode().Name(), "FakeTop");
    // One frame has run since the board was shown. The overlay already carries the lit sprite
    // while the line below keeps the plain one.
    EXPECT_TRUE(Lit(3, D::Top)) << "the state is set when the fade starts";
    EXPECT_TRUE(fake.GetNode().ActiveSelf());
    EXPECT_EQ(fake.sprite, "RedLight");
    EXPECT_EQ(line.sprite, "Red");
    app.Advance(0.15);
    EXPECT_GT(line.color.a, 0.1f);
    EXPECT_LT(line.color.a, 0.9f);
    // One fades out as the other fades in, so their alphas add up to about 1; the tolerance is
    // wide because the two need not match exactly in mid-fade.
    EXPECT_NEAR(line.color.a + fake.color.a, 1.0f, 0.35f);
    app.Advance(0.2);
    // At the end the line takes over the lit sprite at full alpha and the overlay is switched off,
    // ready for the next fade.
    EXPECT_EQ(line.sprite, "RedLight");
    EXPECT_FLOAT_EQ(line.color.a, 1);
    EXPECT_FALSE(fake.GetNode().ActiveSelf());
}

TEST_F(LightingTest, NothingFadesWhenNothingChangedExceptALitTransparentEnd) {
    CellList cells(7, Empty());
    cells[3] = Tile({{D::Top, C::Red}, {D::Bottom, C::Blue}});
    cells[4] = Tile({{D::Bottom, C::Red}});
    cells[2] = Tile({{D::Top, C::Blue}});
    Show(Level(2, cells));
    app.Advance(0.4);
    // The counts below mean something only if the fades from showing the board are over.
    ASSERT_EQ(app.Tweens().ActiveCount(), 0);
    Piece(3).UpdateHighLight();
    Piece(3).CheckNeighboursHighLight();
    EXPECT_EQ(app.Tweens().ActiveCount(), 0);

    CellList clear(7, Empty());
    clear[3] = Tile({{D::Top, C::Transparent}});
    clear[4] = Tile({{D::Bottom, C::Red}});
    Show(Level(2, clear));
    app.Advance(0.4);
    ASSERT_EQ(app.Tweens().ActiveCount(), 0);
    // The red end is lit and its look does not depend on its neighbour's colour, so updating it
    // again starts nothing.
    Piece(4).UpdateHighLight();
    EXPECT_EQ(app.Tweens().ActiveCount(), 0);
    // Being lit already is not enough to skip a transparent end: its sprite names the neighbour's
    // colour, which may have changed while it stayed lit, as from TransparentRed to
    // TransparentBlue in the next test.
    Piece(3).UpdateHighLight();
    EXPECT_EQ(app.Tweens().ActiveCount(), 2) << "a lit transparent end fades afresh to follow its neighbour";
}

TEST_F(LightingTest, MovingTilesRelightsTheirOldAndNewNeighbours) {
    CellList cells(7, Empty());
    // Two ends watch two neighbours: Top faces place 4 and TopRight faces place 6, so each drag
    // below disturbs one of them.
    cells[3] = Tile({{D::Top, C::Transparent}, {D::TopRight, C::Green}});
    cells[4] = Tile({{D::Bottom, C::Red}}, R::NoRotate);
    cells[0] = Tile({{D::Bottom, C::Blue}}, R::NoRotate);
    cells[6] = Tile({{D::BottomLeft, C::Green}}, R::NoRotate);
    Show(Level(2, cells));
    app.Advance(0.4);
    ASSERT_EQ(LineSprite(3, D::Top), "TransparentRed");
    ASSERT_EQ(LineSprite(3, D::TopRight), "GreenLight");

    // The blue tile takes the red one's place above the transparent end.
    pointer.DragFromTo(At(0), At(4), 6);
    app.Advance(0.4);
    EXPECT_EQ(LineSprite(3, D::Top), "TransparentBlue") << "re-lit by the new colour";
    EXPECT_EQ(LineSprite(4, D::Bottom), "BlueLight");
    // The swap sent red to place 0, whose Bottom edge is on the outside, so it loses its light.
    EXPECT_EQ(LineSprite(0, D::Bottom), "Red") << "the red tile, now at the board's edge";

    // The green tile leaves: the end that joined it fades back to plain.
    pointer.DragFromTo(At(6), At(5), 6);
    app.Advance(0.4);
    EXPECT_EQ(LineSprite(3, D::TopRight), "Green");
    EXPECT_FALSE(Lit(3, D::TopRight));
}

TEST_F(LightingTest, ATurnRelightsThePieceAndItsNeighboursOnly) {
    CellList cells(7, Empty());
    for (int i = 0; i < 7; ++i) cells[static_cast<size_t>(i)] = Tile({{D::Top, C::Red}});
    Show(Level(2, cells));
    app.Advance(0.4);
    // Showing the board has already run updates, so the count starts again just before the tap.
    Board().updateHighLightCalls = 0;
    pointer.Tap(At(3));
    app.Advance(0.5);
    EXPECT_EQ(Board().updateHighLightCalls, 7) << "the middle piece and its six neighbours";
    Board().updateHighLightCalls = 0;
    // On seven places the middle turn reaches every piece, just as relighting the whole board
    // would. The corner tells the two apart: place 0 touches 1, 2 and 3, which makes four with
    // itself.
    pointer.Tap(At(0));
    app.Advance(0.5);
    EXPECT_EQ(Board().updateHighLightCalls, 4) << "a corner piece has three neighbours";
}

} // namespace
} // namespace boardtest
