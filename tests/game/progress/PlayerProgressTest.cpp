// The progress store: coins, open and completed levels, dates and ids, and unfinished games across a pause and a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Guid.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/progress/ProgressLinks.h"
#include "game/puzzle/BoardState.h"
#include "game/puzzle/JsonWriter.h"
#include "game/puzzle/LevelSolver.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/views/IView.h"
#include "game/views/ViewManager.h"

namespace {

using P = PlayerPrefsUtils;
using Titles = std::vector<std::string>;

// The level in play, as the level screen will report it.
class FakeLevelInPlay : public ILevelInPlay {
public:
    // Empty means that no level is in play. Tests change it between pauses, and the next call to
    // CurrentGame reports the new value.
    std::optional<GameInPlay> game;
    std::optional<GameInPlay> CurrentGame() override { return game; }
};

// Stands in for the question to the player. It answers inside Ask, before returning, so a test can
// check the outcome as soon as ShowContinuePopup comes back.
class FakeResume : public IResumeLevel {
public:
    // Titles such as "1-1", not file names such as "L1", in the order of the calls.
    std::vector<std::string> asked, started;
    bool answerYes = true;
    void Ask(const LevelListItemInfo& level, std::function<void()> yes, std::function<void()> no) override {
        asked.push_back(level.title);
        // The no callback may be empty and is tested first; yes is called as it is, so a caller
        // must supply it.
        if (answerYes) yes();
        else if (no) no();
    }
    void StartLevel(LevelListItemInfo& level) override { started.push_back(level.title); }
};

// L1's start with its first tile turned a step (its tiles only turn): a game under way.
CellList MovedStartOfL1() {
    CellList cells = LevelSerialization::LoadFromFile("L1").startCellsInfo;
    for (auto& cell : cells) {
        // Empty cells, frozen tiles and tiles that never turn are passed over, since a save with
        // one of those turned is refused when it is loaded.
        if (cell && cell->hexInfo && !cell->hexInfo->fixed && cell->hexInfo->rotationType != RotationType::NoRotate) {
            cell->hexInfo->RotateNext();
            return cells;
        }
    }
    // FAIL returns without a value and would not compile in a function that returns cells, so the
    // failure is recorded and the unchanged start handed back.
    ADD_FAILURE() << "L1 has no tile that turns";
    return cells;
}

class Progress : public ::testing::Test {
protected:
    // Each test calls this itself, not SetUp, so that it can put saved preferences in place before
    // the scene reads them. The fakes are registered before BuildGameScene and stay owned by the
    // fixture. After a restart it must run again, because catalogue and progress are taken from
    // the scene just built.
    void Build(GameOptions options = {}) {
        app.GetScene().Services().SetBorrowed<ILevelInPlay>(play);
        app.GetScene().Services().SetBorrowed<IResumeLevel>(resume);
        BuildGameScene(app.GetScene(), options);
        catalogue = LevelSerialization::inst();
        progress = PlayerProgressManager::inst();
        ASSERT_NE(progress, nullptr);
    }
    PackInfo* Pack(const std::string& id) { return catalogue->FindPackById(id); }

