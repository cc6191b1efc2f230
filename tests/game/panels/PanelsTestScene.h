// PanelsTestScene: the whole game scene on a phone canvas, with level play's real panels, a sound recorder and no lessons.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "game/base/SoundLink.h"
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
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/views/ViewManager.h"

namespace panelstest {

struct RecordingSound : ISoundLink {
    std::vector<SoundType> played;
    void PlaySound(SoundType sound, bool) override { played.push_back(sound); }
    int Count(SoundType sound) const {
        int n = 0;
        for (SoundType s : played) n += s == sound;
        return n;
    }
};

class PanelsTest : public ::testing::Test {
protected:
    PanelsTest() : pointer(app) {
        app.GetScene().Root().Rect().sizeDelta = {1080, 1920};
        engine::Services& services = app.GetScene().Services();
        services.SetBorrowed<ISoundLink>(sound);
        // The lessons of the teaching levels would stand over the board.
        services.SetBorrowed<IPlayTutorials>(noLessons);
        // A returning player: no consent popup over the level.
        engine::PreferenceStore::Instance().SetInt("policy_popup_shown_", 1);
        BuildGameScene(app.GetScene(), GameOptions{});
        app.RunUntil([] { return ServerConfig::inst() && ServerConfig::inst()->ConfigUpdated(); }, 5);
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
    LevelListItemInfo& Level(const std::string& title) {
        LevelListItemInfo* level = catalogue->FindLevelListItemInfoByTitle(title);
        EXPECT_NE(level, nullptr) << title;
        return *level;
    }
    // Starts the level and waits out the switch of views.
    void Start(const std::string& title) {
        view->StartGame(Level(title));
        app.Advance(FadeSeconds);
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
    bool Active(const engine::Node* node) const { return node && node->ActiveInHierarchy(); }
    engine::Node* Find(const engine::Node& under, const std::string& name) const {
        for (const auto& child : under.Children()) {
            if (child->Name() == name) return child.get();
            if (engine::Node* found = Find(*child, name)) return found;
        }
        return nullptr;
    }
    void Tap(const engine::Node& under, const std::string& name) {
        engine::Node* node = Find(under, name);
        ASSERT_NE(node, nullptr) << name;
        pointer.Tap(*node);
        app.Frame();
    }
    int Energy() const { return EnergyController::inst()->EnergyCount(); }
    static constexpr double FadeSeconds = 0.85;

    engine::testing::HeadlessApp app;
    engine::testing::PointerDriver pointer;
    RecordingSound sound;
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
