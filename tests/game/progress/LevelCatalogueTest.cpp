// The catalogue over the shipped pack list and over small lists made for one question: chain, next level, locks, costs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/Resources.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/TempDir.h"
#include "game/base/BuildTypeSettings.h"
#include "game/config/ServerConfig.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"

namespace {

using engine::Resources;

// Asks the level catalogue of a headless game scene about its pack chain, next levels, locks,
// prices and lookups, and about lists it has to refuse. Build creates the scene and picks up the
// catalogue and progress; it must run before Level or Complete, which use them unchecked. The
// derived fixture writes a list of its own and moves the resource root to it, and does so before
// the scene is built. After that, tests change the answers by saving completed levels, unlocking
// paid packs or setting another configuration.
class Catalogue : public ::testing::Test {
protected:
    // Called by each test instead of a SetUp, so that options and the resource root can be chosen
    // first.
    void Build(GameOptions options = {}) {
        BuildGameScene(app.GetScene(), options);
        catalogue = LevelSerialization::inst();
        progress = PlayerProgressManager::inst();
        ASSERT_NE(catalogue, nullptr);
        ASSERT_NE(progress, nullptr);
    }
    LevelListItemInfo& Level(const std::string& title) {
        LevelListItemInfo* level = catalogue->FindLevelListItemInfoByTitle(title);
        // ASSERT_NE cannot be used in a function that returns a value, so an unknown title is only
        // reported and the pointer is still dereferenced: pass titles the list holds.
        EXPECT_NE(level, nullptr) << title;
        return *level;
    }
    void Complete(const std::string& packId, int count) {
        PackInfo* pack = catalogue->FindPackById(packId);
        // Completes the first `count` levels in list order; `count` must not exceed the pack's
        // size. Calling again with a higher count saves the earlier levels once more, which does
        // not count them twice.
        for (int i = 0; i < count; ++i) progress->SaveLevelCompleted(pack->levels[static_cast<std::size_t>(i)].title);
    }

    engine::testing::HeadlessApp app;
    LevelSerialization* catalogue = nullptr;
    PlayerProgressManager* progress = nullptr;
};

// A pack list of its own in a resource folder of its own, for the rules the shipped list
// does not show.
class OwnList : public Catalogue {
protected:
    void UseList(const std::string& text) {
        std::filesystem::create_directories(dir / "Levels");
        engine::testing::WriteFile(dir / "Levels" / "list.json", text);
        Resources::SetRoot(dir.Path());
    }
    // The root is shared by the whole process, so it is reset before `dir` goes away and before
    // the next test reads the shipped list.
    void TearDown() override { Resources::SetRoot({}); }

    engine::testing::TempDir dir;
};

TEST_F(Catalogue, ShippedListHoldsElevenPacksOfTwentyInOneChain) {
    Build();
    auto& packs = catalogue->Packs();
    ASSERT_EQ(packs.size(), 11u);
    EXPECT_EQ(catalogue->AllLevelsList().size(), 220u);
    EXPECT_EQ(catalogue->FirstPack(), &packs.front());
    EXPECT_EQ(packs.front().packId, "pack1");
    EXPECT_TRUE(catalogue->CatalogueError().empty());

    // Runs on across the packs without a reset, so the flat list of 11 x 20 = 220 levels is
    // matched one by one against the nested ones.
    std::size_t index = 0;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        SCOPED_TRACE(packs[p].packId);
        // Addresses are compared, not ids: the links must point at the elements of Packs()
        // themselves. The two ends of the chain have null.
        EXPECT_EQ(packs[p].prevPackInfo, p == 0 ? nullptr : &packs[p - 1]);
        EXPECT_EQ(packs[p].nextPackInfo, p + 1 == packs.size() ? nullptr : &packs[p + 1]);
        EXPECT_EQ(packs[p].levels.size(), 20u);
        EXPECT_FALSE(packs[p].title.empty());
        for (auto& level : packs[p].levels) {
            EXPECT_EQ(level.pack, &packs[p]);
            EXPECT_EQ(catalogue->AllLevelsList()[index++], &level) << "all levels keep catalogue order";
        }
    }
}

