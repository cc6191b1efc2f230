// PanelsTestScene: the whole game scene on a phone canvas, with level play's real panels, a sound recorder and no lessons.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "game/config/ServerConfig.h"
#include "game/economy/DailyGoal.h"
#include "game/economy/EnergyController.h"
#include "game/panels/FinishPanel.h"
#include "game/panels/GamePausePanel.h"
#include "game/panels/LevelRewardPopup.h"
#include "game/panels/LevelTimePopup.h"
#include "game/play/GameView.h"
#include "game/play/PlayLinks.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/views/ViewManager.h"
#include "tests/game/GameSceneFixture.h"

namespace panelstest {

class PanelsTest : public gametest::GameSceneTest {
protected:
    // A phone by default; a test of another shape gives the screen and the canvas it makes.
    explicit PanelsTest(engine::testing::HeadlessApp::Options options = {}, engine::Vec2 canvas = {1080, 1920})
        : GameSceneTest(options) {
        app.GetScene().Root().Rect().sizeDelta = canvas;
        Borrow<ISoundLink>(sound);
        // The lessons of the teaching levels would stand over the board.
        Borrow<IPlayTutorials>(noLessons);
        ConsentGiven();
        BuildScene();
        WaitForConfig();
        view = GameView::inst();
        progress = PlayerProgressManager::inst();
        catalogue = LevelSerialization::inst();
        finish = FinishPanel::inst();
        pause = GamePausePanel::inst();
        timeOut = LevelTimePopup::inst();
        reward = LevelRewardPopup::inst();
    }

    // Changes the configuration before anything has read from it.
    template <class Change>
    void Configure(Change change) {
        server_config::ServerConfigDO config = ServerConfig::inst()->Config();
        change(config);
        ServerConfig::inst()->SetConfig(config);
    }
    // Solves the level as the board would report it.
    void Solve() { view->FinishGame(); }
    // Starts and solves, then lets the sequence reach its reward chain.
    void Finish(const std::string& title) {
        Start(title);
        Solve();
        app.Advance(FinishPanel::RewardsDelay + 0.1);
    }
    void Back() {
        ViewManager::inst()->PerformBack();
        app.Frame();
    }
    // A popup's slide in or out, with room to spare.
    void Slide() { app.Advance(0.6); }
    int Energy() const { return EnergyController::inst()->EnergyCount(); }

    gametest::RecordingSound sound;
    PlayTutorialsStandIn noLessons;
    GameView* view = nullptr;
    PlayerProgressManager* progress = nullptr;
    LevelSerialization* catalogue = nullptr;
    FinishPanel* finish = nullptr;
    GamePausePanel* pause = nullptr;
    LevelTimePopup* timeOut = nullptr;
    LevelRewardPopup* reward = nullptr;
};

} // namespace panelstest
