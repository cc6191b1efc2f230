// EconomyTestScene: the game's scene with recording fakes for the shop's and the calendar's reports, the start popup and the sounds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "game/config/ServerConfig.h"
#include "game/economy/EconomyLinks.h"
#include "game/economy/EnergyController.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameOptions.h"
#include "tests/game/GameSceneFixture.h"

namespace economytest {

// The fixture builds the game's scene with recorders in place of the economy reports, the start
// popup and the sounds. SetUp runs Build, which lends the recorders to the scene, fetches the
// game's objects and waits until the start-up download and the first fade are over. A test then
// acts through those objects or the pointer and compares the recorded lines, which keep the order
// of the calls. The recorders belong to the fixture, so building again does not clear them.
struct RecordingReport : IEconomyReport {
    std::vector<std::string> lines;
    void RegisterPopupView(const std::string& popup) override { lines.push_back("popup " + popup); }
    void RegisterEnergyShopOpened(const std::string& level) override { lines.push_back("shop " + level); }
    void RegisterUnlimitedEnergyPurchased(int pack, const std::string& level) override {
        lines.push_back("unlimited " + std::to_string(pack) + " " + level);
    }
    void RegisterCoinsSpent(int coins, const std::string& item) override {
        lines.push_back("spent " + std::to_string(coins) + " " + item);
    }
    void RegisterDailyReward(int day) override { lines.push_back("reward " + std::to_string(day)); }
};

struct RecordingStartPopup : IStartLevelPopup {
    std::vector<std::string> shown;
    // Keeps only the title, so the record does not depend on the level object afterwards.
    void ShowPopup(LevelListItemInfo& level) override { shown.push_back(level.title); }
};

class EconomyScene : public gametest::GameSceneTest {
protected:
    void SetUp() override { Build(); }
    void Build(GameOptions options = {}) {
        Borrow<IEconomyReport>(report);
        Borrow<IStartLevelPopup>(startPopup);
        Borrow<ISoundLink>(sound);
        BuildScene(options);
        energy = EnergyController::inst();
        progress = PlayerProgressManager::inst();
        config = ServerConfig::inst();
        // The start-up download (to a closed port) is over, and the first view's fade has
        // ended, so touches reach the popups.
        ASSERT_TRUE(app.RunUntilReal([this] { return config->ConfigUpdated(); }, 10));
        app.Advance(0.5);
    }
    // A child of `node` by a path of names ("restorePack/restoreButton").
    static engine::Node& At(engine::Node& node, const std::string& path) { return gametest::NodeAt(node, path); }

    RecordingReport report;
    RecordingStartPopup startPopup;
    gametest::RecordingSound sound;
    EnergyController* energy = nullptr;
    PlayerProgressManager* progress = nullptr;
    ServerConfig* config = nullptr;
};

} // namespace economytest
