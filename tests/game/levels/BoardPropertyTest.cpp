// On every shipped level, random legal drags and taps through real pointer events keep what the screen shows (which
// tile stands where, which ends are lit and with what look, solved or not) equal to a plain BoardState playing the same moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Resources.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "engine/ui/Image.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/BoardLinks.h"
#include "game/board/GameBoard.h"
#include "game/board/LevelScreen.h"
#include "game/progress/LevelSerialization.h"
#include "game/puzzle/BoardState.h"
#include "game/puzzle/PuzzlePrinters.h"

namespace {

using engine::testing::HeadlessApp;
using engine::testing::PointerDriver;

// With 220 levels this makes up to 4400 moves a run, each followed by a full comparison.
constexpr int kMovesPerLevel = 20;
// Past a turn's lock (0.375 s) and the lighting's cross-fade (0.3 s) after it.
constexpr double kSettleSeconds = 0.7;

// Stands in for the game view the board reports to. Hint mode stays off, and finished games are
// counted over the whole run, so a level's share is a difference.
struct CountingGameView : IGameViewLink {
    int finishes = 0;
    bool hintMode() const override { return false; }
    void SetUserMadeFirstTurn() override {}
    void ResetHighlightTimer() override {}
    void FinishGame() override { ++finishes; }
};

std::vector<std::string> ShippedLevelFiles() {
    std::vector<std::string> files;
    // The list is an array of packs, each with its own \"levels\"; at() throws on a missing key,
    // so a malformed list fails loudly.
    const auto list = nlohmann::json::parse(engine::Resources::LoadText("Levels/list"));
    for (const auto& pack : list) {
        for (const auto& entry : pack.at("levels")) files.push_back(entry.at("fileName").get<std::string>());
    }
    return files;
}

// Collects the moves the plain state allows, without asking the screen. Swaps are listed in both
// directions, as dragging i onto j and j onto i are different gestures: three places that can all
// be dragged and dropped on give 3 * 2 = 6 swaps, next to at most 3 turns.
std::vector<BoardMove> LegalMoves(const BoardState& board) {
    std::vector<BoardMove> moves;
    for (int i = 0; i < board.CellCount(); ++i) {
        if (board.CanTurn(i)) moves.push_back(BoardMove::Turn(i));
        if (!board.CanDrag(i)) continue;
        for (int j = 0; j < board.CellCount(); ++j) {
            if (j != i && board.CanDropOn(j)) moves.push_back(BoardMove::Swap(i, j));
        }
    }
    return moves;
}

// The environment variable replays a given run; without it each run draws its own seed. Text that
// is not a number reads as 0, which is a usable seed.
unsigned SeedFromEnvironment() {
    if (const char* given = std::getenv("TILIORA_PROPERTY_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

class BoardProperty : public ::testing::Test {
protected:
    BoardProperty() : app({.framesPerSecond = 30}), pointer(app) {
        app.GetScene().Root().Rect().sizeDelta = {1080, 1920};
        // The view is lent and the root sized before the screen is built, so both are there when
        // the level screen is put together. A frame then runs before a test touches it.
        app.GetScene().Services().SetBorrowed<IGameViewLink>(view);
        screen = &BuildLevelScreen(app.GetScene(), "");
        app.Frame();
    }

    engine::Vec2 At(int place) { return PointerDriver::CentreOf(screen->board->GetBoardCell(place).GetNode()); }

    // What the screen shows against what the plain state says, place by place.
    void ExpectScreenMatches(const BoardState& model, const HexSprites& sprites) {
        GameBoard& board = *screen->board;
        // Worked out from the screen's own lit flags rather than from the model, so the comparison
        // after the loop sets two separate results against each other.
        bool screenSolved = true;
        for (int i = 0; i < model.CellCount(); ++i) {
            SCOPED_TRACE(testing::Message() << "place " << i);
            BoardCell& cell = board.GetBoardCell(i);
            BoardHex& piece = *cell.boardHex;
            // The piece has to hang under the cell it is looked up from; a swap that changed the
            // data but not the node tree would fail here.
            ASSERT_EQ(piece.GetNode().Parent(), &cell.GetNode());
            const CellInfo* expected = model.At(i);
            // At() gives null for a hole. The cell still has a piece there, but it must be
            // inactive.
            if (!expected) {
                EXPECT_FALSE(piece.GetNode().ActiveSelf()) << "a hole";
                continue;
            }
            ASSERT_NE(piece.cellInfo, nullptr);
            EXPECT_EQ(*piece.cellInfo, *expected);
            EXPECT_EQ(piece.GetNode().Name(), "Hex " + std::to_string(i));
            // A tile without line colours has no ends to light, and its contents were compared
            // above.
            if (!expected->hexInfo || !expected->hexInfo->lineColors) continue;
            for (const auto& [edge, own] : *expected->hexInfo->lineColors) {
                const LineEndLight light = model.Light(i, edge);
                const size_t slot = static_cast<size_t>(edge);
                EXPECT_EQ(piece.crystalStates[slot], light.lit) << EnumName(edge);
                // Ends of tiles marked educationFake are checked for their light like the others,
                // but do not count towards solved.
                if (!expected->educationFake) screenSolved = screenSolved && piece.crystalStates[slot];
                // An unlit end shows the plain look of its own colour. A lit one shows its own
                // light, except a Transparent end, which takes its look from the colour it faces.
                const std::string* look = !light.lit                          ? sprites.Plain(own)
                                          : own == LineColorType::Transparent ? sprites.TransparentLitBy(light.facing)
                                                                              : sprites.Light(own);
                // Ends with no look or no image are skipped here; their lit flag has been checked
                // already.
                if (look && piece.lineImages[slot]) {
                    EXPECT_EQ(piece.lineImages[slot]->sprite, *look) << EnumName(edge);
                }
            }
        }
        EXPECT_EQ(screenSolved, model.IsSolved()) << "every counted end lit is what solved means";
        EXPECT_EQ(board.CheckForFinish(), model.IsSolved());
    }

    HeadlessApp app;
    PointerDriver pointer;
    CountingGameView view;
    LevelScreen* screen = nullptr;
};

TEST_F(BoardProperty, RandomLegalMovesKeepTheScreenEqualToThePlainState) {
    const unsigned seed = SeedFromEnvironment();
    // Printed before the first level, so a failed run can be repeated with it. The sequence of
    // moves is the same just with the same standard library, since uniform_int_distribution is not
    // fixed by the C++ standard.
    std::cout << "[ seed     ] TILIORA_PROPERTY_SEED=" << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<std::string> files = ShippedLevelFiles();
    // An exact number, so a list that comes back short cannot pass by testing fewer levels. It has
    // to be changed when levels are added or removed.
    ASSERT_EQ(files.size(), 220u);
    const HexSprites& sprites = *HexSprites::Default();

    for (const std::string& file : files) {
        SCOPED_TRACE(testing::Message() << file << " (seed " << seed << ")");
        const LevelInfo level = LevelSerialization::LoadFromFile(file);
        ASSERT_TRUE(screen->Show(level));
        app.Advance(kSettleSeconds);
        // The model starts from the same LevelInfo as the screen and from here on gets the same
        // moves.
        BoardState model(level);
        const int finishesBefore = view.finishes;
        bool solvedOnce = false;
        ExpectScreenMatches(model, sprites);
        for (int m = 0; m < kMovesPerLevel && !HasFailure(); ++m) {
            const std::vector<BoardMove> moves = LegalMoves(model);
            // Needed before the draw below: with no moves, size() - 1 would wrap round to a huge
            // number.
            if (moves.empty()) break;
            const BoardMove move = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(random)];
            SCOPED_TRACE(testing::Message()
                         << "move " << m << (move.kind == BoardMove::Kind::Turn ? ": turn " : ": drag ") << move.place
                         << (move.kind == BoardMove::Kind::Swap ? " onto " + std::to_string(move.other) : ""));
            if (move.kind == BoardMove::Kind::Turn) {
                pointer.Tap(At(move.place));
            } else {
                pointer.DragFromTo(At(move.place), At(move.other), 3);
            }
            // Applied after the gesture; a refusal would mean that LegalMoves() and the model
            // disagree about what is legal.
            ASSERT_TRUE(model.Apply(move));
            // The turn's lock and the cross-fade must be over before the comparison, or it would
            // read a board still changing and the next touch could be ignored.
            app.Advance(kSettleSeconds);
            // Remembered because a later random move can take a solved board apart again.
            solvedOnce = solvedOnce || model.IsSolved();
            ExpectScreenMatches(model, sprites);
        }
        // The finish must be reported once per level, even if the moves solve the board, break it
        // and solve it again.
        EXPECT_EQ(view.finishes - finishesBefore, solvedOnce ? 1 : 0);
        if (HasFailure()) break; // one level's story is enough to read
    }
}

} // namespace