    engine::testing::HeadlessApp app;
    FakeLevelInPlay play;
    FakeResume resume;
    LevelSerialization* catalogue = nullptr;
    PlayerProgressManager* progress = nullptr;
};

TEST_F(Progress, FreshInstallHasTheStartCoinsAndOneOpenLevelPerPack) {
    Build();
    EXPECT_EQ(progress->Coins(), BuildConfigurator::Instance().StartValues.StartCoins);
    EXPECT_EQ(progress->CompletedLevelsCount(), 0);
    EXPECT_FALSE(progress->AllLevelsCompleted());
    EXPECT_FALSE(progress->HasUncompletedGames());
    for (PackInfo& pack : catalogue->Packs()) {
        SCOPED_TRACE(pack.packId);
        // With nothing completed, the first level is the uncompleted one that the default budget
        // opens; the second stays shut.
        EXPECT_EQ(progress->LevelsAvailableInPack(&pack), Titles{pack.levels.front().title});
        EXPECT_TRUE(progress->IsLevelAvalible(pack.levels.front().title, &pack));
        EXPECT_FALSE(progress->IsLevelAvalible(pack.levels[1].title, &pack));
        EXPECT_EQ(progress->UncompletedLevelCountInPack(&pack), 20);
    }
    // A null pack is allowed and gives an empty list.
    EXPECT_EQ(progress->LevelsAvailableInPack(nullptr), Titles{});
}

TEST_F(Progress, OpenLevelsRunUpToTheBudgetOfUncompletedOnes) {
    // The open list walks the pack in order and stops once it holds levelsAvailable uncompleted
    // levels. With a budget of 1 and 1-1 and 1-3 completed, it takes 1-1, then 1-2, which uses up
    // the budget, so 1-3 stays out although it is completed. With a budget of 2 the same
    // completions let it go on through 1-3 to 1-4. A budget of 0 opens nothing.
    const struct {
        int levelsAvailable;
        Titles completed;
        Titles open;
    } cases[] = {
        {1, {"1-1", "1-3"}, {"1-1", "1-2"}},
        {1, {"1-1", "1-2"}, {"1-1", "1-2", "1-3"}},
        {2, {"1-1", "1-3"}, {"1-1", "1-2", "1-3", "1-4"}},
        {0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelsAvailable);
        // The budget goes in when the scene is built, so each case gets an app and a scene of its
        // own, and the completions of one case do not reach the next.
        engine::testing::HeadlessApp run;
        GameOptions options;
        options.levelsAvailable = c.levelsAvailable;
        BuildGameScene(run.GetScene(), options);
        PlayerProgressManager* store = PlayerProgressManager::inst();
        PackInfo* pack1 = LevelSerialization::inst()->FindPackById("pack1");
        for (const auto& title : c.completed) store->SaveLevelCompleted(title);
        EXPECT_EQ(store->LevelsAvailableInPack(pack1), c.open);
        EXPECT_EQ(store->LevelsCompletedInPack(pack1), c.completed);
        // The kept lists change only when refreshed.
        EXPECT_EQ(store->IsLevelAvalible("1-3", pack1), false);
        // In the second case LevelsAvailableInPack already lists 1-3 while IsLevelAvalible still
        // says no: the first works from the current completions, the second from the kept list
        // that this call renews.
        store->RefreshAvailableLevels(pack1);
        for (const auto& title : c.open) EXPECT_TRUE(store->IsLevelAvalible(title, pack1)) << title;
    }
}

TEST_F(Progress, SaveLevelCompletedIsTrueOnceAndDiscardsTheSavedGame) {
    Build();
    // The saved game is filed under the file name L2, the hint records under the title 1-2.
    // Completing the level by title has to find and clear both. The "[]" is never loaded here, so
    // it need not be a playable state.
    progress->SaveUncompletedGame("L2", "[]");
    progress->RegisterHintUse("1-2");
    progress->SetVideoHintTaked("1-2");
    EXPECT_TRUE(progress->HasUncompletedGameForTitle("1-2"));

    EXPECT_TRUE(progress->SaveLevelCompleted("1-2"));
    // A second completion reports false, which lets a caller tell the first time from a replay.
    EXPECT_FALSE(progress->SaveLevelCompleted("1-2"));
    EXPECT_TRUE(progress->IsLevelCompleted("1-2"));
    EXPECT_FALSE(progress->HasUncompletedGameForTitle("1-2"));
    auto& store = app.Prefs();
    EXPECT_FALSE(store.HasKey("level_progress_L2"));
    EXPECT_FALSE(store.HasKey("hints_use_1-2"));
    // The default of 7 tells a stored 0 from a missing key: the video hint flag is set back to 0,
    // whereas the hint count above is deleted.
    EXPECT_EQ(store.GetInt("video_hint_1-2", 7), 0);
    EXPECT_EQ(store.GetInt("level_completed_1-2"), 1);
}

TEST_F(Progress, CoinsAreStoredAsGivenAndEveryWriteIsAnnounced) {
    Build();
    std::vector<int> seen;
    // The handler reads the balance back through Coins, so the values in seen also show that the
    // new balance is in place before the event goes out.
    progress->CoinsCountChanged.Subscribe([&] { seen.push_back(progress->Coins()); });
    progress->SetCoins(55);
    // A negative balance is neither refused nor raised to 0, and the hint below still takes its
    // full price from it.
    progress->SetCoins(-3);
    progress->UseOneHintAvailible();
    EXPECT_EQ(seen, (std::vector<int>{55, -3, -3 - progress->ActualHintPrice()}));
    EXPECT_EQ(app.Prefs().GetInt("coins"), -3 - progress->ActualHintPrice());
}

TEST_F(Progress, CountersAndFlagsLiveUnderTheirKeys) {
    Build();
    progress->RegisterLevelFail("3-4");
    progress->RegisterLevelFail("3-4");
    EXPECT_EQ(progress->GetLevelFails("3-4"), 2);
    progress->ResetLevelFails("3-4");
    // A reset deletes the key instead of writing 0.
    EXPECT_FALSE(app.Prefs().HasKey("level_fails_3-4"));
    progress->RegisterContinueUse("3-4");
    EXPECT_EQ(app.Prefs().GetInt("continue_use_3-4"), 1);
    progress->SetLevelRewardGot("3-4");
    EXPECT_TRUE(progress->IsLevelRewardGot("3-4"));
    EXPECT_EQ(app.Prefs().GetInt("level_reward_got_3-4"), 1);
    progress->SetPackUnlockAnimated("pack3");
    EXPECT_TRUE(progress->IsPackUnlockAnimated("pack3"));
    EXPECT_EQ(app.Prefs().GetInt("pack_unlock_animated_pack3"), 1);
    // Checked before the flag is set, so the 1 found below comes from SetPaidPackUnlocked and not
    // from a pack that starts out unlocked.
    EXPECT_FALSE(progress->IsPaidPackUnlocked("pack10"));
    progress->SetPaidPackUnlocked("pack10");
    EXPECT_EQ(app.Prefs().GetInt("paid_pack_unlocked_pack10"), 1);
}

TEST_F(Progress, DatesAreSevenKeysAndTheEmptyTimeIsAPresentDate) {
    Build();
    EXPECT_FALSE(P::HasDateTime("when"));
    // A missing date reads as the empty time, the same value that a stored empty time gives.
    // HasDateTime is what tells the two apart.
    EXPECT_EQ(P::GetDateTime("when").Ticks(), engine::DateTime().Ticks());
    const engine::DateTime moment(2026, 2, 28, 23, 59, 58, 125);
    P::SetDateTime("when", moment);
    EXPECT_EQ(P::GetDateTime("when").Ticks(), moment.Ticks());
    EXPECT_EQ(app.Prefs().GetInt("when_msecond"), 125);
    EXPECT_EQ(app.Prefs().GetInt("when_year"), 2026);
    // The empty time is the first day of year 1, so its parts are written like those of another
    // date and the day key holds 1, not 0.
    P::SetDateTime("none", engine::DateTime());
    EXPECT_TRUE(P::HasDateTime("none"));
    EXPECT_EQ(app.Prefs().GetInt("none_day"), 1);
    P::DeleteDateTime("when");
    EXPECT_FALSE(app.Prefs().HasKey("when_year"));
    app.Prefs().SetInt("bad_minute", 0);
    // Month 13 does not exist, so the parts make no date and the read falls back to the empty time
    // instead of throwing.
    app.Prefs().SetInt("bad_month", 13);
    EXPECT_EQ(P::GetDateTime("bad").Ticks(), engine::DateTime().Ticks());

    // Whole calendar days: late yesterday is one day ago.
    app.SetLocalTime(engine::DateTime(2026, 6, 15, 0, 10));
    P::SetDateTime(P::FirstLaunchDateKey.key, engine::DateTime(2026, 6, 14, 23, 50));
    EXPECT_EQ(progress->DaysFromFirstLaunch(), 1);
    // From 15 May 08:00 to 15 June 00:10 only 30 days and some 16 hours have passed, yet the count
    // is 31, because the times of day are left out. In the case above, 20 minutes across midnight
    // count as 1.
    P::SetDateTime(P::FirstLaunchDateKey.key, engine::DateTime(2026, 5, 15, 8, 0));
    EXPECT_EQ(progress->DaysFromFirstLaunch(), 31);
}

TEST_F(Progress, DeviceIdIsOneLowerCaseGuidAndTheUserIdFallsBackToIt) {
    Build();
    const std::string device = progress->DeviceId();
    // 36 characters are 32 hex digits and four hyphens.
    EXPECT_EQ(device.size(), 36u);
    EXPECT_TRUE(engine::Guid::IsWellFormed(device));
    EXPECT_TRUE(std::none_of(device.begin(), device.end(), [](char c) { return c >= 'A' && c <= 'F'; }));
    // The id is made once and then kept: a fresh one for each call would differ here, and the user
    // id below would not equal it either.
    EXPECT_EQ(progress->DeviceId(), device);
    EXPECT_EQ(progress->UserId(), device);
    progress->SetUserId("u-42");
    EXPECT_EQ(progress->UserId(), "u-42");
    // Setting a user id leaves the device id alone, so the fallback value is not lost.
    EXPECT_EQ(app.Prefs().GetString("device_id"), device);
}

TEST_F(Progress, KeyTableNamesEachKeyOnce) {
    std::vector<std::string_view> keys;
    for (const PrefKey& key : P::AllKeys) keys.push_back(key.key);
    // adjacent_find compares neighbours only, so the keys are sorted first to bring equal ones
    // together. Two entries sharing a key would overwrite each other's values.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    EXPECT_EQ(P::LevelCompletedKey.For("1-1"), "level_completed_1-1");
    EXPECT_EQ(P::UncompletedLevelProgressKey.For("L1"), "level_progress_L1");
}

TEST_F(Progress, APauseWithAMovedLevelSavesAndFlushesAndTheNextStartOffersIt) {
    Build();
    const CellList moved = MovedStartOfL1();
    // The flags say that the level was moved and is not timed. The two times differ so that a
    // mix-up shows: 12.5 belongs under level_time_ and 30 under level_time_fake_.
    play.game = GameInPlay{"L1", JsonWriter::WriteCells(moved), true, false, 12.5f, 30.f};
    app.Frame();
    app.Pause(true);

    auto& store = app.Prefs();
    EXPECT_EQ(store.GetString("level_progress_L1"), JsonWriter::WriteCells(moved));
    EXPECT_EQ(store.GetString("uncompleted_level_names"), "[\"L1\"]");
    EXPECT_FLOAT_EQ(store.GetFloat("level_time_L1"), 12.5f);
    EXPECT_FLOAT_EQ(store.GetFloat("level_time_fake_L1"), 30.f);
    // A paused app may be ended without further notice, so the pause itself has to write to disk.
    // The file is read back as well, so the check does not rest on the store's own flag.
    EXPECT_FALSE(store.HasUnsavedChanges());
    const std::string onDisk = engine::testing::ReadFile(app.PrefsFile());
    EXPECT_NE(onDisk.find("level_progress_L1"), std::string::npos);
    EXPECT_NE(onDisk.find("uncompleted_level_names"), std::string::npos);

    // Emptied before the restart so that no game is in play any more: what the next start finds is
    // what the pause wrote.
    play.game.reset();
    app.Restart();
    Build();
    ASSERT_TRUE(progress->HasUncompletedGames());
    EXPECT_TRUE(progress->HasUncompletedGameForTitle("1-1"));
    bool declined = false;
    // The fake says yes, which leads to StartLevel with the same title and leaves the callback for
    // a declined offer uncalled.
    progress->ShowContinuePopup([&] { declined = true; });
    EXPECT_EQ(resume.asked, Titles{"1-1"});
    EXPECT_EQ(resume.started, Titles{"1-1"});
    EXPECT_FALSE(declined);
    const auto level = progress->LoadUncompletedGame();
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->fileName, "L1");
    // The cells are compared as JSON text with the turned start, so loading the level's own start
    // instead of the save would fail here.
    EXPECT_EQ(JsonWriter::WriteCells(level->startCellsInfo), JsonWriter::WriteCells(moved));
    EXPECT_FLOAT_EQ(progress->LoadUncompletedGameRealTime("L1"), 12.5f);
}

