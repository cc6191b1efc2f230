// Level play: the start and its header, the clocks, the scramble, the finish's bookkeeping, loss, pause and routing.
#include <algorithm>

#include "engine/platform/Random.h"
#include "engine/testing/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/progress/PackInfo.h"
#include "game/puzzle/BoardState.h"
#include "game/puzzle/JsonWriter.h"
#include "game/root/ViewNames.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/ViewManager.h"
#include "tests/game/play/PlayTestScene.h"

namespace playtest {
namespace {

using GameViewTest = PlayTest;

// Null reads as not shown, so a node that was never built and one that is hidden give the same
// answer.
bool Shown(const engine::Node* node) { return node && node->ActiveInHierarchy(); }

TEST_F(GameViewTest, TheHeaderNamesTheLevelAndShowsTheHintsFromTheSeventhLevelOn) {
    Start("1-7");
    TopPanelFacade& bar = *view->topPanel;
    EXPECT_TRUE(view->isActive());
    EXPECT_EQ(ViewManager::inst()->CurrentView, view);
    EXPECT_EQ(bar.HeaderText()->text, "Level 7");
    EXPECT_TRUE(Shown(&bar.HeaderText()->GetNode()));
    EXPECT_FALSE(Shown(&bar.TimerText()->GetNode())) << "an untimed level shows no timer";
    EXPECT_TRUE(Shown(bar.HintBtnsContainer()));
    EXPECT_EQ(bar.HintPriceText()->text, "10");
    EXPECT_TRUE(Shown(&bar.VideoHintBtn()->GetNode()));
    EXPECT_EQ(ads.cached, std::vector<std::string>{"1-7"});
    EXPECT_EQ(ads.banners, 1);

    // The last level without hints, right beside 1-7, which has them. The rule is tied to the
    // first pack, so 2-1 has them although it is a first level.
    Start("1-6");
    EXPECT_EQ(bar.HeaderText()->text, "Level 6");
    EXPECT_FALSE(Shown(bar.HintBtnsContainer())) << "no hints on the first six levels of the first pack";
    Start("2-1");
    EXPECT_TRUE(Shown(bar.HintBtnsContainer()));
}

// The bar's left and right ends of a node of the bar's content, in its units.
std::pair<float, float> Span(const engine::Node& node) {
    const engine::RectTransform& r = node.Rect();
    // A node anchored to the right half is placed from the parent's right edge. In a bar 1080
    // wide, a node 60 wide at -100 has its middle at 980 and spans 950 to 1010. This holds for
    // nodes anchored at either end with their pivot in the middle.
    const float x = r.anchorMin.x > 0.5f ? node.Parent()->Size().x + r.anchoredPosition.x : r.anchoredPosition.x;
    return {x - r.sizeDelta.x / 2, x + r.sizeDelta.x / 2};
}

TEST_F(GameViewTest, TheBarShowsTheCoinsBesideTheHintPriceAndTheScreenNamesThePack) {
    progress->SetCoins(75);
    struct Case {
        const char* level;
        bool timed;
        bool hints;
    };
    for (const Case& c : {Case{"1-7", false, true}, Case{"2-1", true, true}, Case{"1-3", false, false}}) {
        SCOPED_TRACE(c.level);
        // The time limit has to be in place before Start, which decides between the plain heading
        // and the timed one.
        if (c.timed) Timed(c.level, 90);
        Start(c.level);
        TopPanelFacade& bar = *view->topPanel;
        // The parent of the number is taken, as it is the counter as a whole that is shown or
        // hidden.
        const engine::Node& coins = *bar.CoinsText()->GetNode().Parent();
        EXPECT_EQ(Shown(&coins), c.hints) << "the balance goes with what it pays for";
        EXPECT_EQ(bar.CoinsText()->text, "75");
        const LevelListItemInfo& level = Level(c.level);
        ASSERT_TRUE(Shown(view->packBanner));
        EXPECT_EQ(view->packText->text, Localization::GetText("packs_title_" + level.pack->packId));
        if (!c.hints) continue;
        // The heading keeps clear of the counter and its coin, the timer too.
        const float coinsLeft = Span(coins).first - 35;
        for (const engine::Text* text : {bar.HeaderText(), bar.HeaderTimedText(), bar.TimerText()}) {
            // A level shows either the plain heading or the timed one with its timer; the texts
            // not in use have no say in the layout.
            if (!Shown(&text->GetNode())) continue;
            EXPECT_LE(Span(text->GetNode()).second, coinsLeft) << text->text;
            EXPECT_GE(Span(text->GetNode()).first, Span(bar.BackButton()->GetNode()).second) << text->text;
        }
        progress->SetCoins(65);
        EXPECT_EQ(bar.CoinsText()->text, "65") << "the counter follows the balance";
        // Back to the balance that the next case expects to read.
        progress->SetCoins(75);
    }
}

TEST_F(GameViewTest, TheTimerReadsWholeSecondsAndOpensTheTimeOutOnceItRanOut) {
    Timed("1-7", 61);
    Start("1-7");
    TopPanelFacade& bar = *view->topPanel;
    EXPECT_TRUE(Shown(&bar.TimerText()->GetNode()));
    EXPECT_TRUE(Shown(&bar.HeaderTimedText()->GetNode()));
    EXPECT_FALSE(Shown(&bar.HeaderText()->GetNode()));
    EXPECT_EQ(bar.HeaderTimedText()->text, "Level 7");
    // Start has already spent FadeSeconds of the play, so only the rest is added to reach 1.9 s.
    // That leaves 59.1 s, and the part of a second is cut off, not rounded up.
    app.Advance(1.9 - FadeSeconds);
    EXPECT_EQ(bar.TimerText()->text, "00:59") << "61 s less the 1.9 s played";
    // A loop that sleeps while nothing moves is woken for the next second on the timer.
    const double frac = view->gameCountdown - std::floor(view->gameCountdown);
    EXPECT_LE(app.GetScene().SecondsUntilDue(), frac + 0.01);

    struct Case {
        float countdown;
        const char* text;
        int timeOuts;
    };
    // The rows bracket the end: 61.7 reads as 61 whole seconds, 0.4 already shows zero but is
    // still playable, and only a value below zero opens the time-out.
    for (const Case& c : {Case{61.7f, "01:01", 0}, Case{0.4f, "00:00", 0}, Case{-0.1f, "00:00", 1}}) {
        view->gameCountdown = c.countdown;
        view->UpdateGameTimer();
        EXPECT_EQ(bar.TimerText()->text, c.text) << c.countdown;
        EXPECT_EQ(panels.timeOuts, c.timeOuts) << c.countdown;
    }
    // The overshoot of -0.1 is dropped, so the bought time below comes to exactly 30 and not 29.9.
    EXPECT_EQ(view->gameCountdown, 0);
    const float played = view->realGameTimer;
    app.Advance(1);
    EXPECT_EQ(view->realGameTimer, played) << "the clocks stand still while the time-out popup is open";
    EXPECT_EQ(panels.timeOuts, 1);
    panels.timeOutOpen = false;
    view->AddLevelTime();
    EXPECT_EQ(view->gameCountdown, 30) << "the configuration's ContinueTime";
}

TEST_F(GameViewTest, AnUntimedLevelIsNotScrambledAndItsClocksStillRun) {
    // Read afresh from the file, so the comparison does not lean on what the view has done to its
    // own copy.
    const LevelInfo file = LevelSerialization::LoadFromFile(Level("1-7").fileName);
    Start("1-7");
    EXPECT_EQ(Board().State().Cells(), file.startCellsInfo);
    app.Advance(2);
    EXPECT_GT(view->realGameTimer, 2);
    // With no limit the countdown simply goes on below zero; it is not held there as a timed one
    // is.
    EXPECT_LT(view->gameCountdown, -2) << "counting down unseen";
}

TEST_F(GameViewTest, AResumedTimedLevelKeepsItsBoardAndCountdown) {
    Timed("1-7", 90);
    Start("1-7");
    app.Advance(3);
    // The pause is what writes the save that the next start resumes.
    view->GamePause(false);
    EXPECT_TRUE(panels.pauseOpen);
    EXPECT_EQ(sync.hintSends, 1);
    const CellList saved = Board().State().Cells();
    const float countdown = view->gameCountdown;

    // Without that save this would be a new timed start, with a fresh scramble and the full 90 s.
    view->StartGame(Level("1-7"));
    EXPECT_FALSE(panels.pauseOpen) << "a start hides the pause panel";
    EXPECT_EQ(Board().State().Cells(), saved) << "not scrambled again";
    EXPECT_FLOAT_EQ(view->gameCountdown, countdown);
}

TEST_F(GameViewTest, TheScrambleKeepsTurnOnlyTilesInPlaceAndTheSetOfTilesOnEveryShippedLevel) {
    // A tile may change its place only if it is neither frozen nor of the kind that turns on the
    // spot; an empty place has nothing to move.
    const auto movable = [](const std::optional<CellInfo>& cell) {
        return cell && cell->hexInfo && !cell->hexInfo->fixed &&
               cell->hexInfo->rotationType != RotationType::RotateNoMove;
    };
    int scrambled = 0;
    for (LevelListItemInfo* level : catalogue->AllLevelsList()) {
        SCOPED_TRACE(level->title);
        const LevelInfo file = LevelSerialization::LoadFromFile(level->fileName);
        // The scramble is called on its own: it reads and rewrites the view's level info, so
        // setting these two fields is enough and no play has to be started.
        view->currentLevel = level;
        view->currentLevelInfo = file;
        view->ShuffleBoard();
        const CellList& before = file.startCellsInfo;
        const CellList& after = view->currentLevelInfo.startCellsInfo;
        ASSERT_EQ(after.size(), before.size());
        // Marks the places already matched. Two equal tiles in the file then need two places after
        // the scramble, so a lost duplicate is noticed.
        std::vector<bool> used(after.size(), false);
        for (size_t i = 0; i < before.size(); ++i) {
            if (!movable(before[i])) {
                ASSERT_EQ(after[i].has_value(), before[i].has_value()) << i;
                if (before[i]) {
                    // The looser match is used because a tile that keeps its place may still be
                    // turned; a frozen one must be equal in full, as checked next.
                    EXPECT_TRUE(after[i]->IsMatchInfo(*before[i]) || !before[i]->hexInfo) << i;
                }
                if (before[i] && before[i]->hexInfo && before[i]->hexInfo->fixed) {
                    EXPECT_EQ(after[i], before[i]) << i;
                }
                continue;
            }
            // Each tile that may move is somewhere among the places of tiles that may move.
            bool found = false;
            for (size_t j = 0; j < after.size() && !found; ++j) {
                if (used[j] || !movable(before[j]) || !after[j]) continue;
                if (after[j]->IsMatchInfo(*before[i])) used[j] = found = true;
            }
            EXPECT_TRUE(found) << "tile " << i << " is lost";
        }
        // Counted and not demanded of each level, since a random scramble may come out as the
        // board it began with.
        scrambled += after != before ? 1 : 0;
    }
    EXPECT_GT(scrambled, 200) << "nearly every level comes out changed";
}

// The save check against what play makes: a timed start's scramble and then moves the
// rules allow, at random, on every shipped level. Each such save must resume as it was.
TEST_F(GameViewTest, EveryShippedLevelScrambledAndPlayedAtRandomResumesFromItsSave) {
    engine::RandomGenerator random;
    // The seed is printed with a failure and also feeds the global generator, so scramble and
    // moves can both be repeated from the one number.
    SCOPED_TRACE("seed " + std::to_string(random.SeedValue()));
    engine::Random::Seed(random.SeedValue());
    for (LevelListItemInfo* level : catalogue->AllLevelsList()) {
        SCOPED_TRACE(level->title);
        view->currentLevel = level;
        view->currentLevelInfo = LevelSerialization::LoadFromFile(level->fileName);
        view->ShuffleBoard();
        BoardState state(view->currentLevelInfo.side, view->currentLevelInfo.startCellsInfo);
        for (int tries = 0; tries < 60; ++tries) {
            const int place = random.Range(0, state.CellCount());
            // A coin toss between a turn and a swap. The two places of a swap may be the same or
            // empty, which leaves the refusing to the rules.
            const BoardMove move = random.Range(0, 2) == 0 ? BoardMove::Turn(place)
                                                           : BoardMove::Swap(place, random.Range(0, state.CellCount()));
            state.Apply(move); // refused when the rules do not allow it
        }
        progress->SaveUncompletedGame(level->fileName, JsonWriter::WriteCells(state.Cells()));
        const std::optional<LevelInfo> resumed = progress->LoadUncompletedGame(level->fileName);
        ASSERT_TRUE(resumed.has_value());
        // Equality over all cells, so places, turns and frozen marks must all survive being
        // written and read.
        EXPECT_EQ(resumed->startCellsInfo, state.Cells());
        progress->RemoveUncompletedGame(level->fileName, level->title);
    }
}

TEST_F(GameViewTest, AScrambleWithNothingThatMovesLeavesTheStartAndSaysSo) {
    LevelInfo level;
    level.side = 2;
    // A side of 2 makes a board of 7 places: a middle one and a ring of six.
    level.startCellsInfo = CellList(7, CellInfo{});
    HexInfo turnOnly;
    turnOnly.rotationType = RotationType::RotateNoMove;
    // The only tile on the board, and of the kind that never changes places. Together with the
    // missing cell at 0 and the empty ones elsewhere, it gives the scramble nothing to work with.
    level.startCellsInfo[3] = CellInfo{turnOnly, false};
    level.startCellsInfo[0] = std::nullopt;
    view->currentLevel = &Level("1-7");
    view->currentLevelInfo = level;
    engine::testing::LogCapture logs;
    view->ShuffleBoard();
    // The whole level info is compared, so the turn-only tile must not have been turned either.
    EXPECT_EQ(view->currentLevelInfo, level);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "has no tile that may move"));
}

