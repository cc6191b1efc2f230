// The finish and the board's own state: level play hears of a solve once per play, and
// every socket and piece talks to the board that built it, under the name of its place.
#include "tests/game/board/BoardTestScene.h"

#include <string>

namespace boardtest {
namespace {

using FinishTest = BoardTest;

// Place 2 is (1,0), place 3 (1,1) above it. The red end of place 2 points TopLeft, one
// tap short of joining place 3's; place 0 holds a blank tile that can be dragged.
LevelInfo OneTapFromSolved() {
    CellList cells(7, Empty());
    cells[0] = Tile({}, R::NoRotate);
    cells[2] = Tile({{D::Top, C::Red}}, R::RotateAndMove, D::TopLeft);
    cells[3] = Tile({{D::Bottom, C::Red}}, R::NoRotate);
    return Level(2, cells);
}

// Picks up the tile at `home` and holds it over its own socket, ready to drop it there.
void PickUp(engine::testing::PointerDriver& pointer, engine::testing::HeadlessApp& app, engine::Vec2 home) {
    pointer.Press(home);
    app.Frame();
    pointer.MoveTo(home + engine::Vec2{60, 0});
    app.Frame();
    pointer.MoveTo(home);
    app.Frame();
}

TEST_F(FinishTest, ADropAndATurnEndingInTheSameFrameFinishOnce) {
    Show(OneTapFromSolved());
    pointer.Tap(At(2));
    EXPECT_TRUE(Board().CheckForFinish()) << "the state turns at once, the drawing follows";
    PickUp(pointer, app, At(0));
    ASSERT_TRUE(Board().isDragging);
    // The frame in which the turn's lighting and check run...
    ASSERT_TRUE(app.RunUntil([&] { return !view.finishTimes.empty(); }, 1.0));
    const double turnEnd = Now();
    // ...and a drop back onto its own socket, which checks too, before the next one.
    pointer.Release(At(0));
    EXPECT_FALSE(Board().isDragging);
    app.Advance(1.0);
    ASSERT_EQ(view.finishTimes.size(), 1u);
    EXPECT_DOUBLE_EQ(view.finishTimes[0], turnEnd);
}

TEST_F(FinishTest, ADropWhileTheSolvingTurnIsUnderWayFinishesAtTheDropOnly) {
    Show(OneTapFromSolved());
    const double tap = Now();
    pointer.Tap(At(2));
    PickUp(pointer, app, At(0));
    pointer.Release(At(0));
    ASSERT_EQ(view.finishTimes.size(), 1u);
    EXPECT_LT(view.finishTimes[0] - tap, BoardHex::RotationFinishDelay);
    app.Advance(1.0);
    EXPECT_EQ(view.finishTimes.size(), 1u) << "the turn's own check comes later and stays quiet";
}

TEST_F(FinishTest, OncePerPlayEvenWhenTheBoardIsSolvedAgain) {
    Show(OneTapFromSolved());
    pointer.Tap(At(2));
    app.Advance(0.5);
    ASSERT_EQ(view.finishTimes.size(), 1u);
    // Undone and done again by two drags of the other red tile.
    pointer.DragFromTo(At(3), At(4), 4);
    EXPECT_FALSE(Board().CheckForFinish());
    pointer.DragFromTo(At(4), At(3), 4);
    EXPECT_TRUE(Board().CheckForFinish());
    app.Advance(0.5);
    EXPECT_EQ(view.finishTimes.size(), 1u);

    Show(OneTapFromSolved()); // the next play
    pointer.Tap(At(2));
    app.Advance(0.5);
    EXPECT_EQ(view.finishTimes.size(), 2u);
}

TEST_F(FinishTest, SocketsAndPiecesAreNamedAfterTheirPlaces) {
    Show(OneTapFromSolved());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Cell(i).GetNode().Name(), "Cell " + std::to_string(i));
        EXPECT_EQ(Piece(i).GetNode().Name(), "Hex " + std::to_string(i));
    }
    BoardHex* moved = &Piece(3);
    pointer.DragFromTo(At(3), At(6), 4);
    EXPECT_EQ(&Piece(6), moved);
    EXPECT_EQ(moved->GetNode().Name(), "Hex 6");
    EXPECT_EQ(Piece(3).GetNode().Name(), "Hex 3") << "the empty place that came back";
}

TEST_F(FinishTest, TheBoardLightsEachPieceOnceWhenItIsBuilt) {
    CellList cells(7, Tile({{D::Top, C::Transparent}, {D::Bottom, C::Red}}));
    cells[1] = std::nullopt;
    Board().updateHighLightCalls = 0;
    Show(Level(2, cells));
    EXPECT_EQ(Board().updateHighLightCalls, 7) << "one update per socket, holes included";
    app.Advance(0.5);
    EXPECT_TRUE(Lit(2, D::Top)) << "a transparent end lit by the red one above it";
    EXPECT_EQ(LineSprite(2, D::Top), "TransparentRed");
}

TEST_F(FinishTest, EveryPieceTalksToTheBoardThatBuiltIt) {
    Show(OneTapFromSolved());
    // A second screen over the first, with a board of its own: the pointer reaches it.
    LevelScreen& other = BuildLevelScreen(app.GetScene(), "");
    app.Frame();
    ASSERT_TRUE(other.Show(OneTapFromSolved()));
    app.Frame();
    pointer.Tap(engine::testing::PointerDriver::CentreOf(other.board->GetBoardCell(2).GetNode()));
    app.Advance(0.5);
    EXPECT_TRUE(other.board->CheckForFinish());
    EXPECT_FALSE(Board().CheckForFinish()) << "the first board's state is untouched";
    EXPECT_EQ(other.board->GetBoardCell(2).boardHex->board, other.board);
    EXPECT_EQ(view.finishTimes.size(), 1u) << "both boards report to the scene's level play";
}

} // namespace
} // namespace boardtest