TEST_F(Progress, APauseSavesOnlyAGameUnderWayOrATimedOne) {
    Build();
    // Either flag is enough for a save: a timed level is kept even when no tile has moved, since
    // its clock has run.
    const struct {
        bool moved, timed, saved;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto& c : cases) {
        // Clears the save of the round before, so that HasUncompletedGames speaks for this round
        // alone.
        progress->RemoveUncompletedGame("L1", "1-1");
        play.game = GameInPlay{"L1", JsonWriter::WriteCells(MovedStartOfL1()), c.moved, c.timed, 1.f, 2.f};
        app.Pause(true);
        EXPECT_EQ(progress->HasUncompletedGames(), c.saved) << c.moved << c.timed;
        // The app is resumed so that the next round begins with a real change into the pause.
        app.Pause(false);
    }
    // Quitting without a pause before it has to save as well. L2 is used because L1 may still hold
    // the save of the last round.
    play.game = GameInPlay{"L2", "[]", true, false, 1.f, 2.f};
    app.Quit();
    EXPECT_TRUE(app.Prefs().HasKey("level_progress_L2"));
}

TEST_F(Progress, ASaveThatDoesNotFitItsLevelIsDroppedAndTheLevelStartsFresh) {
    CellList otherTile = MovedStartOfL1();
    for (auto& cell : otherTile) {
        if (cell && cell->hexInfo) {
            // Whatever kind the first tile has, it gets another one: NoRotate becomes
            // RotateAndMove, and the rest become NoRotate. The JSON stays readable and the length
            // right, so the refusal must come from comparing the tiles with the level's.
            cell->hexInfo->rotationType = cell->hexInfo->rotationType == RotationType::NoRotate
                                              ? RotationType::RotateAndMove
                                              : RotationType::NoRotate;
            break;
        }
    }
    CellList shorter = MovedStartOfL1();
    shorter.pop_back();
    const struct {
        const char* name;
        std::string state;
    } cases[] = {
        {"not JSON", "[{\"hexInfo\":"},
        {"not cells", "{\"side\":3}"},
        {"wrong length", JsonWriter::WriteCells(shorter)},
        {"other tiles", JsonWriter::WriteCells(otherTile)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::HeadlessApp run;
        // The preferences are filled before the scene is built, because the list of unfinished
        // games is read during the build.
        run.Prefs().SetString("level_progress_L1", c.state);
        run.Prefs().SetString("level_progress_L2", "[]");
        run.Prefs().SetString("uncompleted_level_names", "[\"L2\",\"L1\"]");
        run.Prefs().SetInt("hints_use_1-1", 2);
        BuildGameScene(run.GetScene(), GameOptions{});
        PlayerProgressManager* store = PlayerProgressManager::inst();
        // Listing the saves does not judge their contents: the broken state of L1 still counts
        // here and is refused only when LoadUncompletedGame reads it.
        ASSERT_EQ(store->UncompletedGames().size(), 2u);

        EXPECT_FALSE(store->LoadUncompletedGame("L1").has_value());
        EXPECT_TRUE(run.Logs().Contains(engine::LogLevel::Warning, "Saved game of L1 discarded"));
        EXPECT_FALSE(run.Prefs().HasKey("level_progress_L1"));
        // Dropping a save also takes the hint count, which is filed under the title 1-1, so a
        // fresh start does not inherit hints already used.
        EXPECT_FALSE(run.Prefs().HasKey("hints_use_1-1"));
        EXPECT_EQ(run.Prefs().GetString("uncompleted_level_names"), "[\"L2\"]");
        EXPECT_FALSE(store->HasUncompletedGameForTitle("1-1"));
        EXPECT_EQ(store->UncompletedGames().size(), 1u) << "the other save stays";
    }
}

// The first place whose tile meets the test; -1 when none does.
template <class Test>
int FirstPlace(const CellList& cells, Test test) {
    // Returns a place and not a tile, because the cases below look up the same place in their own
    // copies of the list. Empty cells are skipped, so the test always gets a real tile.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] && cells[i]->hexInfo && test(*cells[i]->hexInfo)) return static_cast<int>(i);
    }
    return -1;
}