TEST_F(GameViewTest, FinishingAFirstTimeDoesTheWholeBookkeepingAndASecondTimeOnlyTheEnd) {
    Start("1-1");
    // Two earlier losses, put there to see that a completion clears the count.
    app.Prefs().SetInt("level_fails_1-1", 2);
    view->FinishGame();
    // The play is already over, so the second call must add no finish, no sound and no further
    // completion.
    view->FinishGame();
    EXPECT_TRUE(view->FirstTimePassed);
    EXPECT_FALSE(view->GameInProgress);
    EXPECT_EQ(panels.finishes, 1) << "a play is finished once";
    EXPECT_EQ(sync.completed, std::vector<std::string>{"1-1"});
    EXPECT_EQ(goal.passed, std::vector<std::string>{"1-1"});
    EXPECT_EQ(Stored("level_completed_1-1"), 1);
    EXPECT_FALSE(app.Prefs().HasKey("level_fails_1-1"));
    EXPECT_EQ(Sounds("LevelCompleted1"), 1) << "the first pack's finish sound";

    Start("1-1");
    // A new play of a completed level still opens the finish panel, but what belongs to a first
    // completion stays as it was.
    view->FinishGame();
    EXPECT_FALSE(view->FirstTimePassed);
    EXPECT_EQ(panels.finishes, 2);
    EXPECT_EQ(sync.completed.size(), 1u) << "no second first completion";
    EXPECT_EQ(goal.passed.size(), 1u);
}