TEST_F(Catalogue, NextLevelStaysInThePackThenCrossesToTheNextAndEndsAfterTheLast) {
    Build();
    const struct {
        const char* from;
        const char* next; // nullptr: none
    } cases[] = {{"1-1", "1-2"}, {"1-19", "1-20"}, {"1-20", "2-1"}, {"10-20", "11-1"}, {"11-20", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const LevelListItemInfo* next = catalogue->FindNextLevelTo(Level(c.from));
        if (!c.next) {
            EXPECT_EQ(next, nullptr);
        } else {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->title, c.next);
        }
    }
}

TEST_F(Catalogue, NextUnfinishedLevelSkipsCompletedOnesAcrossPacks) {
    Build();
    Complete("pack1", 20);
    progress->SaveLevelCompleted("2-1");
    // With `true`, completed levels are passed over: 1-19, 1-20 and 2-1 are done, so the answer is
    // 2-2. With `false` it is simply the neighbour, 1-19, done or not.
    const LevelListItemInfo* next = catalogue->FindNextLevelTo(Level("1-18"), true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->title, "2-2");
    EXPECT_EQ(catalogue->FindNextLevelTo(Level("1-18"), false)->title, "1-19");

    Complete("pack11", 19);
    EXPECT_EQ(catalogue->FindNextLevelTo(Level("11-1"), true)->title, "11-20");
    progress->SaveLevelCompleted("11-20");
    // Packs 3 to 10 still have unfinished levels, but the search only goes forward and does not
    // wrap round to them.
    EXPECT_EQ(catalogue->FindNextLevelTo(Level("11-1"), true), nullptr);
}

TEST_F(Catalogue, LocksFollowTheChainCoinsAndTheDeveloperSwitch) {
    Build();
    // The shipped configuration sells pack10 and pack11 for coins.
    EXPECT_FALSE(catalogue->IsPackLocked("pack1"));
    EXPECT_TRUE(catalogue->IsPackLocked("pack2"));
    // An unknown id reads as unlocked, so this answer is no proof that the pack exists.
    EXPECT_FALSE(catalogue->IsPackLocked("no such pack"));
    EXPECT_TRUE(catalogue->IsPackLocked("pack10"));

    Complete("pack1", 19);
    EXPECT_TRUE(catalogue->IsPackLocked("pack2")) << "one level short of the rule";
    Complete("pack1", 20);
    EXPECT_FALSE(catalogue->IsPackLocked("pack2"));

    // Bought with coins while the pack before it has nothing completed.
    progress->SetPaidPackUnlocked("pack10");
    EXPECT_FALSE(catalogue->IsPackLocked("pack10"));
    EXPECT_TRUE(catalogue->IsPackLocked("pack11"));
    // Buying pack10 opens that pack alone: neither the one after it nor the one before it follows.
    EXPECT_TRUE(catalogue->IsPackLocked("pack9"));
}

TEST_F(Catalogue, LevelsUnlockedOpensEveryPackEvenUnboughtOnes) {
    GameOptions options;
    options.levelsUnlocked = true;
    Build(options);
    for (PackInfo& pack : catalogue->Packs()) EXPECT_FALSE(catalogue->IsPackLocked(pack.packId)) << pack.packId;
}

