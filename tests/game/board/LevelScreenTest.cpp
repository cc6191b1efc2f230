// The developer level screen: the sample levels load and build, and a solved board shows the banner.
#include "tests/game/board/BoardTestScene.h"

#include "engine/ui/Raycaster.h"
#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/JsonParser.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "tests/game/GameSceneFixture.h"

namespace boardtest {
namespace {

using LevelScreenTest = BoardTest;

TEST_F(LevelScreenTest, TheSampleLevelsLoadAndBuild) {
    for (const char* name : {"dev_side1", "dev_side3", "dev_side5"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(screen->Load(name));
        app.Advance(0.4);
        EXPECT_EQ(screen->level.fileName, name);
        EXPECT_EQ(Board().cellsList.size(), static_cast<size_t>(BoardGeometry::CellCount(screen->level.side)));
        const std::string saved = Board().GetSerializedGameState();
        EXPECT_EQ(JsonParser::ParseJson<CellList>(saved), screen->level.startCellsInfo);
    }
    EXPECT_FALSE(app.Logs().Contains(engine::LogLevel::Error, "Level"));
}

TEST_F(LevelScreenTest, SmallBoardsGetSmallerTilesAndThePanelFramesEveryBoard) {
    struct Case {
        int side;
        int rotation;
        float maxSocket; // of the canvas width
    };
    for (const Case& c : {Case{1, 0, 0.34f}, Case{2, 0, 0.34f}, Case{3, 0, 0.25f}, Case{5, 0, 0.15f},
                          Case{5, 30, 0.15f}, Case{2, 0, 0.34f}}) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " turned " << c.rotation);
        Show(Level(c.side, CellList(static_cast<size_t>(BoardGeometry::CellCount(c.side)), Tile({}, R::NoRotate)),
                   c.rotation));
        EXPECT_LE(Cell(0).GetNode().Size().x, 1080 * c.maxSocket + 0.5f);
        // Every socket's centre lies on the panel, which stays on the canvas.
        const engine::Node& panel = *screen->panel;
        for (BoardCell* cell : Board().cellsList) {
            EXPECT_TRUE(engine::Raycaster::Contains(panel, At(cell->cellIndex))) << cell->cellIndex;
        }
        const engine::Vec2 half = panel.Size() * 0.5f * Board().GetNode().Rect().scale.x;
        EXPECT_LT(half.x, 540.0f);
        EXPECT_LT(half.y, 960.0f);
    }
}

// As `tiliora --level L1` runs: the game's scene, the level screen's own stand-in for
// level play, and a tap on the socket scripts call "Cell 3".
TEST(LevelScreenRun, ATapOnCell3SolvesLevelOneOneAndShowsTheBanner) {
    engine::testing::HeadlessApp app;
    app.GetScene().Root().Rect().sizeDelta = {1080, 1920};
    GameOptions options;
    options.level = "L1";
    BuildGameScene(app.GetScene(), options);
    LevelScreen& screen = BuildLevelScreen(app.GetScene(), options.level);
    app.Frame();
    ASSERT_NE(screen.gameView, nullptr) << "nothing else set a level play hand-over";
    const engine::Node* cell = gametest::FindActive(app.GetScene().Root(), "Cell 3");
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(gametest::FindActive(*cell, "Hex 3"), nullptr);
    EXPECT_FALSE(screen.board->CheckForFinish());

    engine::testing::PointerDriver pointer(app);
    pointer.Tap(engine::testing::PointerDriver::CentreOf(*cell));
    app.Advance(1.0);
    EXPECT_TRUE(screen.board->CheckForFinish());
    EXPECT_TRUE(screen.solvedBanner->ActiveSelf());
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Info, "Level solved"));
    EXPECT_EQ(screen.gameView->finishCalls, 1);
}

} // namespace
} // namespace boardtest
