// SettingsMenuView: its phrases, the row scale by screen shape, the hidden cloud save row, the rate button and the way back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/platform/OpenUrl.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/Localization.h"
#include "game/services/AnalyticsController.h"
#include "game/settings/MusicButton.h"
#include "game/settings/SettingsMenuView.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/ViewManager.h"
#include "tests/game/settings/SettingsTestScene.h"

namespace {

using engine::testing::HeadlessApp;
using settingstest::SettingsScene;

// Builds the settings screen without the rest of the game and checks its phrases, its taps and its
// layout on several screen shapes. Open creates the ViewManager, builds the view and shows it for
// one frame; Settle then lets the opening pass, which tests that tap need before their first
// touch. Sounds, hand-overs and opened addresses go to recorders, so a test reads what was asked
// for. SettingsScaleTest reuses the same fixture with a screen size taken from its parameter, and
// this function turns that size into app options.
HeadlessApp::Options Screen(int w, int h) {
    HeadlessApp::Options options;
    options.screenWidth = w;
    options.screenHeight = h;
    return options;
}

struct SettingsMenuViewTest : SettingsScene {
    // Takes options so that a derived fixture can choose the screen size before the app is made.
    explicit SettingsMenuViewTest(HeadlessApp::Options options = {}) : SettingsScene(options) {}
    // ShowView goes through ViewManager::inst(), so the manager has to exist first. Anything meant
    // to observe the opening, such as analytics, must be set up before this call.
    SettingsMenuView& Open() {
        app.CreateNode("ViewManager").AddComponent<ViewManager>();
        SettingsMenuView& view = BuildSettingsMenuView(app.GetScene());
        ViewManager::inst()->ShowView(&view, true);
        app.Frame();
        return view;
    }
    // Touches are taken again once the first view has brightened.
    void Settle() {
        app.Advance(0.5);
        // Forgets the sounds of the opening, so the tests count only those of their own taps.
        sound.played.clear();
    }
};

// Pairs each text with its phrase key, so a label wired to the wrong phrase shows up under that
// key in the trace.
TEST_F(SettingsMenuViewTest, RowsShowTheirPhrasesInTheLanguagesFontAndTheSyncRowStartsHidden) {
    SettingsMenuView& view = Open();
    EXPECT_TRUE(view.isActive());
    const std::pair<engine::Text*, const char*> rows[] = {
        {view.soundText, "settings_sound"},
        {view.musicText, "settings_music"},
        {view.notificationsText, "settings_notifications"},
        {view.syncText, "settings_sync"},
        {view.statisticsText, "settings_statistics"},
        {view.rateText, "settings_rateApp"},
    };
    for (const auto& [text, key] : rows) {
        SCOPED_TRACE(key);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, Localization::GetText(key));
        EXPECT_EQ(text->font, ApplicationController::inst()->ActualFont());
    }
    ASSERT_NE(view.topPanel, nullptr);
    EXPECT_EQ(view.topPanel->HeaderText()->text, Localization::GetText("settings_settings"));
    EXPECT_FALSE(view.syncBlock->ActiveSelf());
    EXPECT_TRUE(view.notificationBlock->ActiveInHierarchy());
    EXPECT_FALSE(app.Logs().Contains(engine::LogLevel::Error, "phrase not found"));
}

// Offers the switch twice on purpose: the second call must neither build another one nor move the
// rows again.
TEST_F(SettingsMenuViewTest, TheSyncRowShowsWithTheSwitchItIsGivenAndTakesItsPlaceInTheStack) {
    SettingsMenuView& view = Open();
    engine::Node* rate = view.holder->FindChild("rateButton");
    ASSERT_NE(rate, nullptr);
    const float rateBefore = rate->Rect().anchoredPosition.y;

    int built = 0;
    // ShowSyncRow decides when to call this, and the counter shows how often it did.
    const auto make = [&](engine::Node& slot) -> ToggleButton& {
        ++built;
        return BuildToggle<MusicButton>(slot, "syncButton");
    };
    view.ShowSyncRow(make);
    view.ShowSyncRow(make);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(view.syncBlock->ActiveSelf());
    EXPECT_NE(view.syncSwitchSlot->FindChild("syncButton"), nullptr);
    // Positions grow upwards, so a smaller y means that the button has moved down.
    EXPECT_LT(rate->Rect().anchoredPosition.y, rateBefore) << "the rows below make room";
    // Eight rows are more than a phone of 9:16 holds at full size: they shrink to fit.
    const float scale = rate->Rect().scale.y;
    EXPECT_LT(scale, 1.0f);
    // The button's lower edge, measured from the top of the screen: 220 down to the holder, then
    // down to the button's top, then its scaled height. With y at -1500, a height of 200 and a
    // scale of 0.9 that would be 220 + 1500 + 180 = 1900, the lowest it may reach.
    EXPECT_LE(220 - rate->Rect().anchoredPosition.y + rate->Rect().sizeDelta.y * scale, 1920 - 20);
}

