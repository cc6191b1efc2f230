// The board by keys: where the ring goes for each direction, what Space and Enter do, and carries that go back.
#include "tests/game/board/BoardTestScene.h"

#include <cmath>
#include <string>
#include <tuple>

#include "engine/ui/EventSystem.h"
#include "engine/ui/KeyboardInput.h"
#include "game/board/BoardKeyboard.h"
#include "game/puzzle/BoardGeometry.h"

namespace boardtest {
namespace {

// Drives the board by named keys and the wheel, and checks the ring, the turns and the carried
// tile. Press hands a key to the scene's KeyboardInput and runs one frame, so its effect can be
// read straight after. BoardKeyboard sits on the board's node and keeps the focused place, whether
// the ring shows and the tile being carried, all of which last from one key to the next. Tests
// therefore either set the focus with FocusOn or build on where the last key left it.
class KeyboardTest : public BoardTest {
protected:
    BoardKeyboard& Keys() { return *Board().GetNode().GetComponent<BoardKeyboard>(); }
    void Press(const char* name) {
        engine::KeyboardInput::Get(app.GetScene()).Press({name});
        app.Frame();
    }
    engine::Vec2 Centre(int place) { return Cell(place).GetNode().WorldPosition(); }
    // The place the ring ends on after `key`, starting afresh from `place`.
    int After(int place, const char* key) {
        // Focusing must also count as showing the ring, since a first key with no ring would show
        // it without moving.
        Keys().FocusOn(place);
        Press(key);
        return Keys().FocusedPlace();
    }
};

// A full board of equal tiles that may turn and move, sized by the geometry: side 2 gives 7.
CellList Tiles(int side) {
    return CellList(static_cast<size_t>(BoardGeometry::CellCount(side)), Tile({{D::Top, C::Red}}));
}

TEST_F(KeyboardTest, TheRingGoesToTheNeighbourThatWayAndStaysAtTheEdge) {
    for (int side : {2, 3, 5}) {
        SCOPED_TRACE("side " + std::to_string(side));
        Show(Level(side, Tiles(side)));
        const BoardGeometry& geometry = Board().State().Geometry();
        for (int place = 0; place < geometry.CellCount(); ++place) {
            SCOPED_TRACE("place " + std::to_string(place));
            // Where there is no neighbour the expected place is the one it started from, which is
            // how the board's edge is covered without a case of its own.
            auto neighbour = [&](D d) { return geometry.NeighbourIndex(place, d).value_or(place); };
            EXPECT_EQ(After(place, "Up"), neighbour(D::Top));
            EXPECT_EQ(After(place, "W"), neighbour(D::Top));
            EXPECT_EQ(After(place, "Down"), neighbour(D::Bottom));
            EXPECT_EQ(After(place, "S"), neighbour(D::Bottom));
            // No neighbour lies straight left or right, so these keys have two candidates each, an
            // upper and a lower one.
            for (const auto& [key, upper, lower] :
                 {std::tuple{"Left", D::TopLeft, D::BottomLeft}, std::tuple{"Right", D::TopRight, D::BottomRight}}) {
                SCOPED_TRACE(key);
                const auto up = geometry.NeighbourIndex(place, upper), down = geometry.NeighbourIndex(place, lower);
                const int to = After(place, key);
                if (!up && !down) {
                    EXPECT_EQ(to, place) << "a key toward the edge keeps the ring in place";
                    continue;
                }
                // Places start at 0, so -1 stands for a missing neighbour and can match no result.
                EXPECT_TRUE(to == up.value_or(-1) || to == down.value_or(-1)) << to;
                // The sign lets one comparison serve both keys. Left needs a smaller x; for Right
                // both sides are negated, so moving from 0 to 90 compares -90 with 0.
                EXPECT_LT(Centre(to).x * (key[0] == 'L' ? 1 : -1), Centre(place).x * (key[0] == 'L' ? 1 : -1));
                // A second step keeps to the row it started on, where the board goes on along it.
                Press(key);
                const int second = Keys().FocusedPlace();
                for (D d : {upper, lower}) {
                    const auto next = geometry.NeighbourIndex(to, d);
                    // Centres less than one unit apart in height count as one row. On side 2,
                    // Right from place 0 goes to 2 or 3, and a second Right must end on 5, which
                    // is level with 0.
                    if (next && std::abs(Centre(*next).y - Centre(place).y) < 1.0f) {
                        EXPECT_EQ(second, *next);
                    }
                }
            }
        }
    }
}

TEST_F(KeyboardTest, TheFirstKeyOnlyShowsTheRingAndAPointerMoveHidesIt) {
    Show(Level(2, Tiles(2)));
    Press("Right");
    EXPECT_TRUE(Keys().RingShown());
    EXPECT_EQ(Keys().FocusedPlace(), 3) << "the middle of the board, not moved";
    // With the ring showing, the same kind of key now moves it: place 4 lies above the middle.
    Press("Up");
    EXPECT_EQ(Keys().FocusedPlace(), 4);
    engine::KeyboardInput::Get(app.GetScene()).PointerMoved();
    app.Frame();
    EXPECT_FALSE(Keys().RingShown());
}

TEST_F(KeyboardTest, SpaceTurnsTheFocusedTileAsATapWould) {
    Show(Level(2, Tiles(2)));
    Keys().FocusOn(2);
    Press("Space");
    // One step clockwise from Top. The first-turn call and the sound below show that the key's
    // turn is reported like a player's own.
    EXPECT_EQ(TileAt(2).currentRotation, D::TopRight);
    EXPECT_EQ(view.firstTurnCalls, 1);
    EXPECT_EQ(Sounds("HexDrag"), 1);
}

TEST_F(KeyboardTest, EnterCarriesATileAndDropsItByTheDropsRules) {
    CellList cells = Tiles(2);
    cells[1] = Tile({{D::Bottom, C::Blue}}, R::NoRotate, D::Top, true); // fixed
    cells[2] = Tile({{D::Bottom, C::Blue}}, R::NoRotate);
    Show(Level(2, cells));
    BoardHex* carried = &Piece(0);
    const engine::Vec2 home = Centre(0);

    // Onto a fixed tile: refused, and the tile goes back where it was.
    Keys().FocusOn(0);
    // The same key lifts and drops: the first Return picks up the focused tile, the next one tries
    // to leave it where the ring has gone.
    Press("Return");
    EXPECT_EQ(Keys().Carried(), carried);
    Press("Up");
    EXPECT_EQ(Keys().FocusedPlace(), 1);
    Press("Return");
    EXPECT_EQ(Keys().Carried(), nullptr);
    EXPECT_EQ(&Piece(0), carried);
    EXPECT_EQ(Board().State().TileAt(1)->fixed, true);
    EXPECT_EQ(Sounds("HexDrop"), 0);
    // The socket has its piece back at once, but the node needs a moment to slide home.
    app.Advance(0.2);
    EXPECT_LT((carried->GetNode().WorldPosition() - home).Length(), 0.01f);

    // Escape puts it back too, and is no back key then.
    Press("Return");
    Press("Right");
    engine::KeyboardInput::Get(app.GetScene()).Press({"Escape"});
    app.Frame();
    EXPECT_EQ(Keys().Carried(), nullptr);
    EXPECT_EQ(&Piece(0), carried);

    // Onto a tile that may move: the two swap, with the drop's sound and bookkeeping.
    Keys().FocusOn(0);
    Press("Return");
    Press("Right");
    // Read from the ring, not assumed, as Right from a corner may go to the upper or the lower
    // neighbour. Either one holds a tile that may move.
    const int target = Keys().FocusedPlace();
    ASSERT_NE(target, 0);
    BoardHex* other = &Piece(target);
    Press("Return");
    EXPECT_EQ(&Piece(target), carried);
    EXPECT_EQ(&Piece(0), other);
    EXPECT_EQ(Sounds("HexDrop"), 1);
    EXPECT_GE(view.firstTurnCalls, 1);
}

TEST_F(KeyboardTest, TheWheelOverATileTurnsIt) {
    Show(Level(2, Tiles(2)));
    // The tile is picked by the wheel's position, so no focus is set beforehand.
    engine::EventSystem::Get(app.GetScene()).ScrollWorld(Centre(2), 1);
    app.Frame();
    EXPECT_EQ(TileAt(2).currentRotation, D::TopRight);
}

} // namespace
} // namespace boardtest
