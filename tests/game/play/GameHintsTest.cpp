// Hints in level play: the paid hint and its price, the video hint's answers, the idle sweep, and every shipped level hinted to its end.
#include "engine/platform/Reachability.h"
#include "engine/testing/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/PopUp.h"
#include "game/views/ViewManager.h"
#include "tests/game/play/PlayTestScene.h"

namespace playtest {
namespace {

class HintsTest : public PlayTest {
protected:
    using PlayTest::PlayTest;
    // The override is static and would outlive the test, leaving later ones offline.
    ~HintsTest() override { engine::Reachability::ClearOverride(); }

    bool VideoButtonShown() { return view->topPanel->VideoHintBtn()->GetNode().ActiveInHierarchy(); }
    float SweepX() { return view->topPanel->BorderHighlight()->GetNode().Rect().anchoredPosition.x; }
    int Fixed() {
        int n = 0;
        // A place may have no cell, and a cell may have no tile, so both are ruled out before the
        // frozen mark is read. The count comes from the board's state, not its pieces, so it does
        // not wait for an animation.
        for (const auto& cell : Board().State().Cells()) n += cell && cell->hexInfo && cell->hexInfo->fixed ? 1 : 0;
        return n;
    }
};

TEST_F(HintsTest, WithExactlyThePriceTheHintArmsAndItsTapLeavesNothing) {
    // The price is 10, so this is the lowest balance that arms a hint; after the tap 0 coins
    // remain and the press at the end has to be refused.
    progress->SetCoins(10);
    Start("1-7");
    view->OnHintPress();
    EXPECT_TRUE(view->hintMode);
    EXPECT_TRUE(view->highlightPaused);
    EXPECT_TRUE(view->topPanel->HintBtnAnim()->GetNode().ActiveInHierarchy()) << "the pulsing overlay";
    const int free = FreeTile();
    pointer.Tap(At(free));
    EXPECT_EQ(progress->Coins(), 0);
    EXPECT_EQ(Stored("hints_use_1-7"), 1);
    EXPECT_FALSE(view->hintMode);
    EXPECT_FALSE(view->highlightPaused);
    EXPECT_FALSE(view->topPanel->HintBtnAnim()->GetNode().ActiveInHierarchy());
    EXPECT_EQ(Sounds("HintUse"), 1);
    EXPECT_TRUE(progress->HasUncompletedGameForTitle("1-7")) << "the hint is saved at once";

    view->OnHintPress();
    EXPECT_FALSE(view->hintMode) << "short of coins nothing arms";
}

// The first press arms and the second disarms; payment belongs to the tap on a tile, so all 50
// coins stay.
TEST_F(HintsTest, PressingTwiceDisarmsWithoutPayingAndClicksBothTimes) {
    progress->SetCoins(50);
    Start("1-7");
    view->OnHintPress();
    view->OnHintPress();
    EXPECT_FALSE(view->hintMode);
    EXPECT_EQ(progress->Coins(), 50);
    EXPECT_EQ(Sounds("ButtonClick"), 2);
}

TEST_F(HintsTest, AHintOnAFrozenTileIsFreeAndDisarms) {
    // Enough for two hints: the first leaves 10, so a charge for the frozen tile would be
    // affordable and would show as 0.
    progress->SetCoins(20);
    Start("1-7");
    const int free = FreeTile();
    view->OnHintPress();
    pointer.Tap(At(free));
    WaitForLanding();
    ASSERT_EQ(progress->Coins(), 10);
    // Whatever landed at the hinted tile's place is frozen now, or the tile itself is.
    int frozen = -1;
    for (size_t i = 0; i < Board().cellsList.size() && frozen < 0; ++i) {
        const HexInfo* tile = Board().State().TileAt(static_cast<int>(i));
        if (tile && tile->fixed) frozen = static_cast<int>(i);
    }
    // The scan leaves -1 when it finds no frozen tile, which At could not use.
    ASSERT_GE(frozen, 0);
    view->OnHintPress();
    pointer.Tap(At(frozen));
    EXPECT_EQ(progress->Coins(), 10);
    EXPECT_FALSE(view->hintMode);
    EXPECT_EQ(Stored("hints_use_1-7"), 1);
}

TEST_F(HintsTest, AHintArmedAsTheLevelEndsEndsWithItAndGlowsNowhereAfter) {
    engine::Node& glow = view->topPanel->HintBtnAnim()->GetNode();
    // Ended by the finish (the hint pressed within the lock of the solving turn of 1-1),
    // or by leaving the screen; the next level starts with nothing armed. (1-1 hides its
    // hint buttons, so the glow is looked at by its own switch there.)
    for (const bool byFinish : {true, false}) {
        SCOPED_TRACE(byFinish ? "the finish" : "a hide");
        progress->SetCoins(50);
        // A save left by the earlier pass would be resumed, and the tap that solves the level
        // needs the board as it starts.
        progress->RemoveUncompletedGame(Level("1-1").fileName, "1-1");
        Start("1-1");
        if (byFinish) {
            pointer.Tap(At(3)); // solves 1-1; the finish follows 0.225 s later
            // Still before the finish at 0.225 s, so the hint is armed in between; the 0.2 s
            // further down bring the time to 0.3 s, past it.
            app.Advance(0.1);
        }
        view->OnHintPress();
        ASSERT_TRUE(view->hintMode);
        ASSERT_TRUE(glow.ActiveSelf());
        if (byFinish) {
            app.Advance(0.2);
            ASSERT_EQ(panels.finishes, 1);
            EXPECT_FALSE(view->hintMode) << "the finish disarms";
            EXPECT_FALSE(glow.ActiveSelf());
            panels.finishes = 0;
        }
        view->Hide();
        EXPECT_FALSE(view->hintMode);
        EXPECT_FALSE(glow.ActiveSelf()) << "a hide disarms fully";
        Start("1-7"); // where the hint buttons show
        EXPECT_FALSE(view->hintMode);
        EXPECT_FALSE(glow.ActiveInHierarchy()) << "no glow carried into the next level";
        EXPECT_FALSE(view->highlightPaused) << "the idle sweep counts again";
        EXPECT_EQ(progress->Coins(), 50) << "nothing was paid";
    }
}

TEST_F(HintsTest, TheBalanceNeverGoesBelowNothing) {
    // Five seconds let the clock run out while the hint is armed, which is the first of the two
    // ways to lose it here.
    Timed("1-7", 5);
    progress->SetCoins(10);
    Start("1-7");
    view->OnHintPress();
    ASSERT_TRUE(view->hintMode);
    app.Advance(5);
    EXPECT_EQ(panels.timeOuts, 1);
    EXPECT_FALSE(view->hintMode) << "the time-out popup disarms the hint";

    // Extra time bought with the same coins while the hint was armed again.
    panels.timeOutOpen = false;
    // The clock stands at zero, so the play needs more time before a hint can be armed again.
    view->AddLevelTime();
    view->OnHintPress();
    ASSERT_TRUE(view->hintMode);
    // The balance falls after the press has accepted 10 coins. A tap that relied on that earlier
    // check would take it from 4 to -6.
    progress->SetCoins(4);
    pointer.Tap(At(FreeTile()));
    EXPECT_EQ(progress->Coins(), 4) << "the balance is asked again at the tap";
    EXPECT_FALSE(view->hintMode);
    EXPECT_FALSE(app.Prefs().HasKey("hints_use_1-7"));
}

TEST_F(HintsTest, TheVideoAnswersPlaceTheHintOrNotAsTheyShould) {
    struct Case {
        const char* what;
        // The first line holds what the ad service and the network report, the second what must
        // follow from it.
        bool loaded, success, online;
        bool hinted, message;
    };
    const Case cases[] = {
        {"watched", true, true, true, true, false},
        {"not watched to the end", true, false, true, false, false},
        {"none loaded, offline", false, false, false, false, true},
        {"none loaded, online: no provider", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts afresh: the taken mark would hide the video button, an old use count
        // would pass for a new hint, and a message left open would be mistaken for this row's.
        progress->ResetVideoHintTaked("1-7");
        app.Prefs().DeleteKey("hints_use_1-7");
        if (PopUp* popup = PopUp::inst()) ViewManager::inst()->HidePopup(popup);
        app.Advance(0.5);
        Start("1-7");
        engine::Reachability::SetOverride(c.online ? engine::NetworkReachability::ReachableViaLocalArea
                                                   : engine::NetworkReachability::NotReachable);
        ASSERT_TRUE(VideoButtonShown());
        const int clicks = Sounds("ButtonClick");
        view->OnVideoHintClick();
        EXPECT_EQ(Sounds("ButtonClick"), clicks + 1);
        ads.Answer(c.loaded, c.success);
        // The last row gives the hint although no video was loaded: with the network up the player
        // is not made to pay for a missing provider, while offline only the message appears.
        EXPECT_EQ(Stored("hints_use_1-7"), c.hinted ? 1 : 0);
        EXPECT_EQ(progress->IsVideoHintTaked("1-7"), c.hinted);
        EXPECT_EQ(VideoButtonShown(), !c.hinted);
        // The pointer test alone is not enough: with no popup open and no PopUp instance both
        // sides could be null and compare equal.
        const bool message = ViewManager::inst()->CurrentPopup == PopUp::inst() && PopUp::inst() &&
                             PopUp::inst()->messageText->text == Localization::GetText("util_noInternet");
        EXPECT_EQ(message, c.message);
        WaitForLanding();
    }
}

TEST_F(HintsTest, AVideoAnswerAfterItsPlayEndedIsDropped) {
    Start("1-7");
    // The three endings are a finish, a restart and a start of another level. Each comes between
    // the request for the video and its answer, so the answer belongs to a play that is over.
    for (int ending = 0; ending < 3; ++ending) {
        SCOPED_TRACE(ending);
        Start("1-7");
        view->OnVideoHintClick();
        if (ending == 0) view->FinishGame();
        if (ending == 1) view->ResetLevel();
        if (ending == 2) view->StartGame(Level("1-8"));
        // Capturing begins after the ending, so the line looked for comes from the answer and not
        // from what ended the play.
        engine::testing::LogCapture logs;
        ads.Answer(true, true);
        // A missing key is stricter than a count of zero: nothing may have been written at all.
        EXPECT_FALSE(app.Prefs().HasKey("hints_use_1-7"));
        EXPECT_FALSE(progress->IsVideoHintTaked("1-7"));
        EXPECT_TRUE(logs.Contains("dropped"));
        if (ending == 0) {
            EXPECT_FALSE(progress->HasUncompletedGameForTitle("1-7")) << "no save comes back for a finished level";
        }
    }
}

TEST_F(HintsTest, AUsedVideoHintStaysAwayUntilARestart) {
    Start("1-7");
    view->OnVideoHintClick();
    ads.Answer(true, true);
    EXPECT_FALSE(VideoButtonShown());
    view->GamePause(true);
    // With the pause open, Back closes it; coming back to the same play must not offer the video
    // again.
    view->Back();
    EXPECT_FALSE(VideoButtonShown());
    WaitForLanding();
    // A restart begins a new play, and that brings the offer back.
    view->ResetLevel();
    EXPECT_TRUE(VideoButtonShown());
}

TEST_F(HintsTest, ABoardWithNoFreeTileGivesTheVideoHintNoPick) {
    Start("1-7");
    for (BoardCell* cell : Board().cellsList) {
        // Settling each tile freezes it, so the random pick has no candidate left; places without
        // a tile are passed over.
        if (Board().State().TileAt(cell->cellIndex)) Board().ApplyHintSettle(cell->cellIndex);
    }
    engine::testing::LogCapture logs;
    view->UseRandomHint(true);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "can take the video hint"));
    EXPECT_FALSE(app.Prefs().HasKey("hints_use_1-7"));
}

TEST_F(HintsTest, TheSweepComesAfterTenIdleSecondsAndATapPutsItOff) {
    Start("1-7");
    // The countdown runs from the moment the view is shown, halfway through the switch.
    const double started = app.GetScene().Time().time - FadeSeconds + 0.4;
    // Advances to a point counted from the start, so the rounding of single steps to frames does
    // not add up over ten seconds.
    auto advanceTo = [&](double second) { app.Advance(started + second - app.GetScene().Time().time); };
    advanceTo(9.9);
    EXPECT_FLOAT_EQ(SweepX(), GameView::startPos);
    // At 10.3 s the sweep of 0.7 s is under way; it ends at 10.7 s, so 11.2 s finds it at rest
    // again.
    advanceTo(10.3);
    EXPECT_GT(SweepX(), GameView::startPos) << "the first sweep at 10 s";
    advanceTo(11.2);
    EXPECT_FLOAT_EQ(SweepX(), GameView::startPos) << "back at rest after 0.7 s";

    view->StartGame(Level("1-7"));
    // StartGame is called directly, without the wait that Start adds, so the idle time counts from
    // now.
    const double restarted = app.GetScene().Time().time;
    app.Advance(9);
    // The tap at 9 s starts the ten seconds over: 10.3 s must be quiet, and 19.3 s lies just after
    // the new sweep at 19 s.
    pointer.Tap(At(FreeTile()));
    app.Advance(restarted + 10.3 - app.GetScene().Time().time);
    EXPECT_FLOAT_EQ(SweepX(), GameView::startPos) << "the tap at 9 s put it off";
    app.Advance(restarted + 19.3 - app.GetScene().Time().time);
    EXPECT_GT(SweepX(), GameView::startPos) << "to 19 s";
}

// Every shipped level, hinted tile after tile until it is solved, one pack a test so that
// the packs run side by side. Ten frames a second are enough for the hint's timeline
// (its steps are 0.1 s apart) and keep the packs quick.
class EveryLevelHintTest : public HintsTest, public ::testing::WithParamInterface<int> {
protected:
    EveryLevelHintTest() : HintsTest(SlowFrames()) {}
    // Static because it is called to build the argument of the base constructor, before the
    // fixture exists.
    static engine::testing::HeadlessApp::Options SlowFrames() {
        engine::testing::HeadlessApp::Options options;
        options.framesPerSecond = 10;
        return options;
    }
};

// Hints one free tile after another and checks after each that exactly one more tile is frozen and
// that the save matches the board, until the level reports its finish. The checks are ASSERTs
// because a board gone wrong would make the following hints meaningless.
TEST_P(EveryLevelHintTest, EachLevelHintedToItsEndFinishesOnceAndEverySaveReadsBack) {
    PackInfo* pack = catalogue->FindPackById("pack" + std::to_string(GetParam()));
    if (!pack) GTEST_SKIP() << "the catalogue has no pack" << GetParam();
    // At 10 coins a hint this pays for 10000 of them, so no level stops for want of coins.
    progress->SetCoins(100000);
    engine::testing::LogCapture logs;
    for (LevelListItemInfo& level : pack->levels) {
        SCOPED_TRACE(level.title);
        // The finishes add up over the pack, so each level is measured from the count it found.
        const int finishes = panels.finishes;
        view->StartGame(level);
        app.Advance(0.45);
        // Two hints for each place are the ceiling: a board of 19 places gets at most 38. A level
        // that never solves leaves the loop there and fails the finish check instead of hanging.
        const int limit = static_cast<int>(Board().cellsList.size()) * 2;
        for (int hint = 0; hint < limit && panels.finishes == finishes; ++hint) {
            const int place = FreeTile();
            ASSERT_GE(place, 0) << "a free tile while the level is unsolved";
            const int frozenBefore = Fixed();
            view->OnHintPress();
            ASSERT_TRUE(view->hintMode);
            // The hint is given to the piece itself, so the test does not depend on where a
            // pointer would land.
            Piece(place).UseHint();
            ASSERT_FALSE(view->hintMode);
            ASSERT_EQ(Fixed(), frozenBefore + 1) << "the hint settles its tile in the state at once";
            // The hint that solves the level is left out, since a finished level keeps no save.
            if (panels.finishes == finishes) {
                // What was stored is the board; every third save is read back whole.
                ASSERT_EQ(app.Prefs().GetString("level_progress_" + level.fileName), Board().GetSerializedGameState());
                // Hints 0, 3, 6 and so on are parsed back, which spares most of the parsing while
                // the raw text is still compared each time.
                if (hint % 3 == 0) {
                    const std::optional<LevelInfo> saved = progress->LoadUncompletedGame(level.fileName);
                    ASSERT_TRUE(saved);
                    ASSERT_EQ(saved->startCellsInfo, Board().State().Cells()) << "after hint " << hint;
                }
            }
            WaitForLanding();
        }
        EXPECT_EQ(panels.finishes, finishes + 1);
        // Time for a second finish to turn up, if one were still pending.
        app.Advance(0.3);
        EXPECT_EQ(panels.finishes, finishes + 1) << "exactly one finish";
    }
    EXPECT_FALSE(logs.Contains("cell to swap not found"));
}

// The end of the range is not included, so packs 1 to 11 are run; a number the catalogue lacks is
// skipped.
INSTANTIATE_TEST_SUITE_P(Packs, EveryLevelHintTest, ::testing::Range(1, 12));

// Hint mode on screen: what the armed hint can take stands out, the rest dims, a prompt
// says what to do; every way out puts it all back.
class HintChoiceTest : public HintsTest {
protected:
    // A null node counts as not shown, so the same check serves for nodes that are hidden and for
    // those that do not exist.
    bool Shown(const engine::Node* node) { return node && node->ActiveInHierarchy(); }
    float Alpha(int place) { return engine::CanvasGroup::EffectiveAlpha(Piece(place).GetNode()); }
    // The rim is a child of the piece found by its name; a piece that has none reads as not
    // rimmed.
    bool Rimmed(int place) { return Shown(Piece(place).GetNode().FindChild("hintChoice")); }
    // 1-7 with one hint taken: a frozen tile beside the free ones.
    int FrozenAfterAHint() {
        // One hint brings this to 40, which leaves enough to arm again, and the stored use count
        // then stands at 1.
        progress->SetCoins(50);
        Start("1-7");
        view->OnHintPress();
        pointer.Tap(At(FreeTile()));
        WaitForLanding();
        for (size_t i = 0; i < Board().cellsList.size(); ++i) {
            const HexInfo* tile = Board().State().TileAt(static_cast<int>(i));
            if (tile && tile->fixed) return static_cast<int>(i);
        }
        // Callers assert on this before they use the place.
        return -1;
    }
    // The state after hint mode, however it ended: prompt and catcher gone, banner back, the
    // frozen tile at full strength and the free one without its rim.
    void ExpectPutAway(int frozen, int free) {
        EXPECT_FALSE(view->hintMode);
        EXPECT_FALSE(Shown(view->hintPrompt));
        EXPECT_FALSE(Shown(view->hintCatcher));
        EXPECT_TRUE(Shown(view->packBanner)) << "the pack's name is back";
        EXPECT_FLOAT_EQ(Alpha(frozen), 1);
        EXPECT_FALSE(Rimmed(free));
    }
};

TEST_F(HintChoiceTest, ArmingShowsThePromptLightsWhatAHintCanTakeAndDimsTheRest) {
    // A frozen tile is needed for the contrast: without one there would be nothing on the board
    // that a hint cannot take.
    const int frozen = FrozenAfterAHint();
    ASSERT_GE(frozen, 0);
    const int free = FreeTile();
    EXPECT_FALSE(Shown(view->hintPrompt));
    view->OnHintPress();
    ASSERT_TRUE(view->hintMode);
    EXPECT_TRUE(Shown(view->hintPrompt));
    EXPECT_EQ(view->hintPromptText->text, Localization::GetText("game_hintPrompt"));
    EXPECT_FALSE(Shown(view->packBanner)) << "the prompt takes the tab's place";
    EXPECT_TRUE(Shown(view->hintCatcher));
    EXPECT_LT(Alpha(frozen), 0.5f) << "a frozen tile takes no hint";
    EXPECT_FALSE(Rimmed(frozen));
    EXPECT_FLOAT_EQ(Alpha(free), 1);
    EXPECT_TRUE(Rimmed(free));
}

struct DisarmCase {
    const char* name;
    // Takes the base fixture because the derived one is not declared yet; the lambdas in the table
    // capture nothing, so they convert to this plain pointer.
    void (*act)(HintChoiceTest& test, int frozen);
};

// The helpers are public because the lambdas of the table call them from outside the class, where
// the pointer and the view are out of reach.
class HintDisarmTest : public HintChoiceTest, public ::testing::WithParamInterface<DisarmCase> {
public:
    void TapBulb() { pointer.Tap(view->topPanel->HintBtn()->GetNode()); }
    void TapPond() {
        // Beside the board, in the middle of the screen's height: only the pond is there.
        const engine::Vec2 middle = engine::testing::PointerDriver::CentreOf(*view->background);
        // Half the width back from the centre is the left edge, and 8 units in keeps the tap on
        // the background: a width of 1080 centred on 540 gives x = 8.
        pointer.Tap({middle.x - view->background->Size().x / 2 + 8, middle.y});
    }
    void TapPiece(int place) { pointer.Tap(At(place)); }
    void TapVideo() { pointer.Tap(view->topPanel->VideoHintBtn()->GetNode()); }
};

TEST_P(HintDisarmTest, EachWayOutDisarmsWithoutPayingAndPutsTheScreenBack) {
    const int frozen = FrozenAfterAHint();
    ASSERT_GE(frozen, 0);
    const int free = FreeTile();
    // Read after the hint that froze the tile, so the price of that one is not counted against the
    // way out.
    const int coins = progress->Coins();
    view->OnHintPress();
    ASSERT_TRUE(view->hintMode);
    GetParam().act(*this, frozen);
    ExpectPutAway(frozen, free);
    EXPECT_EQ(progress->Coins(), coins);
}

// The casts down to HintDisarmTest hold because the suite's instances are of that class.
INSTANTIATE_TEST_SUITE_P(
    Ways, HintDisarmTest,
    ::testing::Values(
        DisarmCase{"TheBulbAgain", [](HintChoiceTest& t, int) { static_cast<HintDisarmTest&>(t).TapBulb(); }},
        DisarmCase{"ThePond", [](HintChoiceTest& t, int) { static_cast<HintDisarmTest&>(t).TapPond(); }},
        DisarmCase{"ATileNoHintCanTake",
                   [](HintChoiceTest& t, int frozen) { static_cast<HintDisarmTest&>(t).TapPiece(frozen); }},
        DisarmCase{"TheVideoHint", [](HintChoiceTest& t, int) { static_cast<HintDisarmTest&>(t).TapVideo(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HintChoiceTest, AHintTakenFromTheChoicePaysAndPutsTheScreenBack) {
    const int frozen = FrozenAfterAHint();
    ASSERT_GE(frozen, 0);
    const int free = FreeTile();
    const int coins = progress->Coins();
    view->OnHintPress();
    pointer.Tap(At(free));
    EXPECT_EQ(progress->Coins(), coins - 10);
    // One use from the setup and one from this tap; the coins go from 40 to 30.
    EXPECT_EQ(Stored("hints_use_1-7"), 2);
    ExpectPutAway(frozen, free);
}

} // namespace
} // namespace playtest