TEST_F(Progress, ASaveThatPlayCouldNotHaveMadeIsDroppedAndOneThatPlayMadeIsResumed) {
    Build();
    using R = RotationType;
    // Makes a test for one rotation kind. Frozen tiles are left out, since they neither turn nor
    // move whatever their kind says.
    const auto free = [](R kind) { return [kind](const HexInfo& t) { return !t.fixed && t.rotationType == kind; }; };
    const auto frozen = [](const HexInfo& t) { return t.fixed; };
    // A shipped level with every kind of tile: ones that only turn, only move, do both, and frozen ones.
    LevelInfo level;
    for (LevelListItemInfo* item : catalogue->AllLevelsList()) {
        level = LevelSerialization::LoadFromFile(item->fileName);
        const CellList& s = level.startCellsInfo;
        if (FirstPlace(s, free(R::RotateNoMove)) >= 0 && FirstPlace(s, free(R::NoRotate)) >= 0 &&
            FirstPlace(s, free(R::RotateAndMove)) >= 0 && FirstPlace(s, frozen) >= 0) {
            break;
        }
        // Wiped after each level that does not qualify, so an empty fileName after the loop means
        // that the search found none.
        level = {};
    }
    ASSERT_FALSE(level.fileName.empty()) << "no level holds every kind of tile";
    SCOPED_TRACE(level.fileName);
    const CellList& start = level.startCellsInfo;
    const int turnOnly = FirstPlace(start, free(R::RotateNoMove));
    const int moveOnly = FirstPlace(start, free(R::NoRotate));
    const int both = FirstPlace(start, free(R::RotateAndMove));
    const int ice = FirstPlace(start, frozen);
    // A tile that only turns, and whose pattern shows a turn of one step.
    const int asymmetric = FirstPlace(start, [&](const HexInfo& t) {
        // Set to Top and turned one step, a tile whose pattern looks the same needs no taps to be
        // unturned and gives 0. Such a tile would be no use for the case of a frozen, turned tile,
        // since its turn would not show.
        if (t.fixed || t.rotationType != R::RotateNoMove) return false;
        HexInfo once = t;
        once.currentRotation = LineDirectionType::Top;
        once.RotateNext();
        return LevelSolver::TapsToUnturned(once) != 0;
    });
    ASSERT_GE(asymmetric, 0);
    // The place must be 0 or more, as a -1 cast to size_t would index far outside the list. The
    // search loop and the assertions above see to that.
    auto tile = [](CellList& cells, int place) -> HexInfo& { return *cells[static_cast<size_t>(place)]->hexInfo; };
    auto swap = [](CellList& cells, int a, int b) {
        std::swap(cells[static_cast<size_t>(a)], cells[static_cast<size_t>(b)]);
    };

    struct Case {
        const char* what;
        std::function<void(CellList&)> change;
        const char* refusal; // null: resumed
    };
    const Case cases[] = {
        {"moves and turns the player may make",
         [&](CellList& c) {
             // Both tiles in this exchange may move, and of the two only the one that may also
             // turn is turned, so each step is one that play allows.
             swap(c, moveOnly, both);
             tile(c, moveOnly).RotateNext(); // the tile that moves and turns, now there
             tile(c, turnOnly).RotateNext();
         },
         nullptr},
        {"a hint's work: the tile where the solution has it, unturned and frozen",
         [&](CellList& c) {
             // The hint is played on a real board, so the saved cells are what the game's own hint
             // code leaves, not a copy of its rules made here.
             BoardState state(level.side, c);
             // The first place whose solution wants a tile that moves and turns, not there yet.
             for (int p = 0; p < state.CellCount(); ++p) {
                 const auto& wanted = level.solutionCellsInfo[static_cast<size_t>(p)];
                 if (!wanted || !wanted->hexInfo || wanted->hexInfo->rotationType != R::RotateAndMove) continue;
                 // Looks for a free tile that matches the wanted one. The next line passes over
                 // the place when there is none, when the tile is already there, or when the board
                 // does not let a tile be dropped on p.
                 const int q = FirstPlace(c, [&](const HexInfo& t) { return !t.fixed && t.IsMatch(*wanted->hexInfo); });
                 if (q < 0 || q == p || !state.CanDropOn(p)) continue;
                 // The swap brings the tile from q to p, and settling then works on p. In the
                 // other order the tile that happened to lie on p would be settled.
                 ASSERT_TRUE(state.HintSwap(p, q));
                 ASSERT_TRUE(state.HintSettle(p));
                 c = state.Cells();
                 return;
             }
             ADD_FAILURE() << "no place for a hint";
         },
         nullptr},
        {"a turn-only tile moved", [&](CellList& c) { swap(c, turnOnly, both); }, "may only turn"},
        {"a move-only tile turned", [&](CellList& c) { tile(c, moveOnly).RotateNext(); },
         "a tile that never turns is turned"},
        {"fixed on a tile that must turn",
         [&](CellList& c) {
             // A hint freezes a tile unturned. This one is one visible step away from Top and
             // frozen, a state that neither a hint nor the player can produce.
             HexInfo& t = tile(c, asymmetric);
             t.currentRotation = LineDirectionType::Top;
             t.RotateNext();
             t.fixed = true;
         },
         "is frozen where or as no hint leaves it"},
        {"a frozen tile moved", [&](CellList& c) { swap(c, ice, both); }, "the frozen tile of cell"},
        {"a frozen tile set free", [&](CellList& c) { tile(c, ice).fixed = false; }, "the frozen tile of cell"},
        {"a tile left out of the check brought in, or the other way",
         [&](CellList& c) {
             // Flipping the mark works from either value, and the board then holds a different set
             // of tiles than the level although kinds, lines and places are unchanged.
             bool& fake = c[static_cast<size_t>(both)]->educationFake;
             fake = !fake;
         },
         "its tiles are not the level's tiles"},
    };
    const std::string key = "level_progress_" + level.fileName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a warning from an earlier case cannot satisfy the checks of
        // this one.
        engine::testing::LogCapture logs;
        // Each case changes a list copied from start, which stays the common starting point.
        CellList saved = start;
        c.change(saved);
        app.Prefs().SetString(key, JsonWriter::WriteCells(saved));
        app.Prefs().SetString("uncompleted_level_names", "[\"" + level.fileName + "\"]");
        // The scene was built before this save was written, so the list of unfinished games has to
        // be read again, or the level would not be in it.
        progress->LoadUncompletedGames();
        const std::optional<LevelInfo> resumed = progress->LoadUncompletedGame(level.fileName);
        EXPECT_EQ(resumed.has_value(), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "Saved game of " + level.fileName + " discarded"));
            // The reason is checked too: a save refused for some other rule would otherwise pass
            // as the right refusal.
            EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, c.refusal));
            EXPECT_FALSE(app.Prefs().HasKey(key)) << "dropped, so the level starts fresh";
        } else if (resumed) {
            EXPECT_EQ(resumed->startCellsInfo, saved);
        }
    }
}

