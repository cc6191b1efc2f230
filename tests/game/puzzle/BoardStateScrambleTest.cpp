// BoardState's scramble of a timed level: the order of its draws, what it leaves alone, and a start with nothing to mix.
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "game/puzzle/BoardState.h"
#include "game/puzzle/PuzzlePrinters.h"

namespace {

using D = LineDirectionType;
using C = LineColorType;
using R = RotationType;

CellInfo Tile(C color, R type = R::RotateAndMove, bool fixed = false) {
    HexInfo hex;
    hex.fixed = fixed;
    hex.rotationType = type;
    hex.currentRotation = D::Top;
    hex.lineColors = LineColorMap{{D::Top, color}};
    return CellInfo{hex, false};
}

CellInfo Turned(CellInfo cell, int steps) {
    for (int i = 0; i < steps; ++i) cell.hexInfo->RotateNext();
    return cell;
}

// Answers the draws from a script, in order, and notes what each asked for.
struct ScriptedDraws {
    std::deque<int> answers;
    std::vector<std::pair<int, int>> asked;
    BoardState::DrawRange Draw() {
        return [this](int min, int max) {
            asked.emplace_back(min, max);
            EXPECT_FALSE(answers.empty()) << "more draws than scripted";
            if (answers.empty()) return min;
            const int answer = answers.front();
            answers.pop_front();
            // An answer out of the range asked for means the draws came in another order.
            EXPECT_TRUE(answer >= min && answer < max) << answer << " for [" << min << ", " << max << ")";
            return answer >= min && answer < max ? answer : min;
        };
    }
};

// The draws are the stream: the same answers must give the same board, in this order.
TEST(BoardStateScramble, DrawsInOneOrderAndMixesOnlyTilesThatMayMove) {
    const CellInfo mover = Tile(C::Red);
    const CellInfo turnOnly = Tile(C::Yellow, R::RotateNoMove);
    const CellInfo neverTurns = Tile(C::Blue, R::NoRotate);
    const CellInfo frozen = Tile(C::Green, R::RotateAndMove, true);
    CellList cells{mover, turnOnly, neverTurns, frozen, std::nullopt, CellInfo{}};
    ScriptedDraws draws;
    draws.answers = {
        1, 1,       // the turn-only tile: a draw before every turn, one turn
        1, 0,       // round 1: places 2 and 0 (the movable ones are 0 and 2)
        2, 2, 2,    //   the red turns twice; the blue never turns and draws nothing
        0, 0,       // round 2: place 0 (now the blue) with itself
        1, 1,       // round 3: place 2 (now the red) with itself
        0,          //   no turn for it at first,
        1, 0,       //   then one
        0, 0, 0, 0, // rounds 4 to 6 (a round for each place): the blue at 0 with itself
        0, 0,
    };
    ASSERT_TRUE(BoardState::Scramble(cells, draws.Draw()));
    EXPECT_TRUE(draws.answers.empty()) << draws.answers.size() << " draws left";
    const CellList expected{neverTurns, Turned(turnOnly, 1), Turned(mover, 3), frozen, std::nullopt, CellInfo{}};
    EXPECT_EQ(cells, expected);
    const std::pair<int, int> turn{0, 6}, pick{0, 2};
    const std::vector<std::pair<int, int>> asked{turn, turn, pick, pick, turn, turn, turn, pick, pick, pick,
                                                 pick, turn, turn, turn, pick, pick, pick, pick, pick, pick};
    EXPECT_EQ(draws.asked, asked);
}

TEST(BoardStateScramble, AStartWithNothingThatMovesStaysAsItIsAndDrawsNothing) {
    struct Case {
        const char* what;
        CellList cells;
    };
    const Case cases[] = {
        {"no places", {}},
        {"holes and empty places", {std::nullopt, CellInfo{}, CellInfo{}}},
        {"frozen tiles", {Tile(C::Red, R::RotateAndMove, true), Tile(C::Blue, R::NoRotate, true)}},
        {"turn-only tiles", {Tile(C::Red, R::RotateNoMove), std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellList cells = c.cells;
        ScriptedDraws draws;
        EXPECT_FALSE(BoardState::Scramble(cells, draws.Draw()));
        EXPECT_EQ(cells, c.cells);
        EXPECT_TRUE(draws.asked.empty());
    }
}

} // namespace
