// EconomyTestScene: the game's scene with recording fakes for the shop's and the calendar's reports, the start popup and the sounds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "game/base/SoundLink.h"
#include "game/config/ServerConfig.h"
#include "game/economy/EconomyLinks.h"
#include "game/economy/EnergyController.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"

namespace economytest {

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
    void ShowPopup(LevelListItemInfo& level) override { shown.push_back(level.title); }
};

struct RecordingSound : ISoundLink {
    std::vector<SoundType> played;
    void PlaySound(SoundType sound, bool) override { played.push_back(sound); }
    int Count(SoundType sound) const {
        int n = 0;
        for (SoundType s : played) n += s == sound;
        return n;
    }
};

class EconomyScene : public ::testing::Test {
protected:
    void SetUp() override { Build(); }
    void Build(GameOptions options = {}) {
        auto& services = app.GetScene().Services();
        services.SetBorrowed<IEconomyReport>(report);
        services.SetBorrowed<IStartLevelPopup>(startPopup);
        services.SetBorrowed<ISoundLink>(sound);
        BuildGameScene(app.GetScene(), options);
        energy = EnergyController::inst();
        progress = PlayerProgressManager::inst();
        config = ServerConfig::inst();
        // The start-up download (to a closed port) is over, and the first view's fade has
        // ended, so touches reach the popups.
        ASSERT_TRUE(app.RunUntilReal([this] { return config->ConfigUpdated(); }, 10));
        app.Advance(0.5);
    }
    // A child of `node` by a path of names ("restorePack/restoreButton").
    static engine::Node& At(engine::Node& node, const std::string& path) {
        engine::Node* at = &node;
        std::size_t from = 0;
        while (at && from <= path.size()) {
            const std::size_t slash = path.find('/', from);
            at = at->FindChild(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        EXPECT_NE(at, nullptr) << path;
        return *at;
    }

    engine::testing::HeadlessApp app;
    engine::testing::PointerDriver pointer{app};
    RecordingReport report;
    RecordingStartPopup startPopup;
    RecordingSound sound;
    EnergyController* energy = nullptr;
    PlayerProgressManager* progress = nullptr;
    ServerConfig* config = nullptr;
};

} // namespace economytest
