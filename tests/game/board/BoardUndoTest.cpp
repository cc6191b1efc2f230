// Taking moves back on the board: swaps and turns undone on screen and in the saved game, and where it stops.
#include "tests/game/board/BoardTestScene.h"

#include <string>
#include <vector>

namespace boardtest {
namespace {

using UndoTest = BoardTest;

// Every line end's lit state, by place and edge.
std::vector<bool> LitEnds(GameBoard& board) {
    // Places run in board order and edges in RealValues order, so two results can be compared
    // entry by entry. Each place must have a piece object, even one without a tile.
    std::vector<bool> lit;
    for (int place = 0; place < board.State().CellCount(); ++place) {
        // Reads whichever piece stands in the place now, so the result describes the board and not
        // particular pieces.
        const BoardHex& hex = *board.GetBoardCell(place).boardHex;
        for (D edge : HexInfo::RealValues()) lit.push_back(hex.crystalStates[static_cast<size_t>(edge)]);
    }
    return lit;
}

TEST_F(UndoTest, ASwapAndATurnAreTakenBackOnScreenInTheSaveAndInTheLightsThenItStops) {
    CellList cells(7, Empty());
    // The red ends of 0 and 1 face each other and are joined at the start. The blue end of 3
    // points down at empty place 2, and that of 4 points off the board.
    cells[0] = Tile({{D::Top, C::Red}}, R::NoRotate);
    cells[1] = Tile({{D::Bottom, C::Red}}, R::NoRotate);
    cells[3] = Tile({{D::Top, C::Blue}}, R::RotateAndMove, D::Bottom);
    cells[4] = Tile({{D::Top, C::Blue}}, R::RotateNoMove);
    Show(Level(2, cells));
    // Lets the lighting settle before the snapshot, since the lit states are compared exactly at
    // the end.
    app.Advance(0.5);
    const std::string start = Board().GetSerializedGameState();
    const std::vector<bool> startLit = LitEnds(Board());
    // Kept to show that undo brings back the same piece objects, not new ones that look alike.
    BoardHex* a = &Piece(0);
    BoardHex* b = &Piece(1);

    pointer.DragFromTo(At(0), At(1), 6); // the red ends now face away
    pointer.Tap(At(3));
    app.Advance(0.5);
    ASSERT_NE(Board().GetSerializedGameState(), start);
    ASSERT_NE(LitEnds(Board()), startLit);
    EXPECT_TRUE(Board().CanUndo());

    // Moves come back newest first: the tap came after the drag, so the turn goes before the swap.
    EXPECT_TRUE(Board().UndoLastMove()); // the turn
    app.Advance(0.5);
    EXPECT_EQ(TileAt(3).currentRotation, D::Bottom);
    EXPECT_TRUE(Board().UndoLastMove()); // the swap
    // The swap is undone with a slide, so the position below is right only once that has ended.
    app.Advance(0.5);
    EXPECT_EQ(&Piece(0), a);
    EXPECT_EQ(&Piece(1), b);
    EXPECT_EQ(a->GetNode().Name(), "Hex 0");
    EXPECT_LT((a->GetNode().WorldPosition() - At(0)).Length(), 0.01f) << "slid back into its socket";
    EXPECT_EQ(Board().GetSerializedGameState(), start) << "the save is the board as it stands";
    EXPECT_EQ(LitEnds(Board()), startLit);

    EXPECT_FALSE(Board().CanUndo());
    EXPECT_FALSE(Board().UndoLastMove()) << "nothing before the start of the play";
    // A refused undo must also leave the saved state untouched.
    EXPECT_EQ(Board().GetSerializedGameState(), start);
}

TEST_F(UndoTest, AHintAndARestartAreNeverTakenBack) {
    CellList solution(7, Empty());
    solution[0] = Tile({{D::Top, C::Red}}, R::NoRotate);
    solution[1] = Tile({{D::Top, C::Blue}}, R::NoRotate);
    solution[2] = Tile({{D::Top, C::Green}}, R::RotateAndMove);
    CellList start = solution;
    // Places 0 and 1 start with each other's tiles while the solution keeps them in order, so the
    // hint has something to put right.
    std::swap(start[0], start[1]);
    LevelInfo level = Level(2, solution);
    level.startCellsInfo = start;
    Show(level);

    // Gives the history one turn to lose; without it the empty history after the hint would prove
    // nothing.
    pointer.Tap(At(2));
    app.Advance(0.5);
    EXPECT_TRUE(Board().CanUndo());
    view.hint = true;
    pointer.Tap(At(1)); // the hint settles 1 and 0
    view.hint = false;
    EXPECT_FALSE(Board().CanUndo()) << "the turn before the hint stays";
    // Undo must still be refused once the hint has played out, not just while its pieces move.
    app.Advance(3);
    EXPECT_FALSE(Board().UndoLastMove());

    Show(level);
    // Again makes a turn that could be undone, so that the second Show has a history to drop.
    pointer.Tap(At(2));
    app.Advance(0.5);
    Show(level); // a restart
    EXPECT_FALSE(Board().UndoLastMove());
}

} // namespace
} // namespace boardtest
