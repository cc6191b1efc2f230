// LessonPicture: each lesson is a scene of the board's own sockets and pieces, centred in its frame, that ends joined.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/HexSprites.h"
#include "game/board/LessonPicture.h"

namespace {

using D = LineDirectionType;

struct LitEnd {
    int piece; // "Hex <piece>", the piece that stood in that socket at the start
    // Picks the line image by its name through getFieldByType; only that image's sprite is then
    // compared.
    D edge;
    std::string sprite;
};

struct LessonCase {
    const char* name;
    LessonScene scene;
    int sockets;
    // What the lesson's move leaves: the ends it joins, and a backdrop it changes.
    std::vector<LitEnd> lit;
    // Below zero means the lesson changes no backdrop, and the check on changedBackdrop is
    // skipped.
    int changedPiece = -1;
    std::string changedBackdrop;
};

// GoogleTest finds this by argument type when it prints a parameter, so it must stay in the
// namespace of LessonCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const LessonCase& lesson, std::ostream* out) { *out << lesson.name; }

const std::vector<LessonCase>& Cases() {
    // Built on the first call, which comes from the test registration before main, so it does not
    // depend on the order of other static objects. The ends come in joined pairs: in Swap, 0's
    // TopRight meets 2's BottomLeft, and 2's BottomRight meets 1's TopLeft, so piece 2 ends up
    // between the others.
    static const std::vector<LessonCase> cases = {
        {"Turn", LessonScene::Turn, 2, {{0, D::TopRight, "OrangeLight"}, {1, D::Bottom, "OrangeLight"}}, -1, ""},
        {"Swap",
         LessonScene::Swap,
         3,
         {{0, D::TopRight, "BlueLight"},
          {2, D::BottomLeft, "BlueLight"},
          {2, D::BottomRight, "BlueLight"},
          {1, D::TopLeft, "BlueLight"}},
         -1,
         ""},
        {"Hint",
         LessonScene::Hint,
         3,
         {{0, D::TopRight, "YellowLight"},
          {2, D::BottomLeft, "YellowLight"},
          {2, D::BottomRight, "YellowLight"},
          {1, D::TopLeft, "YellowLight"}},
         2,
         "backgroundFreeze"},
        {"MoveAndTurn",
         LessonScene::MoveAndTurn,
         3,
         {{0, D::TopRight, "GreenLight"},
          {2, D::BottomLeft, "GreenLight"},
          {2, D::BottomRight, "GreenLight"},
          {1, D::TopLeft, "GreenLight"}},
         -1,
         ""},
        {"ClearEnds",
         LessonScene::ClearEnds,
         3,
         {{0, D::TopRight, "RedLight"},
          {1, D::BottomLeft, "TransparentRed"},
          {1, D::BottomRight, "TransparentPurpur"},
          {2, D::BottomLeft, "PurpurLight"}},
         -1,
         ""},
        {"Frozen",
         LessonScene::Frozen,
         3,
         {{0, D::TopRight, "BlueLight"}, {2, D::BottomLeft, "BlueLight"}},
         0,
         "backgroundFreeze"},
    };
    return cases;
}

class LessonPictureTest : public ::testing::TestWithParam<LessonCase> {
protected:
    // Each call adds another frame with its own picture to the same scene, so a test that calls it
    // twice has two of them. The scene owns both.
    LessonPicture& Build(engine::Vec2 frameSize = {760, 500}) {
        engine::Node& frame = app.CreateNode("tutorImage");
        // The size is set before the picture is built and shown, because the scene is fitted to
        // its frame.
        frame.Rect().sizeDelta = frameSize;
        LessonPicture& picture = BuildLessonPicture(frame);
        picture.Show(GetParam().scene);
        return picture;
    }

    static BoardHex* PieceNamed(const LessonPicture& picture, int index) {
        std::vector<BoardHex*> pieces;
        // Searches the whole stage, inactive nodes included, because a piece keeps its name when
        // it moves to another socket. Looking in socket i alone would miss it after a swap.
        picture.stage->GetComponentsInChildren(pieces, true);
        for (BoardHex* piece : pieces) {
            if (piece->GetNode().Name() == "Hex " + std::to_string(index)) return piece;
        }
        return nullptr;
    }

    static bool AllLit(const LessonPicture& picture) {
        for (const LitEnd& end : GetParam().lit) {
            const BoardHex* piece = PieceNamed(picture, end.piece);
            // A missing piece or image counts as not lit, so the caller gets a plain false and no
            // null is followed.
            const engine::Image* line = piece ? piece->getFieldByType(EnumName(end.edge)) : nullptr;
            if (!line || line->sprite != end.sprite) return false;
        }
        return true;
    }

    // Runs the picture until the lesson's ends are all lit; false when they never are.
    bool PlayUntilLit(const LessonPicture& picture, double seconds = 6) {
        // Looks before it advances, so a scene already lit costs no time. The check after the loop
        // catches ends that light during the last 0.05 s step.
        for (double t = 0; t < seconds; t += 0.05) {
            if (AllLit(picture)) return true;
            app.Advance(0.05);
        }
        return AllLit(picture);
    }