TEST_F(SettingsMenuViewTest, RatingOpensTheStorePageOnceAndIsRemembered) {
    std::vector<std::string> opened;
    // The opener is global, so the old one is kept to be put back. The lambda writes into a local
    // vector, which must not be reached after the test.
    const auto previous = engine::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    SettingsMenuView& view = Open();
    Settle();
    engine::Node* rate = view.holder->FindChild("rateButton");
    ASSERT_NE(rate, nullptr);
    pointer.Tap(*rate);
    app.Advance(0.2);
    // Put back before the first ASSERT: a failing one returns at once and would leave the lambda
    // installed with a reference to a vector that is gone.
    engine::SetUrlOpener(previous);

    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], BuildConfigurator::Instance().Common.RateWebUri);
    EXPECT_TRUE(ApplicationController::inst()->IsGameRated());
    ASSERT_EQ(sound.played.size(), 1u) << "one click, not one from the button and one from RateGame";
    EXPECT_EQ(sound.played[0].sound, SoundType::ButtonClick);
}

TEST_F(SettingsMenuViewTest, TheBackButtonClicksOnceAndHandsOverToTheMainMenu) {
    SettingsMenuView& view = Open();
    Settle();
    links.firstView.shown.clear(); // the start-up's own hand-over
    pointer.Tap(view.topPanel->BackButton()->GetNode());
    // The whole record is compared, so a second hand-over would fail the test as well.
    EXPECT_EQ(links.firstView.shown, std::vector<bool>{false});
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(sound.played[0].sound, SoundType::ButtonClick);
}

// Analytics is configured and started before Open, because the screen view is reported while the
// screen is being shown.
TEST_F(SettingsMenuViewTest, ShowingTheScreenReportsItsScreenView) {
    engine::testing::TempDir dir;
    AnalyticsController& analytics = app.Add<AnalyticsController>("AnalyticsController");
    AnalyticsController::Setup setup;
    setup.logFile = (dir.Path() / "analytics.jsonl").string();
    analytics.Configure(setup);
    analytics.Init();
    Open();
    // The controller is still alive here, so the entry must have reached the file by the time the
    // screen is shown, not at shutdown.
    std::ifstream log(dir.Path() / "analytics.jsonl");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // Searches the raw line, so the order of the two fields and the lack of spaces are part of
    // what is checked.
    EXPECT_NE(text.find(R"("type":"screen","name":"Settings")"), std::string::npos) << text;
}

// The factor the content ratio gives every direct child of the holder, where the holder's
// top sits, and whether the rows fit at that factor (eight rows and the rate button fit on
// a phone and a tall phone: elsewhere they all shrink alike until they fit).
struct ScaleCase {
    int w, h;
    float factor;
    // An offset from the top of the screen with y growing upwards: -220 puts the holder's top 220
    // units down.
    float holderTop;
    bool fitsAtFactor;
};
// GoogleTest finds this by its name and argument type and uses it to print the parameter, giving
// "1080x1920" instead of raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class SettingsScaleTest : public SettingsMenuViewTest, public ::testing::WithParamInterface<ScaleCase> {
public:
    // GetParam can be used this early because GoogleTest sets the parameter before it constructs
    // the fixture.
    SettingsScaleTest() : SettingsMenuViewTest(Screen(GetParam().w, GetParam().h)) {}
};