TEST_F(Progress, AnOfferForALevelTheGameNoLongerHasDropsItAndGoesOn) {
    app.Prefs().SetString("level_progress_L3",
                          JsonWriter::WriteCells(LevelSerialization::LoadFromFile("L3").startCellsInfo));
    // Gone has a saved state but no level in the catalogue, while Missing in the list below has no
    // state at all. The first is dropped when the offer is made, the second is already skipped
    // when the list is read.
    app.Prefs().SetString("level_progress_Gone", "[]");
    app.Prefs().SetString("uncompleted_level_names", "[\"L3\",\"Missing\",\"Gone\"]");
    // Set before the offer so that the player declines. Declining keeps the save, which is why L3
    // is still listed at the end.
    resume.answerYes = false;
    Build();
    ASSERT_EQ(progress->UncompletedGames().size(), 2u) << "a name without its state is skipped";
    bool declined = false;
    progress->ShowContinuePopup([&] { declined = true; });
    EXPECT_EQ(resume.asked, Titles{"1-3"});
    EXPECT_TRUE(declined);
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Warning, "Saved game of Gone dropped"));
    EXPECT_FALSE(app.Prefs().HasKey("level_progress_Gone"));
    // The list is written back without Gone and also without Missing, so neither name comes up at
    // the next start.
    EXPECT_EQ(app.Prefs().GetString("uncompleted_level_names"), "[\"L3\"]");

    // Nothing left to offer: straight on.
    progress->RemoveUncompletedGame("L3", "1-3");
    declined = false;
    progress->ShowContinuePopup([&] { declined = true; });
    EXPECT_TRUE(declined);
    // Still the one question from before: with no save left, the callback runs without asking.
    EXPECT_EQ(resume.asked.size(), 1u);
}