TEST_F(GameViewTest, ALossCountsAFailDiscardsThePlayAndOpensTheLevelMenuOnIt) {
    Timed("1-7", 30);
    Start("1-7");
    // A timed level is saved by the pause even before a move, which gives the loss something to
    // discard.
    view->GamePause(false);
    ASSERT_TRUE(progress->HasUncompletedGameForTitle("1-7"));
    view->LoseLevel();
    EXPECT_EQ(Stored("level_fails_1-7"), 1);
    EXPECT_FALSE(progress->HasUncompletedGameForTitle("1-7"));
    // The pointers are compared: the menu gets the catalogue's own entry, not a copy of it.
    EXPECT_EQ(menus.startPopup, &Level("1-7"));
    EXPECT_EQ(menus.opened, std::vector<std::string>{"pack1"});
    EXPECT_FALSE(view->GameInProgress);
}

TEST_F(GameViewTest, BackClosesThePauseOrOpensItWithoutAClick) {
    Start("1-7");
    view->Back();
    EXPECT_TRUE(panels.pauseOpen);
    EXPECT_EQ(Sounds("ButtonClick"), 0);
    view->Back();
    EXPECT_FALSE(panels.pauseOpen);
    view->Back();
    EXPECT_TRUE(panels.pauseOpen);
    // The flags are set by hand to bring up the finish panel alone; Back must then leave through
    // it and not open a pause.
    panels.pauseOpen = false;
    panels.finishOpen = true;
    view->Back();
    EXPECT_FALSE(panels.finishOpen) << "the finish panel's way back to the pack";
}