TEST_P(SettingsScaleTest, RowsScaleByTheContentRatioTabletsByNineTenthsAndNoneRunsOffTheScreen) {
    SettingsMenuView& view = Open();
    const ScaleCase& c = GetParam();
    // The first row's scale is the reference, and the loop below holds the other children to it on
    // both axes.
    const float scale = view.holder->Child(0)->Rect().scale.y;
    if (c.fitsAtFactor) {
        EXPECT_FLOAT_EQ(scale, c.factor);
    } else {
        // How far the rows shrink is not fixed here, just that it is below the factor. The checks
        // on the rate button's lower edge bound it.
        EXPECT_LT(scale, c.factor);
    }
    for (int i = 0; i < view.holder->ChildCount(); ++i) {
        SCOPED_TRACE(view.holder->Child(i)->Name());
        EXPECT_FLOAT_EQ(view.holder->Child(i)->Rect().scale.x, scale);
        EXPECT_FLOAT_EQ(view.holder->Child(i)->Rect().scale.y, scale);
    }
    EXPECT_FLOAT_EQ(engine::Layout::OffsetMax(*view.holder).y, c.holderTop);
    EXPECT_FLOAT_EQ(engine::Layout::OffsetMax(*view.holder).x, 0);

    // The rate button, last in the stack, ends above the screen's bottom (1080 units wide).
    const float screenHeight = 1080.0f * static_cast<float>(c.h) / static_cast<float>(c.w);
    engine::Node* rate = view.holder->FindChild("rateButton");
    ASSERT_NE(rate, nullptr);
    // Adds the holder's distance from the top, the button's distance within the holder and its
    // scaled height, all as positive lengths downwards.
    const float rateBottom = -c.holderTop - rate->Rect().anchoredPosition.y + rate->Rect().sizeDelta.y * scale;
    // Pip, beside it, reaches a little lower.
    EXPECT_LE(rateBottom, screenHeight - 60 + 0.01f);
    if (!c.fitsAtFactor) {
        // Together with the check above this leaves a band of 30 units. On 1536x2048 the screen is
        // 1440 units high, so the button has to end between 1350 and 1380.
        EXPECT_GT(rateBottom, screenHeight - 90) << "shrunk only as far as needed";
    }
    // Pip sits beside the rate button on every shape, level with it and inside the rows' width.
    EXPECT_TRUE(view.mascot->ActiveSelf());
    // The mascot is placed from the top of the screen but the button from the top of the holder,
    // so only the button's side of the comparison adds holderTop. Half of the scaled height leads
    // from each top edge to the middle.
    const float mascotMiddle = -view.mascot->Rect().anchoredPosition.y +
                               view.mascot->Rect().sizeDelta.y * view.mascot->Rect().scale.y / 2;
    EXPECT_NEAR(mascotMiddle, -c.holderTop - rate->Rect().anchoredPosition.y + rate->Rect().sizeDelta.y * scale / 2,
                0.5f);
    const float mascotRight = view.mascot->Rect().anchoredPosition.x +
                              view.mascot->Rect().sizeDelta.x * view.mascot->Rect().scale.x / 2;
    const float rateLeft = rate->Rect().anchoredPosition.x - rate->Rect().sizeDelta.x * scale / 2;
    // The picture's outer 60 units, scaled with it, are shine and may overlap the button, so they
    // are taken off before the edges are compared.
    EXPECT_LE(mascotRight - 60 * scale, rateLeft) << "his shine may reach behind the button, the frog does not";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettingsScaleTest,
                         ::testing::Values(ScaleCase{1080, 1920, 1.0f, -220, true},  // 0.5625: a phone
                                           ScaleCase{1080, 2400, 1.0f, -220, true},  // 0.45: a tall phone
                                           ScaleCase{1300, 2000, 0.9f, -220, false}, // 0.65
                                           ScaleCase{1400, 2000, 0.8f, -220, false}, // 0.70, not yet a tablet
                                           ScaleCase{1536, 2048, 0.9f, -150, false}, // 0.75: a tablet, not 0.8
                                           ScaleCase{2048, 2048, 0.9f, -150, false}),
                         [](const auto& info) {
                             // Names each case by its size, as in "1536x2048". Test names may hold
                             // only letters, digits and underscores, which is why an "x" joins the
                             // numbers.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

} // namespace
