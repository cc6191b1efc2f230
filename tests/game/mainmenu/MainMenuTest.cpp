// The main menu's start-up chain, its consent countdown, the hint exchange, the resume offer, the tutorials and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/ScreenDump.h"
#include "engine/core/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "game/ads/AdsController.h"
#include "game/base/ShellLinks.h"
#include "game/board/BoardCell.h"
#include "game/mainmenu/MainMenu.h"
#include "game/mainmenu/MainMenuLinks.h"
#include "game/mainmenu/PolicyPopup.h"
#include "game/mainmenu/TransferHintsPopup.h"
#include "game/mainmenu/TutorialPopup.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/PacksMenuView.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/settings/SettingsMenuView.h"
#include "game/views/PopUp.h"
#include "game/views/ViewManager.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using engine::PreferenceStore;

// Stands in for the daily calendar. ShowRewardsPanel tells the chain whether a calendar is due,
// and ShowPopup only counts the call and keeps the close callback. The popup therefore counts as
// open until a test calls onClose itself, which is how a test holds the chain at this step.
struct FakeRewards : IStartupRewards {
    bool due = false;
    int shown = 0;
    std::function<void()> onClose;
    bool ShowRewardsPanel() override { return due; }
    void ShowPopup(std::function<void()> close) override {
        ++shown;
        onClose = std::move(close);
    }
};

// Takes the hand-over that would start a level and notes its title, so a test can check which
// level was asked for without a board being played.
struct RecordingStart : ILevelStart {
    std::vector<std::string> started;
    void StartGame(LevelListItemInfo& level) override { started.push_back(level.title); }
};

// Reports a version above the 150 that the upgrade test stores as the last one run, so the menu
// sees an update from an older version.
struct FakeDevice : IDeviceInfo {
    int version = 230;
    int GetAppVersionNumber() override { return version; }
    std::string GetDeviceShortLocale() override { return "en"; }
};

// The count of hints left over from the old scheme; zero means there is nothing to exchange.
struct FakeOldHints : IOldHints {
    int hints = 0;
    int GetHintsAvalible() override { return hints; }
};

// Runs the menu's start-up steps against fakes. A test writes its preferences and sets the fakes
// first, then calls Build, because the chain begins as soon as the scene runs. Most tests store
// policy_popup_shown_ as 1 to get past the consent; AdsStarted is the sign that the chain has
// reached its end.
class MainMenuChain : public gametest::GameSceneTest {
protected:
    // The fakes go in before BuildScene so that the menu finds them when the chain asks. The two
    // frames are enough for the first popup that is due to be open when Build returns.
    void Build() {
        Borrow<IStartupRewards>(rewards);
        Borrow<ILevelStart>(start);
        BuildScene();
        app.Frame(2);
    }
    PolicyPopup& Policy() { return *PolicyPopup::inst(); }
    bool AdsStarted() { return AdsController::inst()->IsInitialized(); }
    PreferenceStore& Store() { return PreferenceStore::Instance(); }

    FakeRewards rewards;
    RecordingStart start;
};

TEST_F(MainMenuChain, TheConsentComesFirstAndItsContinueButtonOnlyAfterTheCountdown) {
    Build();
    ASSERT_TRUE(MainMenu::inst()->isActive());
    ASSERT_TRUE(Policy().IsOpen());
    EXPECT_EQ(Policy().fakeText->text, "Continue (5)");
    // The privacy link is underlined as wide as its words, line by line, not by a fixed bar.
    EXPECT_TRUE(Policy().readText->underline);
    EXPECT_EQ(Find(Policy().readText->GetNode(), "underline"), nullptr);
    // Just over one second, so the label has dropped exactly one step, from 5 to 4, without
    // resting on the boundary itself.
    app.Advance(1.05);
    EXPECT_EQ(Policy().fakeText->text, "Continue (4)");
    EXPECT_FALSE(Policy().okButton->ActiveSelf());
    // The back key does nothing meanwhile.
    ViewManager::inst()->PerformBack();
    // Half a second is the time the other tests give a popup to close, so a back key that did work
    // would show here.
    app.Advance(0.5);
    EXPECT_TRUE(Policy().IsOpen());
    // The countdown has now run 1.05 + 0.5 + 4 = 5.55 seconds, past its five, so the real button
    // has replaced the counting one.
    app.Advance(4);
    EXPECT_TRUE(Policy().okButton->ActiveSelf());
    EXPECT_FALSE(Policy().fakeButton->ActiveSelf());
    // The end of the countdown alone does not move the chain on. The ads wait until the popup has
    // been closed, and the stored flag is checked after that close too.
    EXPECT_FALSE(AdsStarted());
    Policy().Close();
    app.Advance(0.5);
    EXPECT_EQ(Store().GetInt("policy_popup_shown_"), 1);
    EXPECT_TRUE(AdsStarted()) << "nothing else was due, so the chain ended";
}