TEST_F(Catalogue, PricesEnergyAndRewardsComeFromTheConfigurationWithFallbacks) {
    Build();
    auto config = ServerConfig::inst()->Config();
    config.Common.LevelEnergy = {{"1-1", 0}, {"1-2", 5}};
    config.Common.LevelCoinsReward = {{"1-3", 40}};
    config.Common.LevelEnergyReward = {{"1-3", 6}};
    // The whole price table is replaced, so pack10, sold in the shipped configuration, is no
    // longer a paid pack here.
    config.Prices.PackPrices = {{"pack11", 30}};
    ServerConfig::inst()->SetConfig(config);

    // Each table is looked up on its own: 1-3 has remote rewards but no remote energy, so its
    // energy falls back to the list while its rewards do not.
    const struct {
        const char* title;
        int energy, coins, energyReward;
    } cases[] = {
        {"1-1", 2, 0, 0}, // a remote 0 reads as 2
        {"1-2", 5, 0, 0},
        {"1-3", 1, 40, 6}, // no remote entry: the list's own energy
        {"4-1", 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        LevelListItemInfo& level = Level(c.title);
        EXPECT_EQ(level.ActualEnergy(), c.energy);
        EXPECT_EQ(level.ActualCoinsReward(), c.coins);
        EXPECT_EQ(level.ActualEnergyReward(), c.energyReward);
    }

    PackInfo* pack10 = catalogue->FindPackById("pack10");
    PackInfo* pack11 = catalogue->FindPackById("pack11");
    // This read also fixes the value: the price of 30 is kept from here on. For pack10 nothing is
    // found, so nothing is kept.
    EXPECT_EQ(pack11->Price(), 30);
    EXPECT_FALSE(pack10->IsPaidPack());

    // What was found stays; a pack not sold is asked again.
    config.Prices.PackPrices = {{"pack10", 50}, {"pack11", 99}};
    config.Common.LevelEnergy = {{"1-2", 9}};
    ServerConfig::inst()->SetConfig(config);
    EXPECT_EQ(pack11->Price(), 30);
    EXPECT_EQ(pack10->Price(), 50);
    // The loop above already asked for this energy while the table said 5, so the later 9 is not
    // picked up. A configuration has to be set before the first question to have an effect.
    EXPECT_EQ(Level("1-2").ActualEnergy(), 5);
}

TEST_F(Catalogue, LookupsAnswerNoneOrTheArgumentForUnknownNames) {
    Build();
    EXPECT_EQ(catalogue->FindLevelFilenameByTitle("2-3"), "L23");
    EXPECT_EQ(catalogue->FindLevelTitleByFilename("L23"), "2-3");
    // A miss gives the argument back, not an empty string, so the caller cannot tell it from a hit
    // by testing for empty.
    EXPECT_EQ(catalogue->FindLevelFilenameByTitle("99-9"), "99-9");
    EXPECT_EQ(catalogue->FindLevelTitleByFilename("L9999"), "L9999");
    EXPECT_EQ(catalogue->FindLevelListItemInfoByName("l1"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(catalogue->FindPackById("Pack1"), nullptr);

    using PP = LevelSerialization::PaidPack;
    // The values map to pack6 up to pack10; one outside the enumeration, such as 9, falls back to
    // pack6.
    const std::pair<PP, const char*> paid[] = {{PP::Pack1, "pack6"},  {PP::Pack2, "pack7"},
                                               {PP::Pack3, "pack8"},  {PP::Pack4, "pack9"},
                                               {PP::Pack5, "pack10"}, {static_cast<PP>(9), "pack6"}};
    for (const auto& [value, id] : paid) EXPECT_EQ(LevelSerialization::GetPaidPackId(value), id);

    // Everything after the first letter must be digits: L12 gives 12, but L3a gives 0 and not 3.
    // So 0 stands for a name without a number.
    const std::pair<const char*, int> numbers[] = {{"L12", 12}, {"L1", 1}, {"L", 0}, {"Lx", 0}, {"L3a", 0}, {"", 0}};
    for (const auto& [fileName, number] : numbers) {
        LevelListItemInfo level;
        level.fileName = fileName;
        EXPECT_EQ(level.GetLevelNum(), number) << fileName;
    }
}

TEST_F(OwnList, NextLevelFollowsTheChainNotTheArrayAndZeroEnergyCostsTwo) {
    // The array order is pack1, pack2, pack3, but the links run pack1, pack3, pack2. After 1-1 the
    // chain gives 3-1, where the array would give 2-1.
    UseList(R"([
      {"packId":"pack1","nextPack":"pack3","levels":[{"fileName":"A1","title":"1-1"}]},
      {"packId":"pack2","prevPack":"pack3","unlockRuleLevels":1,"levels":[{"fileName":"B1","title":"2-1","energy":0}]},
      {"packId":"pack3","prevPack":"pack1","nextPack":"pack2","unlockRuleLevels":1,
       "levels":[{"fileName":"C1","title":"3-1","energy":4}]}
    ])");
    Build();
    // The built-in configuration prices the shipped titles; this list stands alone.
    auto config = ServerConfig::inst()->Config();
    // Cleared before the first ActualEnergy call, because a level keeps the remote value it once
    // found.
    config.Common.LevelEnergy.clear();
    ServerConfig::inst()->SetConfig(config);
    ASSERT_EQ(catalogue->Packs().size(), 3u);
    EXPECT_EQ(catalogue->FindNextLevelTo(Level("1-1"))->title, "3-1");
    EXPECT_EQ(catalogue->FindNextLevelTo(Level("3-1"))->title, "2-1");
    EXPECT_EQ(catalogue->FindNextLevelTo(Level("2-1")), nullptr);
    EXPECT_EQ(catalogue->Packs()[0].prevPackInfo, nullptr) << "an absent prevPack is no predecessor";
    EXPECT_FALSE(catalogue->IsPackLocked("pack1"));
    EXPECT_TRUE(catalogue->IsPackLocked("pack3"));
    // One completed level meets pack3's rule of 1. pack2 stays locked: its predecessor in the
    // chain is pack3, which has nothing completed, and not pack1, which stands before it in the
    // array.
    progress->SaveLevelCompleted("1-1");
    EXPECT_FALSE(catalogue->IsPackLocked("pack3"));
    EXPECT_TRUE(catalogue->IsPackLocked("pack2"));

    EXPECT_EQ(Level("2-1").ActualEnergy(), 2);
    EXPECT_EQ(Level("3-1").ActualEnergy(), 4);
    EXPECT_EQ(Level("1-1").ActualEnergy(), 2) << "an absent energy is 0, read as 2";
}

TEST_F(OwnList, AListThatCannotBeReadFailsOnceAndTheGameGoesOn) {
    const struct {
        const char* name;
        const char* text; // nullptr: no list at all
        const char* reason;
    } cases[] = {
        {"missing", nullptr, "Levels/list"},
        {"not JSON", "[{\"packId\":", "not JSON"},
        {"not an array", "{\"packId\":\"pack1\"}", "must be an array"},
        {"empty", "[]", "holds no pack"},
        {"pack without levels", R"([{"packId":"pack1","levels":[]}])", "has no level"},
        {"wrong type", R"([{"packId":1,"levels":[{"fileName":"A","title":"1-1"}]}])", "packId must be a string"},
        {"title twice", R"([{"packId":"p","levels":[{"title":"1-1"},{"title":"1-1"}]}])", "used twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case, so the log holds the lines of that case alone and the count of
        // errors below is its own.
        engine::testing::HeadlessApp run;
        if (c.text) UseList(c.text);
        else Resources::SetRoot(dir.Path() / "nothing");
        BuildGameScene(run.GetScene(), GameOptions{});
        LevelSerialization* list = LevelSerialization::inst();
        // One bad entry refuses the whole list. There is no partial catalogue: lookups give null
        // and, with no packs known, pack1 reads as unlocked.
        EXPECT_TRUE(list->Packs().empty());
        EXPECT_TRUE(list->AllLevelsList().empty());
        EXPECT_EQ(list->FirstPack(), nullptr);
        EXPECT_EQ(list->FindLevelListItemInfoByTitle("1-1"), nullptr);
        EXPECT_FALSE(list->IsPackLocked("pack1"));
        // Some frames are run before counting, so an error repeated on each frame would show up as
        // more than one.
        run.Frame(3);
        int catalogueErrors = 0;
        for (const auto& line : run.Logs().Lines()) {
            // Filtered by level and tag, so errors logged by other parts of the scene do not spoil
            // the count.
            if (line.level == engine::LogLevel::Error && line.text.find("[LevelSerialization]") != std::string::npos)
                ++catalogueErrors;
        }
        EXPECT_EQ(catalogueErrors, 1);
        EXPECT_TRUE(run.Logs().Contains(engine::LogLevel::Error, c.reason)) << list->CatalogueError();
        // The next case starts without the list of this one. For the missing case there may be no
        // folder, which remove_all accepts without an error.
        std::filesystem::remove_all(dir / "Levels");
    }
}

} // namespace
