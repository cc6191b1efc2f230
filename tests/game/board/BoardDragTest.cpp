// Dragging pieces with real pointer events: swaps with tiles and empty places, refused drops, drops outside, the frame.
#include "tests/game/board/BoardTestScene.h"

#include "game/puzzle/JsonParser.h"

namespace boardtest {
namespace {

using DragTest = BoardTest;

// Moves the pointer there in a few steps, a frame after each, without releasing.
void DragTo(engine::testing::PointerDriver& pointer, engine::testing::HeadlessApp& app, engine::Vec2 to) {
    // Read once before the loop, because every move changes the pointer's position and the steps
    // must divide the original distance.
    const engine::Vec2 from = pointer.Position();
    for (int i = 1; i <= 4; ++i) {
        // The steps stand at a quarter, a half, three quarters and the full way, so the last one
        // lands on the target itself. The frame after each lets the board react as it would to a
        // real drag.
        pointer.MoveTo(engine::Lerp(from, to, static_cast<float>(i) / 4));
        app.Frame();
    }
}

// World positions pass through float transforms and tweens, so they are compared with a small
// tolerance instead of exactly.
bool Near(engine::Vec2 a, engine::Vec2 b) { return (a - b).Length() < 0.01f; }

TEST_F(DragTest, ADropSwapsWithATileAndWithAnEmptyPlaceKeepingTheTurn) {
    CellList cells(7, Empty());
    cells[0] = Tile({{D::Top, C::Red}}, R::RotateAndMove, D::TopRight);
    cells[1] = Tile({{D::Bottom, C::Blue}}, R::NoRotate);
    Show(Level(2, cells));
    // These point to the pieces, not the places. Piece(i) gives whichever piece sits in socket i
    // at the moment, so comparing pointers shows who moved where.
    BoardHex* a = &Piece(0);
    BoardHex* b = &Piece(1);
    const CellInfo aRecord = *cells[0];

    pointer.DragFromTo(At(0), At(1), 6);
    EXPECT_EQ(&Piece(1), a);
    EXPECT_EQ(&Piece(0), b);
    EXPECT_EQ(*a->cellInfo, aRecord) << "the record travels with its piece";
    EXPECT_EQ(a->GetNode().Name(), "Hex 1") << "named after the place it stands in now";
    EXPECT_EQ(b->GetNode().Name(), "Hex 0");
    EXPECT_EQ(Cell(0).cellInfo, aRecord) << "the socket keeps the record it was filled with";
    EXPECT_EQ(TileAt(1).currentRotation, D::TopRight);
    EXPECT_EQ(Sounds("HexDrop"), 1);
    EXPECT_EQ(view.firstTurnCalls, 1);
    EXPECT_EQ(view.highlightTimerResets, 1);
    // The swap itself is done at the drop, but the movement and the return to normal scale take a
    // little time, so positions are checked only after this wait.
    app.Advance(0.15);
    EXPECT_TRUE(Near(a->GetNode().WorldPosition(), At(1)));
    EXPECT_TRUE(Near(b->GetNode().WorldPosition(), At(0))) << "the other piece slid over";
    EXPECT_FLOAT_EQ(a->GetNode().Rect().scale.x, 1);
    EXPECT_TRUE(a->background->raycastTarget) << "the dropped piece catches the pointer again";

    // An empty place has a piece of its own, which trades sockets like a tile; that is why it
    // turns up in socket 1 afterwards.
    BoardHex* empty = &Piece(2);
    pointer.DragFromTo(At(1), At(2), 6);
    EXPECT_EQ(&Piece(2), a);
    EXPECT_EQ(&Piece(1), empty) << "an empty place swaps like any piece";
    EXPECT_EQ(TileAt(2).currentRotation, D::TopRight);
    EXPECT_EQ(Sounds("HexDrop"), 2);

    // The saved state follows the pieces, not the sockets' first records.
    const CellList saved = JsonParser::ParseJson<CellList>(Board().GetSerializedGameState());
    // ASSERT, because the lines below index the list. After the two swaps the red tile is in 2,
    // the empty piece in 1 and the blue tile in 0.
    ASSERT_EQ(saved.size(), 7u);
    EXPECT_EQ(saved[2], aRecord);
    EXPECT_EQ(saved[1], Empty());
    EXPECT_EQ(saved[0], cells[1]);
}

// Tiles without line ends: the board is always solved, so every completion check shows.
class RefusedDropTest : public BoardTest {
protected:
    void SetUp() override {
        // Place 0 holds the tile the tests drag, 3 a fixed one, 4 one that only turns and 5 one
        // that can be swapped. Places 1, 2 and 6 stay empty.
        CellList cells(7, Empty());
        cells[0] = Tile({}, R::NoRotate);
        cells[3] = Tile({}, R::RotateAndMove, D::Top, true);
        cells[4] = Tile({}, R::RotateNoMove);
        cells[5] = Tile({}, R::NoRotate);
        Show(Level(2, cells));
        // Collected after Show, which builds the pieces, and kept as the original order that
        // ExpectUnchanged compares with.
        for (int i = 0; i < 7; ++i) pieces.push_back(&Piece(i));
        // Clears what was played while the board was built, so the sound checks count only what
        // the test itself causes.
        app.Audio().ClearCalls();
    }
    void ExpectUnchanged() {
        for (int i = 0; i < 7; ++i) EXPECT_EQ(&Piece(i), pieces[static_cast<size_t>(i)]) << "socket " << i;
        // A refused piece needs a moment to return, so its position is checked after the wait,
        // while the sockets must be right at once.
        app.Advance(0.15);
        EXPECT_TRUE(Near(Piece(0).GetNode().WorldPosition(), At(0))) << "the dragged piece went back";
    }
    std::vector<BoardHex*> pieces;
};

TEST_F(RefusedDropTest, DropsOntoFixedOrTurnOnlyTilesOrInHintModeChangeNothingAndCheckNothing) {
    struct Case {
        const char* what;
        int target;
        bool hint;
    };
    for (const Case& c :
         {Case{"a fixed tile", 3, false}, Case{"a tile that only turns", 4, false}, Case{"hint mode", 5, true}}) {
        SCOPED_TRACE(c.what);
        view.hint = c.hint;
        pointer.DragFromTo(At(0), At(c.target), 6);
        ExpectUnchanged();
        // A board that is always solved would report a finish at any check, so an empty list
        // proves that none ran.
        EXPECT_TRUE(view.finishTimes.empty()) << "no completion check";
        EXPECT_EQ(Sounds("HexDrop"), 0);
        EXPECT_FALSE(Piece(c.target).highlight->GetNode().ActiveSelf());
    }
    // The counterpart to the refusals: the same drag onto the same place 5 now goes through, so it
    // was hint mode alone that stopped it.
    view.hint = false;
    pointer.DragFromTo(At(0), At(5), 6);
    EXPECT_EQ(&Piece(5), pieces[0]) << "the same drop outside hint mode is taken";
    EXPECT_EQ(view.finishTimes.size(), 1u) << "and checks the board at once";
    EXPECT_EQ(Sounds("HexDrop"), 1);
}

TEST_F(RefusedDropTest, InHintModeTheDraggedPieceGrowsButStaysPut) {
    view.hint = true;
    pointer.Press(At(0));
    app.Frame();
    DragTo(pointer, app, At(5));
    app.Advance(0.15);
    // The pointer has travelled to place 5, yet the piece is still at home; only its scale answers
    // to the press.
    EXPECT_TRUE(Near(Piece(0).GetNode().WorldPosition(), At(0)));
    EXPECT_FLOAT_EQ(Piece(0).GetNode().Rect().scale.x, BoardHex::upScale);
    pointer.Release();
}

TEST_F(RefusedDropTest, ADropBackOntoItsOwnSocketChangesNothingButStillChecks) {
    pointer.Press(At(0));
    app.Frame();
    // 30 units to the side is enough to count as a drag but still over the piece's own socket.
    DragTo(pointer, app, At(0) + engine::Vec2{30, 0});
    pointer.Release();
    ExpectUnchanged();
    // No swap and no drop sound, but the board is checked all the same, unlike after a refused
    // drop.
    EXPECT_EQ(view.finishTimes.size(), 1u);
    EXPECT_EQ(Sounds("HexDrop"), 0);
}

TEST_F(RefusedDropTest, ADragEndingOutsideTheBoardReturnsThePieceSilently) {
    pointer.Press(At(0));
    app.Frame();
    // Far enough above the board that no socket lies under the pointer when it is released.
    const engine::Vec2 outside{0, 880};
    DragTo(pointer, app, outside);
    EXPECT_TRUE(Near(Piece(0).GetNode().WorldPosition(), outside)) << "the piece follows the pointer";
    EXPECT_TRUE(Board().isDragging);
    EXPECT_EQ(Board().draggingHex(), pieces[0]);
    app.Advance(0.15);
    EXPECT_FLOAT_EQ(Piece(0).GetNode().Rect().scale.x, BoardHex::upScale);
    pointer.Release();
    // No frame has run since the release, so the piece is put back directly instead of sliding
    // home as after a refused drop.
    EXPECT_TRUE(Near(Piece(0).GetNode().WorldPosition(), At(0))) << "back at once";
    EXPECT_EQ(app.Audio().OneShots(), std::vector<std::string>{"HexDrag"}) << "only the press's pick-up sound";
    EXPECT_TRUE(view.finishTimes.empty());
    EXPECT_FALSE(Board().isDragging);
    EXPECT_EQ(Board().draggingHex(), nullptr);
    app.Advance(0.15);
    // The scale, unlike the position, does take time to return.
    EXPECT_FLOAT_EQ(Piece(0).GetNode().Rect().scale.x, 1);
    // Picking the piece up already counts as the first turn, even though the drag changed nothing.
    EXPECT_EQ(view.firstTurnCalls, 1);
}

TEST_F(RefusedDropTest, TheFrameMarksWhereTheDraggedPieceCanGo) {
    // Looks the piece up on each call, so it always reports on the one now sitting in that place.
    auto frameOn = [&](int i) { return Piece(i).highlight->GetNode().ActiveSelf(); };
    pointer.Press(At(0));
    app.Frame();
    DragTo(pointer, app, At(5));
    EXPECT_TRUE(frameOn(5));
    DragTo(pointer, app, At(4));
    EXPECT_FALSE(frameOn(5)) << "off when the pointer leaves";
    EXPECT_FALSE(frameOn(4)) << "a tile that only turns takes no drop";
    DragTo(pointer, app, At(2));
    EXPECT_TRUE(frameOn(2)) << "an empty place takes one";
    DragTo(pointer, app, At(3));
    EXPECT_FALSE(frameOn(2));
    EXPECT_FALSE(frameOn(3)) << "a fixed tile never even sees the pointer";
    DragTo(pointer, app, {0, 880});
    pointer.Release();
    // Checked for all seven places, since a frame left on after the drag would have nothing to
    // switch it off.
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(frameOn(i)) << i;
    EXPECT_FLOAT_EQ(Piece(5).highlight->GetNode().Size().x, Piece(5).GetNode().Size().x * 1.05f);
}

TEST_F(RefusedDropTest, TilesThatOnlyTurnAndEmptyPlacesCannotBeDragged) {
    // Place 4 holds the tile that only turns, place 2 is empty: neither may start a drag, grow or
    // change places.
    for (int from : {4, 2}) {
        pointer.Press(At(from));
        app.Frame();
        DragTo(pointer, app, At(5));
        EXPECT_FALSE(Board().isDragging) << from;
        pointer.Release();
        ExpectUnchanged();
        EXPECT_FLOAT_EQ(Piece(from).GetNode().Rect().scale.x, 1);
    }
}

TEST_F(DragTest, TheLastDropCompletesTheLevelAtOnce) {
    CellList cells(7, Empty());
    cells[3] = Tile({{D::Top, C::Green}}, R::NoRotate);
    cells[5] = Tile({{D::Bottom, C::Green}}, R::NoRotate); // belongs above socket 3, in socket 4
    Show(Level(2, cells));
    // The board has to be unsolved first, or the finish below would not prove that the drop caused
    // it.
    ASSERT_FALSE(Board().CheckForFinish());
    // Moves the tile whose green end points down from place 5 to place 4, right above the green
    // end that points up from place 3, so the two ends meet.
    pointer.DragFromTo(At(5), At(4), 6);
    ASSERT_EQ(view.finishTimes.size(), 1u);
    // The clock has not moved on since the release, so equal times mean that the check ran inside
    // the drop and did not wait for a tween.
    EXPECT_DOUBLE_EQ(view.finishTimes[0], Now()) << "within the drop itself";
    // The finish is reported at once, but the lit sprites are looked at only after this wait, as
    // the lighting comes later.
    app.Advance(0.4);
    EXPECT_EQ(LineSprite(3, D::Top), "GreenLight");
    EXPECT_EQ(LineSprite(4, D::Bottom), "GreenLight");
}

} // namespace
} // namespace boardtest