// With the consent already stored, the chain goes straight to the calendar and stops there, since
// the fake never closes by itself.
TEST_F(MainMenuChain, AGivenConsentIsNeverAskedAgainAndTheCalendarWaitsForItsClose) {
    Store().SetInt("policy_popup_shown_", 1);
    rewards.due = true;
    Build();
    EXPECT_FALSE(Policy().IsOpen());
    EXPECT_EQ(rewards.shown, 1);
    EXPECT_FALSE(AdsStarted());
    // Calling an empty std::function throws, so the test stops here if no callback was handed
    // over.
    ASSERT_TRUE(rewards.onClose);
    rewards.onClose();
    // No frame runs between the callback and this check: closing the calendar carries the chain to
    // its end within the same call.
    EXPECT_TRUE(AdsStarted());
    EXPECT_TRUE(MainMenu::inst()->ChainEnded());
    // Showing the menu again later runs no second chain.
    MainMenu::inst()->ShowPolicyPopup();
    // The fake still says a calendar is due, so a second run of the chain would raise the count to
    // 2.
    EXPECT_EQ(rewards.shown, 1);
}

// The exchange needs several things together: a consent already given, an old version_code in the
// store, a newer version from the device and hints left over. All of them are set before Build,
// because the chain reads them on its way.
TEST_F(MainMenuChain, AnUpgraderWithOldHintsGetsThemAsCoinsOnce) {
    FakeDevice device;
    FakeOldHints oldHints;
    oldHints.hints = 3;
    app.GetScene().Services().SetBorrowed<IDeviceInfo>(device);
    app.GetScene().Services().SetBorrowed<IOldHints>(oldHints);
    Store().SetInt("policy_popup_shown_", 1);
    Store().SetInt("version_code", 150); // a version with the old hints ran here
    Store().SetInt("hints", 3);
    Build();
    TransferHintsPopup& popup = *TransferHintsPopup::inst();
    ASSERT_TRUE(popup.IsOpen());
    PlayerProgressManager& progress = *PlayerProgressManager::inst();
    // The hints are gone while the popup is still open, so the exchange does not depend on the
    // player closing it.
    EXPECT_EQ(progress.GetHintsAvalible(), 0);
    // The label is compared with ActualHintPrice() as it stands, not multiplied by the three
    // hints.
    EXPECT_EQ(popup.coinsText->text, std::to_string(progress.ActualHintPrice()));
    // The flag is already stored with the popup open, so leaving the game at this point does not
    // bring the offer back.
    EXPECT_EQ(Store().GetInt("exchange_popup_shown_"), 1);
    EXPECT_FALSE(AdsStarted());
    popup.Close();
    app.Advance(0.5);
    EXPECT_TRUE(AdsStarted());
}

TEST_F(MainMenuChain, PlayOffersTheUnfinishedGameOnlyOnTheWayInFromTheStart) {
    Store().SetInt("policy_popup_shown_", 1);
    Build();
    // The save goes by the level's id, L1, while the start below is recorded by its title, 1-1. It
    // is written after Build because the menu looks for it when Play is pressed, not when the
    // scene is made.
    PlayerProgressManager::inst()->SaveUncompletedGame("L1", "[]");
    MainMenu::inst()->ShowPacks();
    app.Advance(0.5);
    ASSERT_TRUE(PopUp::inst()->IsOpen());
    PopUp::inst()->OkPress();
    app.Advance(0.5);
    EXPECT_EQ(start.started, std::vector<std::string>{"1-1"});

    // Back at the menu from elsewhere: straight to the packs.
    ViewManager::inst()->ShowView(PacksMenuView::inst(), true);
    // Going to the packs and back makes the packs the view the menu was reached from, which is
    // what turns the resume offer off.
    ViewManager::inst()->ShowView(MainMenu::inst(), true);
    app.Advance(0.5);
    MainMenu::inst()->ShowPacks();
    app.Advance(1);
    EXPECT_FALSE(PopUp::inst()->IsOpen());
    EXPECT_TRUE(PacksMenuView::inst()->isActive());
}

