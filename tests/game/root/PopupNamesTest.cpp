// --popup: the table of popups by name, the option's reasons, and each row opening its popup over the first view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/HeadlessApp.h"
#include "game/economy/DailyGoalPopup.h"
#include "game/economy/EnergyStorePopup.h"
#include "game/economy/RewardsPopup.h"
#include "game/mainmenu/TutorialPopup.h"
#include "game/menus/PaidPackPopup.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/root/PopupNames.h"
#include "game/views/ViewManager.h"

// Checks the popup option from its text to the open popup. The first test covers the parser: which
// names it takes, what it says about others, and which options it refuses beside it. The second
// builds a scene for each name, calls the opener found in the table and asks the popup itself
// whether it is open.
TEST(PopupNames, TheOptionTakesANameOfTheTableAndSaysWhichOnesThereAre) {
    std::string error;
    auto options = ParseGameOptions({"--popup", "energy", "--clock", "2026-12-24T08:30:00"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->popup, "energy");

    // Each reason is only a part of the message, looked for with find, so the wording around it
    // may change.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--popup"}, "needs a value"},
        {{"--popup", "shop"}, "--popup is one of energy, paidpack, rewards, crown, tutorial, not \"shop\""},
        {{"--popup", "energy", "--gallery"}, "does not go with --gallery or --level"},
        {{"--popup", "rewards", "--level", "L1"}, "does not go with --gallery or --level"},
    };
    for (const auto& [args, reason] : cases) {
        EXPECT_FALSE(ParseGameOptions(args, error)) << args.back();
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    EXPECT_NE(GameOptionsUsage().find("--popup NAME"), std::string::npos);
    // Names are matched by exact case.
    EXPECT_EQ(FindPopupName("Energy"), nullptr);
}

TEST(PopupNames, EachRowOpensItsPopupOverTheFirstView) {
    struct Row {
        const char* name;
        bool (*open)();
    };
    // The lambdas call inst() only when run, after the row's scene has been built, so no popup is
    // looked up too early.
    const Row rows[] = {
        {"energy", [] { return EnergyStorePopup::inst()->IsOpen(); }},
        {"paidpack", [] { return PaidPackPopup::inst()->IsOpen(); }},
        {"rewards", [] { return RewardsPopup::inst()->IsOpen(); }},
        {"crown", [] { return DailyGoalPopup::inst()->isActive(); }},
        {"tutorial", [] { return TutorialPopup::inst()->IsOpen(); }},
    };
    // A popup added to the table without a row here stops the test, so the list cannot fall
    // behind.
    ASSERT_EQ(PopupNames().size(), std::size(rows));
    for (const Row& row : rows) {
        // A new app for each row, so that a popup left open by the row before cannot satisfy the
        // checks.
        engine::testing::HeadlessApp app;
        BuildGameScene(app.GetScene(), GameOptions{});
        const PopupName* popup = FindPopupName(row.name);
        ASSERT_NE(popup, nullptr) << row.name;
        ASSERT_NE(popup->open, nullptr) << row.name;
        popup->open(app.GetScene(), GameOptions{});
        app.Advance(0.5);
        EXPECT_TRUE(row.open()) << row.name;
        // The popup must also be known to the view manager, not merely report itself open.
        EXPECT_NE(ViewManager::inst()->CurrentPopup, nullptr) << row.name;
    }
}
