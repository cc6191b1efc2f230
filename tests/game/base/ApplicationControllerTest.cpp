// ApplicationController: first run, the hint exchange, fonts, screen shape, switches and rating.
#include <gtest/gtest.h>

#include "../device/DeviceTestModules.h"
#include "ShellTestLinks.h"
#include "engine/platform/OpenUrl.h"
#include "engine/testing/HeadlessApp.h"
#include "game/base/ApplicationController.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/Localization.h"
#include "game/root/GameScene.h"

using engine::testing::HeadlessApp;

namespace {

// Builds the whole game scene over test links that stand in for the device, the old hints, the
// notifications and the first view. Values go in through the links and the preferences before the
// scene is built, and results are read from the controller, the preferences and what the links
// recorded. Tests that go through several cases build their own app and links on each turn instead
// of using the fixture's.
struct ApplicationControllerTest : ::testing::Test {
    HeadlessApp app;
    ShellTestLinks links;

    // The links must be registered before the scene is built. No frame has run when this returns,
    // so a test can look at the state before the first frame. Anything the controller reads while
    // starting has to be set before the call.
    ApplicationController& Boot() {
        links.RegisterIn(app.GetScene().Services());
        BuildGameScene(app.GetScene(), GameOptions{});
        return *ApplicationController::inst();
    }
};

} // namespace

TEST_F(ApplicationControllerTest, FreshInstallWritesVersionAndDefaultsAndOpensTheMenuOnce) {
    links.device.version = 230;
    app.Prefs().SetInt("music", 0); // a key already there keeps its value
    ApplicationController& controller = Boot();

    // These values are there before any frame has run, so the defaults are written while the scene
    // is being built.
    EXPECT_EQ(app.Prefs().GetInt("version_code"), 230);
    EXPECT_EQ(app.Prefs().GetInt("sound"), 1);
    EXPECT_EQ(app.Prefs().GetInt("music"), 0);
    EXPECT_EQ(app.Prefs().GetInt("notifications"), 1);
    EXPECT_EQ(app.Prefs().GetInt("playgames"), 1);
    EXPECT_FALSE(app.App().MultiTouchEnabled());
    EXPECT_EQ(app.App().TargetFrameRate(), 60);
    EXPECT_TRUE(links.firstView.shown.empty()) << "the menu opens before the first frame, not at creation";

    app.Frame();
    EXPECT_EQ(links.firstView.shown, std::vector<bool>{true});
    EXPECT_TRUE(app.App().FullScreen());
    EXPECT_EQ(app.Tweens().MaxEventTypes(), 50);
    // Further frames must not open the menu again; the list keeps its single entry.
    app.Frame(3);
    EXPECT_EQ(links.firstView.shown.size(), 1u);

    // The version just stored is 230, so a fresh install does not pass for an old one.
    EXPECT_FALSE(controller.CheckFromHintsToCoins());
}

TEST_F(ApplicationControllerTest, UpgraderWithStoredVersionKeepsItsPreferences) {
    // The stored version is what marks this as an upgrade. Starting leaves it as it is, because
    // the hint exchange still has to compare it with the new one.
    app.Prefs().SetInt("version_code", 150);
    Boot();
    EXPECT_EQ(app.Prefs().GetInt("version_code"), 150);
    EXPECT_FALSE(app.Prefs().HasKey("sound")) << "first-run defaults are for fresh installs only";
}

// The offer needs a stored version of at most 160, a current version of at least 195, some hints
// and no flag. The cases change these one at a time and test both edges: 160 gets the offer and
// 161 does not, 195 makes it and 194 does not.
TEST_F(ApplicationControllerTest, HintExchangeIsOfferedOnceToOldInstallations) {
    struct Case {
        const char* name;
        int storedVersion;
        int nowVersion;
        int hints;
        bool flagAlreadySet;
        bool answer;
        // The version expected after the question has been asked; it is the current one in all the
        // cases, offer or not.
        int storedAfter;
        // With no hints to exchange the flag becomes 1. When the offer is made the flag stays
        // absent.
        int flagAfter; // -1: absent
    };
    const Case cases[] = {
        {"old install with hints", 150, 195, 3, false, true, 195, -1},
        {"old install without hints", 150, 195, 0, false, false, 195, 1},
        {"version before the exchange", 150, 194, 3, false, false, 194, -1},
        {"already exchanged", 150, 195, 3, true, false, 195, 1},
        {"recent install", 194, 230, 3, false, false, 230, -1},
        {"boundary 160 is old", 160, 195, 3, false, true, 195, -1},
        {"boundary 161 is new", 161, 195, 3, false, false, 195, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessApp run;
        ShellTestLinks l;
        run.Prefs().SetInt("version_code", c.storedVersion);
        if (c.flagAlreadySet) run.Prefs().SetInt("exchange_popup_shown_", 1);
        l.device.version = c.nowVersion;
        l.oldHints.hints = c.hints;
        l.RegisterIn(run.GetScene().Services());
        BuildGameScene(run.GetScene(), GameOptions{});
        ApplicationController& controller = *ApplicationController::inst();

        // Asking has an effect: the call stores the current version. For the first case it finds
        // 150, answers true and leaves 195, so this must run before the checks below.
        EXPECT_EQ(controller.CheckFromHintsToCoins(), c.answer);
        EXPECT_EQ(run.Prefs().GetInt("version_code"), c.storedAfter);
        EXPECT_EQ(run.Prefs().GetInt("exchange_popup_shown_", -1), c.flagAfter);
        // After an offer it is the new stored version, 195 and no longer 150, that prevents a
        // second one, since the flag is still absent.
        EXPECT_FALSE(controller.CheckFromHintsToCoins()) << "the next start never offers it again";
    }
}

TEST_F(ApplicationControllerTest, FontFollowsTheLanguageOfTheTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "Fonts/jaFont"}, {"ru", "Fonts/ChalkboardSE-Bold"}, {"en", "Fonts/Skranji"}, {"de", "Fonts/Skranji"}};
    for (const auto& [locale, font] : cases) {
        SCOPED_TRACE(locale);
        // In place before the scene is built and gone at the end of the turn. It gets the same
        // locale as the link's device, so the two sources agree.
        ScopedCommonImpl device(DeviceWithLocale(locale));
        HeadlessApp run;
        ShellTestLinks l;
        l.device.locale = locale;
        l.RegisterIn(run.GetScene().Services());
        BuildGameScene(run.GetScene(), GameOptions{});
        ApplicationController& controller = *ApplicationController::inst();
        EXPECT_EQ(controller.ActualFont(), font);
        // Changed after the texts have loaded, so a font that followed the device directly would
        // switch to the Japanese one here.
        l.device.locale = "ja";
        EXPECT_EQ(controller.ActualFont(), font) << "the device's locale is read once, by the texts";
        EXPECT_FALSE(run.Logs().Contains(engine::LogLevel::Warning, "is missing")) << "the font manifest names it";
        Localization::inst()->LoadLanguage("ja");
        EXPECT_EQ(controller.ActualFont(), "Fonts/jaFont") << "a language the player picks brings its font";
    }
}