// The breathing shows as a change of scale, so any value other than 1 means it runs. When the
// focus goes, the scale must return to exactly 1 on both axes and not freeze in mid-breath; when
// the focus comes back, the breathing starts again.
TEST_F(MainMenuChain, PipBreathesOnlyWhileTheWindowHasTheFocus) {
    Store().SetInt("policy_popup_shown_", 1);
    Build();
    engine::Node& frog = *MainMenu::inst()->frog;
    app.Advance(0.6);
    EXPECT_NE(frog.Rect().scale.x, 1.0f);
    app.Focus(false);
    app.Advance(1.0);
    EXPECT_EQ(frog.Rect().scale.x, 1.0f);
    EXPECT_EQ(frog.Rect().scale.y, 1.0f);
    app.Focus(true);
    app.Advance(0.6);
    EXPECT_NE(frog.Rect().scale.x, 1.0f);
}

TEST_F(MainMenuChain, TheSettingsButtonShowsTheSettingsScreenWithItsRows) {
    Store().SetInt("policy_popup_shown_", 1);
    Build();
    MainMenu::inst()->ShowSettings();
    app.Advance(1);
    SettingsMenuView& settings = *SettingsMenuView::inst();
    EXPECT_TRUE(settings.isActive());
    ASSERT_NE(settings.soundText, nullptr);
    EXPECT_EQ(settings.soundText->text, "Sound");
    // Opening the settings must use the one screen in the scene and not add a second.
    EXPECT_EQ(app.GetScene().FindAll<SettingsMenuView>(true).size(), 1u);
}

TEST_F(MainMenuChain, TheBackKeyOnTheMainMenuQuits) {
    Store().SetInt("policy_popup_shown_", 1);
    Build();
    ViewManager::inst()->PerformBack();
    EXPECT_TRUE(engine::Application::Current()->QuitRequested());
}

TEST_F(MainMenuChain, ATeachingLevelShowsItsLessonOnEveryFreshStartButNotOnResume) {
    Store().SetInt("policy_popup_shown_", 1);
    Build();
    TutorialPopup& tutorial = *TutorialPopup::inst();
    // Two rounds show that having seen a lesson does not suppress it the next time. The loop's
    // start hides the fixture's member of the same name.
    for (int start = 0; start < 2; ++start) {
        tutorial.CheckAndShow("1-4");
        app.Advance(0.5);
        ASSERT_TRUE(tutorial.IsOpen()) << start;
        EXPECT_EQ(tutorial.headerText->text, "Swap the tiles");
        EXPECT_EQ(tutorial.picture->Shown(), LessonScene::Swap);
        tutorial.Close();
        app.Advance(0.5);
    }
    // A level without a lesson: CheckAndShow leaves the popup closed.
    tutorial.CheckAndShow("1-5");
    EXPECT_FALSE(tutorial.IsOpen());
    // L4 is the id of level 1-4. With its unfinished game saved, the same call that opened the
    // lesson twice above now does nothing.
    PlayerProgressManager::inst()->SaveUncompletedGame("L4", "[]");
    tutorial.CheckAndShow("1-4");
    EXPECT_FALSE(tutorial.IsOpen());
}