// A view that only says whether it is shown: enough for the view manager's history.
class BareView : public IView {
public:
    // Set by Show and Hide and read back through isActive; nothing else about a view matters to
    // this test.
    bool shown = false;
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    bool isActive() const override { return shown; }
    void Back() override {}
    void RefreshContent() override {}
};

TEST_F(Progress, TheOfferComesOnlyOnTheWayInFromTheStart) {
    app.Prefs().SetString("level_progress_L3",
                          JsonWriter::WriteCells(LevelSerialization::LoadFromFile("L3").startCellsInfo));
    app.Prefs().SetString("uncompleted_level_names", "[\"L3\"]");
    Build();
    BareView menu, packs;
    // Showing the menu, the packs and the menu again leaves a history behind the menu, unlike the
    // first time it opens after a start.
    ViewManager::inst()->ShowView(&menu, true);
    ViewManager::inst()->ShowView(&packs, true);
    ViewManager::inst()->ShowView(&menu, true); // back at the menu, from somewhere

    bool declined = false;
    progress->ShowContinuePopup([&] { declined = true; });
    EXPECT_TRUE(resume.asked.empty()) << "a player who came back has answered already";
    // The fake would have said yes, so this call comes from ShowContinuePopup passing the question
    // over, not from an answer.
    EXPECT_TRUE(declined);
    EXPECT_TRUE(progress->HasUncompletedGameForTitle("1-3")) << "the save itself stays";
}

} // namespace
