// The hint on a piece: turn backs, the lifted swap and its timeline, the target choice, and what a flight refuses.
#include <cmath>

#include "engine/testing/LogCapture.h"
#include "engine/ui/ParticleEmitter.h"
#include "game/board/HintEffects.h"
#include "game/puzzle/JsonWriter.h"
#include "tests/game/board/BoardTestScene.h"

namespace boardtest {
namespace {

// Takes hints on a seven-place board and follows what each one does to the record, the sockets,
// the sprites and the effects. Most tests build a solution and a start with Puzzle, show them, and
// tap a piece through HintOn; the tap then reaches the screen's own board code, with BoardTest's
// recording fakes noting what was paid and reported. A hint changes the record and the sockets at
// once, while the turn, the flight and the frozen look follow over scene time. So the checks right
// after the tap read the settled state, and those after Advance or RunUntil read the animation.
float TopLineAngle(BoardHex& piece) { return piece.lineImages[static_cast<size_t>(D::Top)]->GetNode().Rect().angle; }

// Side 2, with a start that differs from the solution.
LevelInfo Puzzle(CellList solution, CellList start) {
    // Level copies the one list into both the solution and the start, so the start has to be
    // replaced afterwards.
    LevelInfo level = Level(2, std::move(solution));
    level.startCellsInfo = std::move(start);
    return level;
}

// Distinct tiles that only move, told apart by the colour of their one line end.
CellInfo Mover(C colour, R type = R::NoRotate) { return Tile({{D::Top, colour}}, type); }

// Adds the hint tap and a count of live effect nodes to BoardTest. Effects are found by node name
// because the pieces hand out no reference to them.
class HintTest : public BoardTest {
protected:
    // A hint in hint mode, as a tap on the piece gives it.
    void HintOn(int place) {
        view.hint = true;
        pointer.Tap(At(place));
        // The recording DisableHint only counts its calls and leaves this flag alone, so the
        // helper ends hint mode itself. Without this, a later tap in the same test would ask for
        // another hint.
        view.hint = false;
    }
    int Count(const std::string& name) { return CountNamed(app.GetScene().Root(), name); }
    // Walks the whole subtree depth first. A node counts while it and all its ancestors are
    // active, so an effect that has been switched off is counted as gone.
    static int CountNamed(const engine::Node& node, const std::string& name) {
        int n = node.Name() == name && node.ActiveInHierarchy() ? 1 : 0;
        for (const auto& child : node.Children()) n += CountNamed(*child, name);
        return n;
    }
};

TEST_F(HintTest, ATileThatOnlyTurnsTurnsBackCounterClockwiseAndFreezesAtOnce) {
    CellList solution(7, Empty());
    solution[3] = Tile({{D::Top, C::Red}}, R::RotateNoMove);
    solution[4] = Tile({{D::Bottom, C::Red}}, R::NoRotate);
    CellList start = solution;
    start[3]->hexInfo->currentRotation = D::BottomRight; // two steps clockwise
    Show(Puzzle(solution, start));
    // Each clockwise step is -60 degrees, so Top to TopRight to BottomRight gives -120.
    ASSERT_FLOAT_EQ(TopLineAngle(Piece(3)), -120);

    HintOn(3);
    const double hinted = Now();
    // One entry means one hint was taken, and false means it was not a video one.
    EXPECT_EQ(hints.taken, std::vector<bool>{false});
    EXPECT_EQ(hints.disabled, 1);
    EXPECT_EQ(TileAt(3).currentRotation, D::Top) << "the record is unturned at once";
    EXPECT_TRUE(TileAt(3).fixed) << "and frozen at once";
    EXPECT_EQ(Piece(3).background->sprite, Piece(3).sprites->backgroundRotateFreeze);
    EXPECT_EQ(Sounds("HintUse"), 1);

    app.Advance(0.1);
    // Both bounds are needed: a turn that went on clockwise would fall below -120, and one that
    // snapped home would already read 0.
    EXPECT_GT(TopLineAngle(Piece(3)), -120) << "turning back counter-clockwise";
    EXPECT_LT(TopLineAngle(Piece(3)), 0);
    app.RunUntil([&] { return !view.finishTimes.empty(); }, 1);
    // Stops the test here if nothing was reported, since the next line reads the first entry.
    ASSERT_EQ(view.finishTimes.size(), 1u);
    // The report can only come on a frame, so it may be late by up to one frame step.
    EXPECT_NEAR(view.finishTimes[0] - hinted, BoardHex::RotationFinishDelay, app.FrameStep() + 1e-6);
    app.Advance(0.2);
    EXPECT_FLOAT_EQ(TopLineAngle(Piece(3)), 0) << "unturned after 0.25 s";
}

TEST_F(HintTest, ATileInItsPlaceThatCannotTurnIsOnlyFrozen) {
    CellList solution(7, Empty());
    solution[3] = Mover(C::Red);
    solution[5] = Mover(C::Blue);
    Show(Puzzle(solution, solution));
    HintOn(3);
    EXPECT_TRUE(TileAt(3).fixed);
    // The frozen look depends on the rotation type: this NoRotate tile gets backgroundFreeze,
    // while the RotateNoMove tile of the test above gets backgroundRotateFreeze.
    EXPECT_EQ(Piece(3).background->sprite, Piece(3).sprites->backgroundFreeze);
    EXPECT_EQ(Count("HintTrail"), 0) << "no flight";
    app.Advance(1);
    EXPECT_TRUE(view.finishTimes.empty()) << "no completion check";
    EXPECT_EQ(&Piece(3), Cell(3).boardHex);
}

TEST_F(HintTest, ATurnedTileInItsPlaceThatMovesTurnsBackAndPlaysTheSwapOnTheSpot) {
    CellList solution(7, Empty());
    solution[3] = Tile({{D::Top, C::Red}}, R::RotateAndMove);
    solution[4] = Tile({{D::Bottom, C::Red}}, R::NoRotate);
    CellList start = solution;
    // One step clockwise from the solution, in the right place: the hint has a turn to undo but no
    // distance to fly.
    start[3]->hexInfo->currentRotation = D::TopRight;
    Show(Puzzle(solution, start));
    // Kept so that the checks after the landing can tell that the same piece is back in the
    // socket, not another one with an equal tile.
    BoardHex* piece = &Piece(3);

    HintOn(3);
    // One trail, where a real swap has two: no second piece takes part.
    EXPECT_EQ(Count("HintTrail"), 1) << "the swap's effects play on the spot";
    app.Advance(2 * app.FrameStep());
    EXPECT_EQ(Count("HintTrail"), 0);
    EXPECT_EQ(Count("HintExplosion"), 1) << "it lands at once";
    app.Advance(0.7);
    EXPECT_EQ(Count("HintExplosion"), 0) << "the burst is gone 0.6 s after the landing";
    EXPECT_EQ(Cell(3).boardHex, piece);
    EXPECT_EQ(piece->GetNode().Parent(), &Cell(3).GetNode());
    EXPECT_TRUE(TileAt(3).fixed);
    EXPECT_EQ(TileAt(3).currentRotation, D::Top);
    EXPECT_FLOAT_EQ(TopLineAngle(*piece), 0);
    EXPECT_EQ(view.finishTimes.size(), 1u) << "the board reports its solve once however many checks find it";
}

TEST_F(HintTest, ATileInTheWrongPlaceFliesToItsPlaceAndThePieceThereFliesBack) {
    CellList solution(7, Empty());
    for (int i = 0; i < 7; ++i) solution[static_cast<size_t>(i)] = Mover(static_cast<C>(1 + i % 6), R::RotateAndMove);
    solution[0] = Mover(C::Red);
    // A place that is no neighbour of place 0.
    int far = -1;
    CellList probe = solution;
    // This first board is shown just to ask its cells who is whose neighbour; the puzzle under
    // test replaces it below. Place 0 touches 1, 2 and 3, so the search stops at 4.
    Show(Puzzle(solution, probe));
    for (int i = 1; i < 7 && far < 0; ++i) {
        if (!Cell(0).IsNeighbour(Cell(i))) far = i;
    }
    ASSERT_GE(far, 0);
    CellList start = solution;
    // The tile that belongs in place 0 now starts in the far place, and the far place's own tile
    // sits in 0. One hint therefore settles both.
    std::swap(start[0], start[static_cast<size_t>(far)]);
    Show(Puzzle(solution, start));
    BoardHex* hinted = &Piece(far);
    BoardHex* other = &Piece(0);
    const float distance = (Cell(0).GetNode().WorldPosition() - Cell(far).GetNode().WorldPosition()).Length();
    // The second argument says whether the two places are neighbours. For a longer trip it is
    // false and the time is plain distance over speed: 540 canvas units take 0.5 s.
    const float flight = BoardHex::SwitchSeconds(distance, false);
    EXPECT_NEAR(flight, distance / 1080, 1e-5) << "ten world units a second, the canvas ten units wide";

    HintOn(far);
    const double lifted = Now();
    EXPECT_TRUE(hinted->InHintFlight());
    EXPECT_TRUE(other->InHintFlight());
    // Sockets change hands at the tap, but the nodes get their new parents only at the landing, as
    // the checks after the flight show. Code that runs in between must not take a piece's parent
    // for its socket.
    EXPECT_EQ(Cell(0).boardHex, hinted) << "the sockets point at their new pieces at once";
    EXPECT_EQ(Cell(far).boardHex, other);
    EXPECT_TRUE(TileAt(0).fixed) << "the state holds the hinted tile settled: a save now keeps the hint";
    EXPECT_EQ(Count("HintTrail"), 2);
    EXPECT_FALSE(Board().CheckForFinish());

    app.RunUntil([&] { return !hinted->InHintFlight(); }, 2);
    EXPECT_NEAR(Now() - lifted, flight, app.FrameStep() * 2);
    EXPECT_EQ(hinted->GetNode().Parent(), &Cell(0).GetNode());
    EXPECT_EQ(other->GetNode().Parent(), &Cell(far).GetNode());
    // The node's name follows the socket it landed in.
    EXPECT_EQ(hinted->GetNode().Name(), "Hex 0");
    EXPECT_EQ(Count("HintExplosion"), 1);
    EXPECT_EQ(hinted->background->sprite, hinted->sprites->backgroundNormal) << "frozen only 0.1 s after landing";
    // Carries the clock past the 0.1 s between landing and frozen look. The record has been fixed
    // since the tap; just the sprite waits.
    app.Advance(0.15);
    EXPECT_EQ(hinted->background->sprite, hinted->sprites->backgroundFreeze);
    EXPECT_FALSE(other->cellInfo->hexInfo->fixed) << "the piece sent back is not frozen";
    app.Advance(0.6);
    EXPECT_EQ(Count("HintExplosion"), 0);
}

TEST_F(HintTest, AHopToANeighbourTakesLongerAndThePathsBendOppositeWays) {
    // The flag marks a hop between neighbours, which lasts 1.9 times as long as the same distance
    // flown between places apart.
    EXPECT_FLOAT_EQ(BoardHex::SwitchSeconds(200, true), 1.9f * BoardHex::SwitchSeconds(200, false));
    const BoardHex::CurvedPath there = BoardHex::CalculatePath({100, 0}, {0, 100});
    const BoardHex::CurvedPath back = BoardHex::CalculatePath({0, 100}, {100, 0});
    // A = finish turned +30 degrees, B = start turned -30 degrees about the origin.
    const engine::Vec2 a{-50, 86.60254f};
    const engine::Vec2 b{86.60254f, -50};
    // In numbers, control1 is (-20 + 51.96, 34.64 - 30) = (31.96, 4.64), and control2 mirrors it
    // as (4.64, 31.96).
    EXPECT_NEAR(there.control1.x, 0.4f * a.x + 0.6f * b.x, 1e-3);
    EXPECT_NEAR(there.control1.y, 0.4f * a.y + 0.6f * b.y, 1e-3);
    EXPECT_NEAR(there.control2.x, 0.6f * a.x + 0.4f * b.x, 1e-3);
    EXPECT_NEAR(there.control2.y, 0.6f * a.y + 0.4f * b.y, 1e-3);
    // If the way back used the same arc, its second control point would equal the first one of the
    // way there. It is (71.96, 64.64) against (31.96, 4.64), on the other side of the straight
    // line between the ends.
    EXPECT_FALSE(std::fabs(there.control1.x - back.control2.x) < 1 && std::fabs(there.control1.y - back.control2.y) < 1)
        << "the two pieces of a swap travel on different arcs";
}

TEST_F(HintTest, WhileThePairFliesItsPiecesAndSocketsRefuseEveryTouch) {
    CellList solution(7, Empty());
    solution[0] = Mover(C::Red);
    solution[1] = Mover(C::Blue);
    solution[2] = Mover(C::Green);
    solution[3] = Mover(C::Yellow, R::RotateAndMove);
    CellList start = solution;
    // Places 0 and 1 are neighbours, so this is the slower kind of flight. The red tile in place 1
    // belongs in 0.
    std::swap(start[0], start[1]);
    Show(Puzzle(solution, start));
    BoardHex* hinted = &Piece(1);
    HintOn(1);
    ASSERT_TRUE(hinted->InHintFlight());
    // Copied after the hint, because the swap and the freeze are already in the state by then. Any
    // later difference must come from a touch.
    const CellList settled = Board().State().Cells();

    // A drag of a free piece onto either end of the flight, a tap on either socket, a
    // drag of a flying piece: nothing changes.
    pointer.DragFromTo(At(2), At(0), 4);
    pointer.DragFromTo(At(3), At(1), 4);
    pointer.Tap(At(0));
    pointer.Tap(At(1));
    view.hint = true;
    EXPECT_FALSE(hinted->CanTakeHint()) << "hint mode offers no piece in flight";
    EXPECT_FALSE(hinted->TakeHint());
    view.hint = false;
    EXPECT_EQ(Board().State().Cells(), settled);
    // The lock is demanded only while the flight lasts, which allows for the gestures above having
    // used up its time.
    EXPECT_TRUE(Cell(0).hintLocked || !hinted->InHintFlight());

    app.RunUntil([&] { return !hinted->InHintFlight(); }, 2);
    // Runs past the delayed change to the frozen look, which must leave the state as it was.
    app.Advance(0.2);
    EXPECT_EQ(Board().State().Cells(), settled);
    EXPECT_EQ(Board().GetSerializedGameState(), JsonWriter::WriteCells(settled)) << "what was saved at the hint stands";
    // The drop goes to place 1, which holds the free blue tile. Place 0 now holds the hinted tile,
    // which is fixed and would refuse it.
    pointer.DragFromTo(At(2), At(1), 4);
    EXPECT_NE(Board().State().Cells(), settled) << "after the landing the socket takes drops again";
}

TEST_F(HintTest, TwoCopiesOfATileFillTheirPlacesInBoardOrder) {
    CellList solution(7, Empty());
    solution[1] = Mover(C::Red);
    solution[4] = Mover(C::Red);
    solution[0] = Mover(C::Blue);
    solution[5] = Mover(C::Green);
    CellList start = solution;
    // After both swaps the red copies stand in 0 and 5, while their places 1 and 4 hold blue and
    // green.
    std::swap(start[1], start[0]);
    std::swap(start[4], start[5]);
    Show(Puzzle(solution, start));
    ASSERT_EQ(Piece(5).FindCellToReplace(), &Cell(1)) << "the first place in board order that lacks it";
    HintOn(5);
    // Long enough for the flight and the freeze. The pieces must have landed before the next hint,
    // since those in flight refuse it.
    app.Advance(1.5);
    // The hint from 5 has filled place 1, so the copy in 0 is sent on to 4.
    ASSERT_EQ(Piece(0).FindCellToReplace(), &Cell(4)) << "a place that already holds it is skipped";
    HintOn(0);
    app.Advance(1.5);
    EXPECT_TRUE(TileAt(1).fixed);
    EXPECT_TRUE(TileAt(4).fixed);
    EXPECT_EQ(TileAt(1).lineColors, solution[1]->hexInfo->lineColors);
    EXPECT_EQ(TileAt(4).lineColors, solution[4]->hexInfo->lineColors);
}

TEST_F(HintTest, WhatTakesNoHintCostsNothingAndEndsHintMode) {
    CellList solution(7, Empty());
    solution[0] = Mover(C::Red);
    solution[3] = Tile({{D::Top, C::Blue}}, R::RotateAndMove, D::Top, true);
    CellList start = solution;
    Show(Puzzle(solution, start));
    struct Case {
        const char* what;
        int place;
        bool canPay;
    };
    for (const Case& c : {Case{"a frozen tile", 3, true}, Case{"an empty place", 1, true},
                          Case{"a balance that no longer covers it", 0, false}}) {
        SCOPED_TRACE(c.what);
        // The last case is left out because its tile could take a hint; it is the payment that
        // fails.
        if (c.canPay) {
            EXPECT_FALSE(Piece(c.place).CanTakeHint()) << "hint mode does not offer it";
        }
        // The recorders add up over the whole test, so each case starts them afresh.
        hints.taken.clear();
        hints.disabled = 0;
        hints.canPay = c.canPay;
        HintOn(c.place);
        EXPECT_TRUE(hints.taken.empty());
        EXPECT_EQ(hints.disabled, 1);
    }
    EXPECT_FALSE(TileAt(0).fixed);
    // The balance is still refused from the last case, so this also shows that CanTakeHint judges
    // the tile and not the payment.
    EXPECT_TRUE(Piece(0).CanTakeHint()) << "a free tile in its place is offered: the hint freezes it";
}

TEST_F(HintTest, NoPlaceForTheTileIsLoggedAndTakesNoHint) {
    CellList solution(7, Empty());
    solution[0] = Mover(C::Red);
    CellList start(7, Empty());
    start[2] = Mover(C::Blue); // a tile the solution has nowhere
    Show(Puzzle(solution, start));
    // Must exist before the two calls, as it is their warning that is looked for.
    engine::testing::LogCapture logs;
    EXPECT_FALSE(Piece(2).CanTakeHint());
    EXPECT_FALSE(Piece(2).TakeHint());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "cell to swap not found"));
}

TEST_F(HintTest, EffectsHangAtTheirParentsCentreWithARadiusAfterItsWidth) {
    engine::Node& parent = app.GetScene().Root().CreateChild("Parent");
    parent.Rect().sizeDelta = {300, 260};
    engine::Node& effect = SpawnHintEffect(parent, {}, &BuildExplosionEffect);
    EXPECT_EQ(effect.Parent(), &parent);
    EXPECT_EQ(effect.Rect().anchoredPosition, (engine::Vec2{0, 0}));
    const auto* emitter = effect.GetComponent<engine::ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    // A width of 300 gives 300 / 150 = 2 world units, converted to canvas units. The height of 260
    // plays no part.
    EXPECT_FLOAT_EQ(emitter->radius, 300 / 150.0f * BoardHex::CanvasUnitsPerWorldUnit);
}

} // namespace
} // namespace boardtest