TEST_F(MainMenuChain, EveryLessonIsDrawnWithTheBoardsSocketsCentredInItsPicture) {
    Store().SetInt("policy_popup_shown_", 1);
    Build();
    TutorialPopup& tutorial = *TutorialPopup::inst();
    // Goes through the popup's own table of lessons, so a lesson added there is checked here
    // without a change to the test.
    for (const auto& [title, info] : tutorial.educationLevels) {
        tutorial.CheckAndShow(title);
        app.Advance(0.5);
        ASSERT_TRUE(tutorial.IsOpen()) << title;
        const engine::Node& frame = tutorial.tutorImage->GetNode();
        std::vector<BoardCell*> sockets;
        frame.GetComponentsInChildren(sockets);
        EXPECT_GE(sockets.size(), 2u) << title;
        // What the scene covers, in world units: its sockets and the hint lesson's bulb.
        std::vector<const engine::Node*> parts;
        for (const BoardCell* socket : sockets) parts.push_back(&socket->GetNode());
        std::vector<engine::Image*> images;
        frame.GetComponentsInChildren(images);
        for (const engine::Image* image : images) {
            if (image->GetNode().Name() == "hintButton") parts.push_back(&image->GetNode());
        }
        // The limits start inside out, so the first corner replaces all four of them. Corners at
        // (10, 20) and (50, 60), for instance, give low (10, 20) and high (50, 60), with the
        // centre at (30, 40).
        engine::Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
        for (const engine::Node* part : parts) {
            // Two opposite corners are enough to give the box of a part that is not rotated.
            for (const engine::Vec2 corner : {part->LocalMin(), part->LocalMax()}) {
                const engine::Vec2 world = part->LocalToWorld().Apply(corner);
                low = {std::min(low.x, world.x), std::min(low.y, world.y)};
                high = {std::max(high.x, world.x), std::max(high.y, world.y)};
            }
        }
        const engine::Vec2 frameLow = frame.LocalToWorld().Apply(frame.LocalMin());
        const engine::Vec2 frameHigh = frame.LocalToWorld().Apply(frame.LocalMax());
        // The centre may be off by one unit to allow for rounding. The check after these two is
        // strict: no part may reach over the frame's edge.
        EXPECT_NEAR((low.x + high.x) / 2, (frameLow.x + frameHigh.x) / 2, 1) << title;
        EXPECT_NEAR((low.y + high.y) / 2, (frameLow.y + frameHigh.y) / 2, 1) << title;
        EXPECT_TRUE(low.x >= frameLow.x && low.y >= frameLow.y && high.x <= frameHigh.x && high.y <= frameHigh.y)
            << title << " runs out of its frame";
        tutorial.Close();
        app.Advance(0.5);
    }
}

// Every character half the size wide, a line the size high.
struct HalfWidthMeasurer : engine::TextMeasurer {
    // Makes widths predictable without a font: 23 characters at size 54 are 23 * 54 * 0.5 = 621
    // wide and 24 are 648. The height is that of one line whatever the text, since only the width
    // matters to this test.
    engine::Vec2 Measure(std::string_view, int size, std::string_view text, float, float lineSpacing) override {
        return {static_cast<float>(text.size()) * static_cast<float>(size) * 0.5f,
                static_cast<float>(size) * lineSpacing};
    }
};

TEST_F(MainMenuChain, ALessonsTitleTakesASecondLineOnlyWhenOneWouldShrinkItBelowThreeQuarters) {
    HalfWidthMeasurer measurer;
    engine::TextMeasurer* previous = engine::TextMeasurer::Current();
    // The measurer is shared by the whole process, so it is set before the scene is built and the
    // title is fitted with these widths from the start.
    engine::TextMeasurer::SetCurrent(&measurer);
    Store().SetInt("policy_popup_shown_", 1);
    Build();
    TutorialPopup& tutorial = *TutorialPopup::inst();
    // The box is 640 wide and the title 72 at most: 23 characters fit on a line at 54.
    const struct {
        // Three quarters of 72 is 54. The first title has 14 characters and fits at full size, 14
        // * 72 * 0.5 = 504. At 54, 23 characters take 621 of the 640 and stay on one line, while
        // 24 would take 648 and so must wrap.
        std::string title;
        bool wrapped;
    } cases[] = {{"Swap the tiles", false}, {std::string(23, 'x'), false}, {std::string(24, 'x'), true}};
    for (const auto& [title, wrapped] : cases) {
        tutorial.ShowPopup(title, LessonScene::Swap, "");
        app.Advance(0.5);
        EXPECT_EQ(tutorial.headerText->wrap, wrapped) << title;
        tutorial.Close();
        app.Advance(0.5);
    }
    // The measurer above is a local, so the shared pointer is put back before it goes out of
    // scope.
    engine::TextMeasurer::SetCurrent(previous);
}

} // namespace

