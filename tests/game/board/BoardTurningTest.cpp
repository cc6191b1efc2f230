// Turning pieces with real pointer events: the tap and its lock, press-and-hold, tiles that only move, the last turn.
#include "tests/game/board/BoardTestScene.h"

namespace boardtest {
namespace {

// Side 2: socket 3 is the middle one, with socket 4 above it.
LevelInfo MiddleTile(R type, D rotation = D::Top, bool fixed = false) {
    // Side 2 has columns of 2, 3 and 2 sockets, so the list needs 7 entries and place 3 is row 1
    // of the middle column. The other places hold no tile, so nothing but this piece can answer a
    // touch with a turn.
    CellList cells(7, Empty());
    cells[3] = Tile({{D::Top, C::Red}}, type, rotation, fixed);
    return Level(2, cells);
}

// Follows one and the same line image, the one in the Top slot, whatever the piece's
// currentRotation is. A clockwise step lowers its angle by 60, so two turns from Top read -120.
float TopLineAngle(BoardHex& piece) { return piece.lineImages[static_cast<size_t>(D::Top)]->GetNode().Rect().angle; }

using TurningTest = BoardTest;

TEST_F(TurningTest, ATapTurnsOnceAndASecondTapWithinTheLockDoesNot) {
    Show(MiddleTile(R::RotateAndMove));
    pointer.Tap(At(3));
    EXPECT_EQ(TileAt(3).currentRotation, D::TopRight) << "the record turns at once";
    EXPECT_EQ(Sounds("HexDrag"), 1);
    EXPECT_EQ(view.firstTurnCalls, 1);
    EXPECT_EQ(view.highlightTimerResets, 1);

    // Still inside the 0.375 s lock of the first tap, so the record, the sound count and the
    // drawing's target must stay as they are.
    app.Advance(0.2);
    pointer.Tap(At(3));
    EXPECT_EQ(TileAt(3).currentRotation, D::TopRight) << "0.2 s after the first turn the piece is still locked";
    EXPECT_EQ(Sounds("HexDrag"), 1);
    EXPECT_EQ(view.firstTurnCalls, 2) << "a refused tap still counts as the player's move";

    // About 0.4 s have now passed since the first tap, which is beyond both the 0.25 s drawing and
    // the 0.375 s lock.
    app.Advance(0.2);
    EXPECT_FLOAT_EQ(TopLineAngle(Piece(3)), -60) << "the drawing has followed in 0.25 s";
    pointer.Tap(At(3));
    EXPECT_EQ(TileAt(3).currentRotation, D::BottomRight) << "the lock ends 0.375 s after a turn begins";
    app.Advance(0.5);
    EXPECT_FLOAT_EQ(TopLineAngle(Piece(3)), -120);
}

TEST_F(TurningTest, TilesThatOnlyTurnTurnAndTilesThatOnlyMoveDoNot) {
    Show(MiddleTile(R::RotateNoMove));
    pointer.Tap(At(3));
    EXPECT_EQ(TileAt(3).currentRotation, D::TopRight);

    Show(MiddleTile(R::NoRotate));
    // The tap in the first half played HexDrag too; without clearing, the count of 1 below would
    // include it.
    app.Audio().ClearCalls();
    pointer.Press(At(3));
    EXPECT_EQ(Sounds("HexDrag"), 1) << "pressing a tile that only moves plays the pick-up sound";
    // Long enough for two turns on a tile that rotates, at 0.5 s and 1.0 s.
    app.Advance(1.2);
    pointer.Release();
    EXPECT_EQ(TileAt(3).currentRotation, D::Top) << "neither the hold nor the tap turns it";
    EXPECT_EQ(Sounds("HexDrag"), 1);
}

TEST_F(TurningTest, HoldingTurnsEveryHalfSecondAndTheReleaseAddsNoTurn) {
    Show(MiddleTile(R::RotateAndMove));
    pointer.Press(At(3));
    // Just short of the first hold turn at 0.5 s.
    app.Advance(0.45);
    EXPECT_EQ(TileAt(3).currentRotation, D::Top);
    app.Advance(0.75); // 1.2 s held: turns at 0.5 s and 1.0 s
    EXPECT_EQ(TileAt(3).currentRotation, D::BottomRight);
    // The release comes at 1.2 s, while the turn made at 1.0 s still locks the piece, so it cannot
    // count as a tap and add a third turn.
    pointer.Release();
    app.Advance(1.0);
    EXPECT_EQ(TileAt(3).currentRotation, D::BottomRight) << "the second turn's lock lasts until 1.375 s";
    EXPECT_EQ(Sounds("HexDrag"), 2);
    EXPECT_FLOAT_EQ(TopLineAngle(Piece(3)), -120);
}

TEST_F(TurningTest, FixedTilesTakeNoTouchAtAll) {
    Show(MiddleTile(R::RotateAndMove, D::Top, true));
    pointer.Press(At(3));
    app.Advance(1.2);
    pointer.Release();
    EXPECT_EQ(TileAt(3).currentRotation, D::Top);
    EXPECT_TRUE(app.Audio().OneShots().empty());
    // Zero here differs from a refused tap on a locked piece, which does raise this count.
    EXPECT_EQ(view.firstTurnCalls, 0) << "the touch went to the socket beneath";
}

TEST_F(TurningTest, TheTurnThatSolvesTheBoardFinishesItWhenItsLightingIsDone) {
    CellList cells(7, Empty());
    // One clockwise step takes TopLeft to Top, so a single tap brings the red end to face the red
    // Bottom end of the tile in socket 4.
    cells[3] = Tile({{D::Top, C::Red}}, R::RotateAndMove, D::TopLeft);
    cells[4] = Tile({{D::Bottom, C::Red}}, R::NoRotate);
    Show(Level(2, cells));
    // The board must start unsolved, or a later finish would prove nothing about the turn.
    ASSERT_FALSE(Board().CheckForFinish());

    pointer.Tap(At(3));
    const double tapped = Now();
    app.Advance(0.2);
    EXPECT_TRUE(view.finishTimes.empty()) << "not while the tile is still turning";
    app.Advance(0.3);
    ASSERT_EQ(view.finishTimes.size(), 1u);
    // The finish can be noticed on a frame only, so the time may be off by one frame step. The
    // checks at 0.2 s and 0.5 s lie on either side of 0.225 s.
    EXPECT_NEAR(view.finishTimes[0] - tapped, 0.225, app.FrameStep() + 1e-6);
    EXPECT_TRUE(Lit(3, D::Top));
    EXPECT_TRUE(Lit(4, D::Bottom));
}

TEST_F(TurningTest, ATapInHintModeTakesTheHintAndDoesNotTurn) {
    Show(MiddleTile(R::RotateAndMove));
    view.hint = true;
    pointer.Tap(At(3));
    EXPECT_EQ(hints.taken, std::vector<bool>{false});
    EXPECT_EQ(hints.disabled, 1);
    EXPECT_EQ(TileAt(3).currentRotation, D::Top);
    // The tile was not fixed when shown, so this flag comes from the hint; the rotation was
    // already Top and stays there.
    EXPECT_TRUE(TileAt(3).fixed);
    EXPECT_EQ(view.firstTurnCalls, 1);
}

} // namespace
} // namespace boardtest