TEST_F(GameViewTest, GoingOnOpensTheLevelMenuOnTheNextLevelOrThePackMenuAtAPacksEnd) {
    Start("1-3");
    view->FinishGame();
    EXPECT_TRUE(view->CanStartNextGame());
    view->StartNextGame();
    EXPECT_EQ(menus.startPopup, &Level("1-4"));
    EXPECT_EQ(menus.animation, &Level("1-4")) << "a first completion animates the level it opened";
    EXPECT_EQ(menus.opened.back(), "pack1");

    PackInfo& last = catalogue->Packs().back();
    // The last level is put in place directly, sparing the test the play of the whole catalogue up
    // to it.
    view->currentLevel = &last.levels.back();
    EXPECT_FALSE(view->CanStartNextGame()) << "the last level of the last pack";
    // Asked for a next level where there is none, the view falls back to the pack menu and opens
    // no start popup.
    view->StartNextGame();
    EXPECT_EQ(menus.packMenus, 1);
}

TEST_F(GameViewTest, TheTutorialCallDoesNothingOnceThePlayerLeftThatPlay) {
    Start("1-1");
    app.Advance(0.6);
    EXPECT_EQ(tutorials.asked, std::vector<std::string>{"1-1"});
    // Starting 1-3 at once leaves 1-2 before its call is due, and 1-3 is left in its turn after
    // 0.5 s, still too early for its own.
    view->StartGame(Level("1-2"));
    view->StartGame(Level("1-3"));
    app.Advance(0.5);
    view->DropToLevels();
    // Long enough for a call still waiting from either play to have come through.
    app.Advance(1);
    EXPECT_EQ(tutorials.asked, std::vector<std::string>{"1-1"}) << "the two plays left early ask for nothing";
}