namespace {

// The menu's column on the phone, the tall phone and the tablet.
struct MenuShape {
    int w, h;
};
// GoogleTest finds this by argument lookup and prints a shape as 1080x1920 in its messages instead
// of as raw bytes.
void PrintTo(const MenuShape& s, std::ostream* os) { *os << s.w << "x" << s.h; }

// Runs the one layout test once for each screen shape. The screen's size has to be known when the
// base fixture is constructed, so it is passed up through the constructor.
class MainMenuLayout : public gametest::GameSceneTest, public ::testing::WithParamInterface<MenuShape> {
public:
    MainMenuLayout() : GameSceneTest(Shape()) {}
    // Static because it runs before the base class exists; GetParam is static too and already
    // holds the shape at that time.
    static engine::testing::HeadlessApp::Options Shape() {
        engine::testing::HeadlessApp::Options options;
        options.screenWidth = GetParam().w;
        options.screenHeight = GetParam().h;
        return options;
    }
};

// Collects the boxes of the menu's direct children from the screen dump, then checks that they lie
// on the canvas, follow one another downwards and keep their least sizes. In the dump y grows
// downwards, so a higher part has the smaller min.y.
TEST_P(MainMenuLayout, TitlePipPlayAndTheRoundButtonsStandApartInOneColumn) {
    ConsentGiven();
    BuildScene();
    // The canvas as the window's makes it: 1080 wide, in the screen's shape.
    app.GetScene().Root().Rect().sizeDelta = {1080, 1080.0f * static_cast<float>(GetParam().h) / GetParam().w};
    app.Frame(2);
    ViewManager::inst()->ShowView(MainMenu::inst(), true);
    app.Advance(0.2);
    // Hide stops the breathing but also leaves the menu hidden, so its node is switched on again
    // for the dump to include it.
    MainMenu::inst()->Hide(); // Pip at rest: his breathing would move his box
    MainMenu::inst()->GetNode().SetActive(true);
    std::map<std::string, engine::ScreenNode> boxes;
    for (const engine::ScreenNode& node : engine::ScreenDump::Collect(app.GetScene())) {
        const std::size_t at = node.path.find("MainMenu/");
        // MainMenu must be a whole step of the path: it stands at the start or right after a
        // slash, so a node whose name merely ends in MainMenu does not match.
        if (at == std::string::npos || (at > 0 && node.path[at - 1] != '/')) continue;
        const std::string name = node.path.substr(at + std::string("MainMenu/").size());
        // Keeps direct children only: MainMenu/frog passes, while a node below the frog still has
        // a slash in its name and is dropped.
        if (name.find('/') == std::string::npos) boxes.emplace(name, node);
    }
    const engine::Vec2 canvas = engine::ScreenDump::CanvasSize(app.GetScene());
    const char* const parts[] = {"title", "frog", "playButton", "settingsButton", "socialButton"};
    for (const char* part : parts) {
        SCOPED_TRACE(part);
        // A map holds a key once at most, so this asks whether the part was found at all; without
        // it, at() below would throw.
        ASSERT_EQ(boxes.count(part), 1u);
        const engine::ScreenNode& box = boxes.at(part);
        EXPECT_GE(box.min.x, 0);
        EXPECT_GE(box.min.y, 0);
        EXPECT_LE(box.min.x + box.size.x, canvas.x + 0.5f);
        EXPECT_LE(box.min.y + box.size.y, canvas.y + 0.5f);
    }
    // Top to bottom, each below the last, none over another.
    const char* const column[] = {"title", "frog", "playButton", "settingsButton"};
    // The 4 is the length of column and has to change with it. The social button is not in the
    // list because it shares a row with the settings button.
    for (int i = 0; i + 1 < 4; ++i) {
        const engine::ScreenNode& upper = boxes.at(column[i]);
        const engine::ScreenNode& lower = boxes.at(column[i + 1]);
        EXPECT_LE(upper.min.y + upper.size.y, lower.min.y) << column[i] << " over " << column[i + 1];
    }
    EXPECT_GE(boxes.at("frog").size.y, 300) << "Pip is the menu's heart, not a stamp";
    // The round buttons: one size, one row, large enough to touch.
    const engine::ScreenNode& settings = boxes.at("settingsButton");
    const engine::ScreenNode& social = boxes.at("socialButton");
    EXPECT_FLOAT_EQ(settings.size.x, social.size.x);
    EXPECT_FLOAT_EQ(settings.size.y, social.size.y);
    EXPECT_FLOAT_EQ(settings.min.y, social.min.y);
    EXPECT_GE(settings.size.x, 126);
    // The lower third is not left empty: Play stands in it.
    EXPECT_GT(boxes.at("playButton").min.y, canvas.y * 2 / 3 - boxes.at("playButton").size.y);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MainMenuLayout,
                         ::testing::Values(MenuShape{1080, 1920}, MenuShape{1080, 2400}, MenuShape{1536, 2048}),
                         [](const auto& info) {
                             // The name becomes the end of the test's name. It must be unique for
                             // each shape and may hold only letters, digits and underscores, which
                             // 1080x1920 does.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

} // namespace