    engine::testing::HeadlessApp app;
};

TEST_P(LessonPictureTest, IsMadeOfTheBoardsSocketsAndPiecesAndTakesNoTouch) {
    LessonPicture& picture = Build();
    const HexSprites& board = *HexSprites::Default();
    ASSERT_EQ(picture.sockets.size(), static_cast<size_t>(GetParam().sockets));
    for (size_t i = 0; i < picture.sockets.size(); ++i) {
        const BoardCell& socket = *picture.sockets[i];
        EXPECT_EQ(socket.GetNode().Name(), "Cell " + std::to_string(i));
        ASSERT_NE(socket.background, nullptr);
        EXPECT_EQ(socket.background->sprite, "socket");
        ASSERT_NE(socket.boardHex, nullptr);
        const BoardHex& piece = *socket.boardHex;
        EXPECT_EQ(piece.GetNode().Name(), "Hex " + std::to_string(i));
        // The lookup gives null for a sprite name the board's set does not have, so this fails
        // when a lesson uses art of its own.
        EXPECT_NE(board.getFieldByType(piece.background->sprite), nullptr) << piece.background->sprite;
        for (const engine::Image* line : piece.lineImages) {
            // Slots without an image and hidden lines are skipped; only what is drawn has to come
            // from the board's set.
            if (!line || !line->GetNode().ActiveSelf()) continue;
            EXPECT_NE(board.getFieldByType(line->sprite), nullptr)
                << "a line end the board does not draw: " << line->sprite;
        }
    }
    // Hidden images are collected too, since one that appears later in the lesson must not take
    // touches either.
    std::vector<engine::Image*> images;
    picture.GetNode().GetComponentsInChildren(images, true);
    for (const engine::Image* image : images) EXPECT_FALSE(image->raycastTarget) << image->GetNode().Name();
    // Pieces of no board: a tap on one asks nothing of anyone.
    for (const BoardCell* socket : picture.sockets) EXPECT_EQ(socket->boardHex->board, nullptr);
}

TEST_P(LessonPictureTest, IsCentredInItsFrameAndFitsIt) {
    for (const engine::Vec2 frame : {engine::Vec2{760, 500}, engine::Vec2{420, 300}}) {
        LessonPicture& picture = Build(frame);
        const engine::Vec2 low = picture.BoundsMin(), high = picture.BoundsMax();
        // Bounds are measured from the frame's centre, so equal margins cancel out: -300 and 300
        // add up to 0.
        EXPECT_NEAR(low.x + high.x, 0, 0.5f) << frame.x;
        EXPECT_NEAR(low.y + high.y, 0, 0.5f) << frame.x;
        EXPECT_LE(high.x - low.x, frame.x) << frame.x;
        EXPECT_LE(high.y - low.y, frame.y) << frame.x;
        // In the 760 wide frame the scene must be more than 380 and at most 760 wide.
        EXPECT_GT(high.x - low.x, frame.x / 2) << "the scene fills its frame, not a corner of it";
    }
}

TEST_P(LessonPictureTest, PlaysTheLessonsMoveUntilItsLinesLightAndThenAgain) {
    LessonPicture& picture = Build();
    // Lets the first frames run, so that the check sees the opening scene and not a picture still
    // being set up.
    app.Advance(0.1);
    EXPECT_FALSE(AllLit(picture)) << "the lesson starts before its move";
    ASSERT_TRUE(PlayUntilLit(picture));
    if (GetParam().changedPiece >= 0) {
        EXPECT_EQ(PieceNamed(picture, GetParam().changedPiece)->background->sprite, GetParam().changedBackdrop);
    }
    // It starts over: the scene comes back to its beginning, then lights once more.
    bool unlit = false;
    // One end going dark is enough to end this loop. It has to be seen before the next wait, or
    // that wait would succeed at once on the lines still lit from the first round.
    for (double t = 0; t < 4 && !unlit; t += 0.05) {
        app.Advance(0.05);
        unlit = !AllLit(picture);
    }
    EXPECT_TRUE(unlit);
    EXPECT_TRUE(PlayUntilLit(picture, 8));
}

TEST_P(LessonPictureTest, ClosedInTheMiddleOfItsMoveItStartsCleanWhenShownAgain) {
    LessonPicture& picture = Build();
    // The parent is switched off, not the picture itself, so the picture must notice that it was
    // hidden from above.
    engine::Node& frame = *picture.GetNode().Parent();
    app.Advance(1.4); // mid-move in every lesson
    frame.SetActive(false);
    // Time passes while hidden; a move that was cut short must neither finish nor leave its piece
    // between sockets.
    app.Advance(2);
    frame.SetActive(true);
    app.Advance(0.1);
    EXPECT_FALSE(AllLit(picture));
    EXPECT_EQ(picture.sockets.size(), static_cast<size_t>(GetParam().sockets));
    for (size_t i = 0; i < picture.sockets.size(); ++i) {
        // The socket's boardHex and the node tree both record where a piece is, and a move changes
        // both. After the restart they must agree again for every piece.
        EXPECT_EQ(picture.sockets[i]->boardHex, PieceNamed(picture, static_cast<int>(i)))
            << "every piece in its own socket";
        EXPECT_EQ(picture.sockets[i]->boardHex->GetNode().Parent(), &picture.sockets[i]->GetNode());
    }
    EXPECT_TRUE(PlayUntilLit(picture));
}

TEST_P(LessonPictureTest, WithReducedMotionGoesStraightToTheLessonsEndAndStays) {
    // Set before the picture is built, so the lesson is shown with reduced motion from its start.
    app.App().SetReducedMotion(true);
    LessonPicture& picture = Build();
    // Half a second instead of the usual 6: the end must appear without the move being played.
    ASSERT_TRUE(PlayUntilLit(picture, 0.5));
    // Longer than the waits in which a normal lesson lights and starts over, so a loop still
    // running would be likely to show here.
    app.Advance(10);
    EXPECT_TRUE(AllLit(picture));
    // The effective value includes the groups above the picture, so 1 means that none of them
    // leaves it faded.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(picture.GetNode()), 1);
}

// Runs every TEST_P above once for each lesson. The lesson's name becomes the end of the test's
// name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(EveryLesson, LessonPictureTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
