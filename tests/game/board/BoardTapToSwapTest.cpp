// Tap-to-swap: a tap lifts a tile that may move, the next tap drops it by the drop's rules or puts it down.
#include "tests/game/board/BoardTestScene.h"

#include "engine/platform/PreferenceStore.h"
#include "game/base/PlayerPrefsUtils.h"

namespace boardtest {
namespace {

class TapToSwapTest : public BoardTest {
protected:
    void SetUp() override { engine::PreferenceStore::Instance().SetInt(PlayerPrefsUtils::TapToSwapKey.key, 1); }
};

TEST_F(TapToSwapTest, ATapLiftsTheNextDropsByTheRulesOrPutsItDown) {
    CellList cells(7, Empty());
    cells[0] = Tile({{D::Top, C::Red}}, R::NoRotate);
    cells[1] = Tile({{D::Bottom, C::Blue}}, R::NoRotate, D::Top, true); // fixed
    cells[2] = Tile({{D::Top, C::Green}}, R::RotateNoMove);             // turns, never moves
    Show(Level(2, cells));
    BoardHex* red = &Piece(0);

    pointer.Tap(At(2));
    EXPECT_EQ(Board().LiftedByTap(), nullptr) << "a tile that may not move turns as ever";
    EXPECT_EQ(TileAt(2).currentRotation, D::TopRight);

    pointer.Tap(At(0));
    EXPECT_EQ(Board().LiftedByTap(), red);
    pointer.Tap(At(1)); // onto the fixed tile: refused
    EXPECT_EQ(Board().LiftedByTap(), nullptr);
    EXPECT_EQ(&Piece(0), red);
    EXPECT_EQ(Sounds("HexDrop"), 0);

    pointer.Tap(At(0));
    pointer.Tap(At(0)); // its own socket: put down
    EXPECT_EQ(Board().LiftedByTap(), nullptr);
    EXPECT_EQ(&Piece(0), red);
    app.Advance(0.2);
    EXPECT_LT((red->GetNode().WorldPosition() - At(0)).Length(), 0.01f);

    pointer.Tap(At(0));
    pointer.Tap(At(3)); // an empty place takes it
    EXPECT_EQ(&Piece(3), red);
    EXPECT_EQ(Sounds("HexDrop"), 1);
    EXPECT_TRUE(Board().CanUndo());
}

TEST_F(TapToSwapTest, OffATapOnATileThatMovesDoesNotLiftIt) {
    engine::PreferenceStore::Instance().SetInt(PlayerPrefsUtils::TapToSwapKey.key, 0);
    CellList cells(7, Empty());
    cells[0] = Tile({{D::Top, C::Red}}, R::RotateAndMove);
    Show(Level(2, cells));
    pointer.Tap(At(0));
    EXPECT_EQ(Board().LiftedByTap(), nullptr);
    EXPECT_EQ(TileAt(0).currentRotation, D::TopRight);
}

} // namespace
} // namespace boardtest
