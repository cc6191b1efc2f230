// The game's scene carries the navigation frame, and a screen built after it still draws beneath the popups.
#include <gtest/gtest.h>

#include "engine/testing/HeadlessApp.h"
#include "game/board/LevelScreen.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/views/PopUp.h"
#include "game/views/ScreenLock.h"
#include "game/views/ViewManager.h"

namespace {

TEST(GameSceneFrame, ViewsDrawUnderThePopupAndTheLockCoversEverything) {
    engine::testing::HeadlessApp app;
    BuildGameScene(app.GetScene(), GameOptions{});
    LevelScreen& screen = BuildLevelScreen(app.GetScene(), "L1");
    app.Frame();

    ASSERT_NE(ViewManager::inst(), nullptr);
    ASSERT_NE(PopUp::inst(), nullptr);
    ASSERT_NE(ScreenLock::Instance(), nullptr);

    engine::Node& root = app.GetScene().Root();
    const engine::Node* views = screen.GetNode().Parent();
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->Name(), "Views");
    EXPECT_LT(views->SiblingIndex(), PopUp::inst()->GetNode().SiblingIndex());
    // Single instances made on demand may come after it (they draw nothing); the lock
    // brings itself to the front whenever it blocks or fades.
    EXPECT_GT(ScreenLock::Instance()->GetNode().SiblingIndex(), PopUp::inst()->GetNode().SiblingIndex());
    EXPECT_EQ(root.Child(0), views);
}

} // namespace