TEST_F(GameViewTest, TheGameRowOfTheViewTableAndPlayStartTheLevelOnceTheSceneRuns) {
    const ViewName* game = FindViewName("game");
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->show, nullptr);
    // The start is only booked here and takes place once the scene runs, so the checks wait for
    // the advance.
    PlayLevelWhenStarted(app.GetScene(), "1-7");
    app.Advance(0.6);
    ASSERT_NE(view->currentLevel, nullptr);
    EXPECT_EQ(view->currentLevel->title, "1-7");
    EXPECT_TRUE(view->isActive());

    engine::testing::LogCapture logs;
    PlayLevelWhenStarted(app.GetScene(), "99-1");
    app.Advance(0.1);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "No level titled \"99-1\""));
    // An unknown title is reported and otherwise ignored: the level in play stays.
    EXPECT_EQ(view->currentLevel->title, "1-7");
}

TEST_F(GameViewTest, ThePauseSaveTakesAnUntimedLevelOnlyAfterAMove) {
    Start("1-7");
    view->GamePause(false);
    EXPECT_FALSE(progress->HasUncompletedGameForTitle("1-7"));
    // Closed by hand, so that the second pause opens from the same state as the first.
    panels.pauseOpen = false;
    const int free = FreeTile();
    ASSERT_GE(free, 0);
    pointer.Tap(At(free));
    // A single tap on a free tile counts as the first move, and from then on there is something
    // worth saving.
    EXPECT_TRUE(view->userMakedFirstTurn);
    view->GamePause(false);
    EXPECT_TRUE(progress->HasUncompletedGameForTitle("1-7"));
}

TEST(PlayOption, TakesATitleAndGoesWithNoOtherScene) {
    std::string error;
    const auto options = ParseGameOptions({"--play", "1-7", "--view", "game"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->play, "1-7");
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Each row is refused for its own reason: no value, an empty title, or a scene option that
    // competes with it. The view option in the accepted line above does not compete.
    for (const Case& c : {Case{{"--play"}, "--play needs a value"}, Case{{"--play", ""}, "needs a level title"},
                          Case{{"--play", "1-1", "--gallery"}, "does not go with --gallery or --level"},
                          Case{{"--play", "1-1", "--level", "L1"}, "does not go with --gallery or --level"}}) {
        EXPECT_FALSE(ParseGameOptions(c.args, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_NE(GameOptionsUsage().find("--play TITLE"), std::string::npos);
}

TEST_F(GameViewTest, TheUndoButtonIsPressableOnlyWhileThereIsAMoveToTakeBack) {
    // The button depends on this stored switch, which is set before the level starts.
    app.Prefs().SetInt(PlayerPrefsUtils::UndoButtonKey.key, 1);
    Start("2-1");
    ASSERT_NE(view->undoButton, nullptr);
    EXPECT_TRUE(view->undoButtonCont->ActiveInHierarchy());
    // The button's state is brought up to date as frames run, so one has to pass before it is
    // read.
    app.Frame();
    EXPECT_FALSE(view->undoButton->interactable) << "nothing to take back at the start";
    // A tap turns the first piece that turns: a move.
    for (size_t place = 0; place < Board().cellsList.size() && !Board().CanUndo(); ++place) {
        const BoardHex* hex = Board().cellsList[place]->boardHex;
        // Places without a tile and frozen tiles are passed over, since a tap there makes no move.
        // The loop ends as soon as the board has one to take back.
        if (!hex || !hex->cellInfo || !hex->cellInfo->hexInfo || hex->cellInfo->hexInfo->fixed) continue;
        pointer.Tap(At(static_cast<int>(place)));
        app.Advance(0.5);
    }
    ASSERT_TRUE(Board().CanUndo());
    EXPECT_TRUE(view->undoButton->interactable);
    pointer.Tap(view->undoButton->GetNode());
    app.Advance(0.5);
    // Exactly one move was made, so a single undo empties the list and the button goes dead again.
    EXPECT_FALSE(Board().CanUndo());
    EXPECT_FALSE(view->undoButton->interactable);
}

} // namespace
} // namespace playtest