TEST_F(ApplicationControllerTest, ContentRatioIsCachedPerScreenShapeAndDecidesThePadLayout) {
    struct Case {
        int width, height;
        float ratio;
        bool pad;
    };
    // The ratio is width over height: 1536 / 2048 = 0.75 and 1080 / 1920 = 0.5625. The third, 740
    // / 1000 = 0.74, still counts as a pad, so the limit lies somewhere above 0.5625 and no higher
    // than 0.74.
    for (const Case& c :
         {Case{1536, 2048, 0.75f, true}, Case{1080, 1920, 0.5625f, false}, Case{740, 1000, 0.74f, true}}) {
        SCOPED_TRACE(c.width);
        HeadlessApp run({.screenWidth = c.width, .screenHeight = c.height});
        ShellTestLinks l;
        l.RegisterIn(run.GetScene().Services());
        BuildGameScene(run.GetScene(), GameOptions{});
        ApplicationController& controller = *ApplicationController::inst();
        EXPECT_FLOAT_EQ(controller.ContentRatio(), c.ratio);
        EXPECT_EQ(controller.IsPad(), c.pad);
        // Doubling both sides changes the size but not the shape: 3072 / 4096 is still 0.75.
        run.App().SetScreenSize(c.width * 2, c.height * 2);
        EXPECT_FLOAT_EQ(controller.ContentRatio(), c.ratio) << "the same shape keeps the cached value";
        run.App().SetScreenSize(2000, 1000);
        EXPECT_FLOAT_EQ(controller.ContentRatio(), 2.0f) << "another shape is read again";
    }
}

TEST_F(ApplicationControllerTest, NotificationSwitchStoresRaisesAndReports) {
    ApplicationController& controller = Boot();
    int raised = 0;
    // The check sits inside the handler because a listener may read the preference at once;
    // looking after the call would not show which came first.
    controller.OnNotificationStateChanged.Subscribe([&] {
        ++raised;
        EXPECT_EQ(app.Prefs().GetInt("notifications"), 0) << "stored before the event";
    });
    EXPECT_TRUE(controller.IsNotificationsEnabled());
    controller.SetNotificationsEnabled(false);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(controller.IsNotificationsEnabled());
    // One change gives one report, and it carries the new state.
    EXPECT_EQ(links.notifications.reports, std::vector<bool>{false});
    app.Prefs().DeleteKey("notifications");
    EXPECT_FALSE(controller.IsNotificationsEnabled()) << "absent counts as off";
}

TEST_F(ApplicationControllerTest, RatingOpensTheStorePageAfterADelayAndIsRememberedForGood) {
    std::vector<std::string> opened;
    // The opener is shared by the whole program and this one refers to a local list, so the
    // previous one is kept and put back at the end.
    auto previous = engine::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    ApplicationController& controller = Boot();
    EXPECT_FALSE(controller.IsGameRated());

    bool called = false;
    controller.RateGameLogic([&] { called = true; });
    EXPECT_TRUE(opened.empty());
    // Nothing has opened at 0.05 seconds, and the page is open at 0.15, so the delay has to lie
    // between the two.
    app.Advance(0.05);
    EXPECT_TRUE(opened.empty());
    app.Advance(0.1);
    ASSERT_EQ(opened.size(), 1u);
    // The desktop opens the store's web page; a phone would open RateUri in the store app.
    EXPECT_EQ(opened[0], BuildConfigurator::Instance().Common.RateWebUri);
    EXPECT_TRUE(opened[0].starts_with("https://"));
    EXPECT_TRUE(called);

    controller.SetGameRated();
    // After the restart the links are registered and the scene built again, so the answer can only
    // come from what was stored. The controller is fetched anew because the earlier reference
    // belongs to the scene before the restart.
    app.Restart();
    links.RegisterIn(app.GetScene().Services());
    BuildGameScene(app.GetScene(), GameOptions{});
    EXPECT_TRUE(ApplicationController::inst()->IsGameRated());
    engine::SetUrlOpener(previous);
}
