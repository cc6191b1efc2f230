// ServerConfigJson: the defaults, reading members over them, and refusing what the game cannot run on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/config/ServerConfigJson.h"

using namespace server_config;

namespace {

// Reads a text that has to give a record. A missing result is recorded as a failure and replaced
// by the defaults, so the caller can go on comparing; a ServerConfigFormatError is not caught here
// and ends the test.
ServerConfigDO ReadOrFail(const std::string& text) {
    std::optional<ServerConfigDO> read = ServerConfigJson::Read(text);
    EXPECT_TRUE(read.has_value()) << text;
    return read.value_or(ServerConfigDO{});
}

// Builds a level id as the tables write it: Title(1, 10) gives "1-10".
std::string Title(int pack, int level) { return std::to_string(pack) + "-" + std::to_string(level); }

} // namespace

// The rule gives 4 levels in pack 1 (10, 13, 16, 19), 7 in pack 2, 6 in pack 3 and 7 in each of
// the eight packs 4 to 11: 4 + 7 + 6 + 56 = 73.
TEST(ServerConfigDefaults, FullscreenLevelsAreEveryThirdLevelFromTheRulesOfEachPack) {
    const std::vector<std::string> levels = AdsSettingsDO{}.FullscreenLevels;
    // This check must be fatal: front() and back() on an empty vector are undefined.
    ASSERT_EQ(levels.size(), 73u);
    EXPECT_EQ(levels.front(), "1-10");
    EXPECT_EQ(levels.back(), "11-20");

    // Built again from the rule, so a slip in the written-out list shows here.
    std::vector<std::string> expected;
    for (int level = 10; level <= 19; level += 3) expected.push_back(Title(1, level));
    for (int level = 2; level <= 20; level += 3) expected.push_back(Title(2, level));
    for (int level = 5; level <= 20; level += 3) expected.push_back(Title(3, level));
    for (int pack = 4; pack <= 11; ++pack) {
        for (int level = 2; level <= 20; level += 3) expected.push_back(Title(pack, level));
    }
    EXPECT_EQ(levels, expected);
}

// The packs add up to 20 + 5 + 5 + 3 + 3 + 7 + 4 + 4 + 4 + 3 + 4 = 62 entries. A level in neither
// group, such as 4-1, has no entry in the table at all.
TEST(ServerConfigDefaults, LevelEnergyRunsPackByPackCheapLevelsFirst) {
    const std::vector<IDValueItemDO> table = CommonSettingsDO{}.LevelEnergy;
    ASSERT_EQ(table.size(), 62u);
    EXPECT_EQ(table.front(), (IDValueItemDO{"1-1", 1}));
    EXPECT_EQ(table.back(), (IDValueItemDO{"11-18", 3}));

    struct Pack {
        int pack;
        int lastCheapLevel;          // levels 1 to this one cost 1; 0: none
        std::vector<int> dearLevels; // these cost 3
    };
    // Pack 6 has both groups: 6-1 to 6-5 cost 1, then 6-16 and 6-20 cost 3.
    const std::vector<Pack> packs = {
        {1, 20, {}},
        {2, 5, {}},
        {3, 5, {}},
        {4, 0, {5, 8, 14}},
        {5, 0, {6, 11, 18}},
        {6, 5, {16, 20}},
        {7, 0, {9, 13, 18, 20}},
        {8, 0, {6, 9, 15, 20}},
        {9, 0, {5, 8, 12, 18}},
        {10, 0, {8, 12, 20}},
        {11, 0, {5, 8, 12, 18}},
    };
    std::vector<IDValueItemDO> expected;
    for (const Pack& p : packs) {
        // With lastCheapLevel 0 the loop body does not run, so pack 4 adds just 4-5, 4-8 and 4-14.
        for (int level = 1; level <= p.lastCheapLevel; ++level) expected.push_back({Title(p.pack, level), 1});
        for (int level : p.dearLevels) expected.push_back({Title(p.pack, level), 3});
    }
    EXPECT_EQ(table, expected);
}

// Pins defaults that the two tests above leave out. A deliberate change of one of them must be
// made here too, and the documents below are read over these same values.
TEST(ServerConfigDefaults, EveryOtherValue) {
    const ServerConfigDO config;
    EXPECT_EQ(config.Prices.HintPrice, 10);
    EXPECT_EQ(config.Prices.ContinuePrice, 20);
    EXPECT_EQ(config.Prices.EnergyPrices, (std::vector<std::int32_t>{2, 50, 100}));
    EXPECT_EQ(config.Prices.PackPrices, (std::vector<IDValueItemDO>{{"pack10", 30}, {"pack11", 30}}));
    EXPECT_EQ(config.Common.NominalEnergy, 7);
    EXPECT_EQ(config.Common.OneEnergyTime, 1800);
    EXPECT_EQ(config.Common.ContinueTime, 30);
    EXPECT_TRUE(config.Common.HintForVideoEnabled);
    EXPECT_TRUE(config.Common.LevelTime.empty());
    EXPECT_EQ(config.Common.LevelCoinsReward, (std::vector<IDValueItemDO>{{"1-7", 30}}));
    EXPECT_EQ(config.Common.LevelEnergyReward, (std::vector<IDValueItemDO>{{"1-5", 7}, {"1-10", 7}, {"1-15", 5}}));
    EXPECT_EQ(config.Common.UnlimitedEnergyTime, (std::vector<std::int32_t>{0, 43200, 259200}));
    EXPECT_TRUE(config.Common.DailyRewardEnabled);
    EXPECT_EQ(config.Common.DailyRewardAmount, (std::vector<std::int32_t>{10, 5, 20, 30, 10800}));
    EXPECT_EQ(config.DailyGoal.Duration, 86399);
    EXPECT_EQ(config.DailyGoal.LevelsToPass, 5);
    EXPECT_EQ(config.DailyGoal.GapBetween, 1);
    EXPECT_EQ(config.DailyGoal.ThreeCrownsReward, 30);
    // An entry built from nothing has an empty id and value 0; entries with missing members are
    // read over these.
    EXPECT_EQ(IDValueItemDO{}, (IDValueItemDO{"", 0}));
}

// Each case pairs a document with the edit it should make to a default record. The whole records
// are compared, so a member that changes without being named in the document fails the case too.
TEST(ServerConfigJson, MembersPresentReplaceTheirDefaultsWholeAndNothingElse) {
    struct Case {
        const char* name;
        const char* text;
        void (*change)(ServerConfigDO&); // what the document changes in the defaults
    };
    const Case cases[] = {
        {"one member deep in the tree", R"({"Common": {"NominalEnergy": 10}})",
         [](ServerConfigDO& c) { c.Common.NominalEnergy = 10; }},
        {"an empty array empties the list", R"({"Ads": {"FullscreenLevels": []}})",
         [](ServerConfigDO& c) { c.Ads.FullscreenLevels.clear(); }},
        {"one timed level", R"({"Common": {"LevelTime": [{"id": "1-1", "value": 90}]}})",
         [](ServerConfigDO& c) {
             c.Common.LevelTime = {{"1-1", 90}};
         }},
        {"an array is replaced, not merged", R"({"Prices": {"EnergyPrices": [3, 60, 120, 7]}})",
         [](ServerConfigDO& c) {
             // Four elements pass, since the list has a minimum of three and no exact length.
             c.Prices.EnergyPrices = {3, 60, 120, 7};
         }},
        {"a shorter table replaces the default one", R"({"Common": {"LevelEnergy": [{"id": "2-2", "value": 2}]}})",
         [](ServerConfigDO& c) {
             c.Common.LevelEnergy = {{"2-2", 2}};
         }},
        {"an entry's missing members take the entry defaults",
         R"({"Common": {"LevelCoinsReward": [{"id": "1-3"}, {"value": 4}, {"id": null, "value": 1}]}})",
         [](ServerConfigDO& c) {
             // Three entries come out: a missing value is 0, a missing id is empty, and a null id
             // counts as missing. Null is refused for members of the records themselves, such as
             // NominalEnergy.
             c.Common.LevelCoinsReward = {{"1-3", 0}, {"", 4}, {"", 1}};
         }},
        {"unknown members and other letter case are ignored",
         R"({"common": {"NominalEnergy": 1}, "Common": {"nominalEnergy": 2, "Extra": {"x": [1]}},
             "Prices": {"hintPrice": "free"}, "Version": 3})",
         [](ServerConfigDO&) {}},
        {"several records at once",
         R"({"Prices": {"HintPrice": 0}, "DailyGoal": {"LevelsToPass": 3, "Duration": 3600},
             "Common": {"HintForVideoEnabled": false, "DailyRewardAmount": [1, 2, 3, 4, 5, 6]}})",
         [](ServerConfigDO& c) {
             c.Prices.HintPrice = 0;
             c.DailyGoal.LevelsToPass = 3;
             c.DailyGoal.Duration = 3600;
             c.Common.HintForVideoEnabled = false;
             c.Common.DailyRewardAmount = {1, 2, 3, 4, 5, 6};
         }},
        {"empty records", R"({"Prices": {}, "Ads": {}, "Common": {}, "DailyGoal": {}})", [](ServerConfigDO&) {}},
        {"integer limits", R"({"DailyGoal": {"Duration": 2147483647, "GapBetween": -2147483648}})",
         [](ServerConfigDO& c) {
             c.DailyGoal.Duration = 2147483647;
             // Written as a subtraction because 2147483648 does not fit a 32-bit int, so its
             // negation would not be an int expression.
             c.DailyGoal.GapBetween = -2147483647 - 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh default record for each case, so no edit carries over to the next.
        ServerConfigDO expected;
        c.change(expected);
        EXPECT_EQ(ReadOrFail(c.text), expected);
    }
}

// Read has three outcomes: a record, no value, and a ServerConfigFormatError. Blank text and a
// top-level null give no value, which a caller can tell from a document that changes nothing and
// gives the defaults.
TEST(ServerConfigJson, EmptyTextAndNullGiveNone) {
    for (const char* text : {"", "  \n\t\r", "null", " null "}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ServerConfigJson::Read(text).has_value());
    }
}

// One bad member refuses the whole document, and the message names its path with array positions
// counted from 0: a bad id in the second entry gives Common.LevelTime[1].id.
TEST(ServerConfigJson, RefusesWholeWhatTheGameCouldNotRunOnAndSaysWhere) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The messages are searched for as parts, so the byte position that follows "not valid JSON
    // (at byte " stays open.
    const Case cases[] = {
        {R"({"Common": {"NominalEnergy": 1)", "not valid JSON (at byte "},
        {R"({"Common": {"NominalEnergy": 1}} trailing)", "not valid JSON"},
        {"[1, 2]", "the document must be an object"},
        {"\"config\"", "the document must be an object"},
        {R"({"Common": null})", "Common must be an object"},
        {R"({"Common": []})", "Common must be an object"},
        {R"({"Common": {"NominalEnergy": "10"}})", "Common.NominalEnergy must be a 32-bit integer"},
        {R"({"Common": {"NominalEnergy": 10.5}})", "Common.NominalEnergy must be a 32-bit integer"},
        {R"({"Common": {"NominalEnergy": null}})", "Common.NominalEnergy must be a 32-bit integer"},
        {R"({"Common": {"NominalEnergy": 2147483648}})", "Common.NominalEnergy must be a 32-bit integer"},
        {R"({"Common": {"NominalEnergy": -2147483649}})", "Common.NominalEnergy must be a 32-bit integer"},
        {R"({"Common": {"HintForVideoEnabled": 1}})", "Common.HintForVideoEnabled must be true or false"},
        {R"({"Common": {"LevelEnergy": null}})", "Common.LevelEnergy must be an array"},
        {R"({"Common": {"LevelEnergy": {"id": "1-1", "value": 1}}})", "Common.LevelEnergy must be an array"},
        {R"({"Common": {"LevelTime": ["1-1"]}})", "Common.LevelTime[0] must be an object"},
        {R"({"Common": {"LevelTime": [{"id": "1-1", "value": 5}, {"id": 7}]}})",
         "Common.LevelTime[1].id must be a string"},
        {R"({"Common": {"LevelTime": [{"id": "1-1", "value": -1}]}})",
         "Common.LevelTime[0].value must not be negative"},
        {R"({"Prices": {"PackPrices": [{"id": "pack10", "value": -30}]}})",
         "Prices.PackPrices[0].value must not be negative"},
        {R"({"Ads": {"FullscreenLevels": null}})", "Ads.FullscreenLevels must be an array"},
        {R"({"Ads": {"FullscreenLevels": ["1-10", 13]}})", "Ads.FullscreenLevels[1] must be a string"},
        {R"({"Prices": {"EnergyPrices": [2, 50]}})", "Prices.EnergyPrices needs at least 3 elements, has 2"},
        {R"({"Prices": {"EnergyPrices": [2, "50", 100]}})", "Prices.EnergyPrices[1] must be a 32-bit integer"},
        {R"({"Common": {"UnlimitedEnergyTime": []}})", "Common.UnlimitedEnergyTime needs at least 3 elements, has 0"},
        {R"({"Common": {"DailyRewardAmount": [10, 5, 20, 30]}})",
         "Common.DailyRewardAmount needs at least 5 elements, has 4"},
        {R"({"Common": {"OneEnergyTime": 0}})", "Common.OneEnergyTime must be at least 1"},
        {R"({"DailyGoal": {"LevelsToPass": false}})", "DailyGoal.LevelsToPass must be a 32-bit integer"},
        // The reader threw its own range error on these, past every refusal.
        {R"({"Common": {"NominalEnergy": 1e400}})", "not readable JSON (a number out of range)"},
        {R"({"Unlisted": -1e999})", "not readable JSON (a number out of range)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ServerConfigJson::Read(c.text);
            // Reached only if Read returns; without it a document accepted by mistake would pass
            // the case.
            ADD_FAILURE() << "read without complaint";
        } catch (const ServerConfigFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// A document far larger or deeper than any configuration is refused before it is read.
TEST(ServerConfigJson, TextsFarLargerThanAConfigurationAreRefusedUnread) {
    // One key over the limit: k0 to k256 make 257 members.
    std::string manyKeys = "{";
    for (int i = 0; i < 257; ++i) manyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    manyKeys += "}";
    // The outer object plus 40 arrays nest 41 deep, over the limit of 32.
    const std::string deep = "{\"x\":" + std::string(40, '[') + std::string(40, ']') + "}";
    // The run of x alone is 1048576 bytes; the 8 characters around it bring the text to 1048584,
    // just over the limit.
    const std::string big = "{\"x\":\"" + std::string(1024 * 1024, 'x') + "\"}";
    // The pairs hold references, so the megabyte text is not copied; the strings must outlive the
    // table.
    const std::pair<const std::string&, const char*> cases[] = {
        {manyKeys, "an object of the text has more than 256 keys"},
        {deep, "the text nests deeper than 32"},
        {big, "more than 1048576"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        try {
            ServerConfigJson::Read(text);
            ADD_FAILURE() << "read without complaint";
        } catch (const ServerConfigFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// The third text is a grammar error and the others have wrong types, so the messages of both kinds
// of refusal are covered.
TEST(ServerConfigJson, RefusalsNeverQuoteTheDocument) {
    const char* texts[] = {
        R"({"Common": {"NominalEnergy": "SECRET-VALUE"}})",
        R"({"Common": {"LevelTime": [{"id": "1-1", "value": "SECRET-VALUE"}]}})",
        R"({"Common": {"NominalEnergy": SECRET-VALUE}})",
        R"({"Prices": "SECRET-VALUE"})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        try {
            ServerConfigJson::Read(text);
            ADD_FAILURE() << "read without complaint";
        } catch (const ServerConfigFormatError& error) {
            // Looks for the first part of the value alone, so a message that quotes a cut-off
            // value is caught too.
            EXPECT_EQ(std::string(error.what()).find("SECRET"), std::string::npos) << error.what();
        }
    }
}

TEST(ServerConfigJson, WritesEveryMemberInRecordOrderAndReadsItBack) {
    const std::string defaults = ServerConfigJson::Write(ServerConfigDO{});
    // rfind with position 0 can match only at the start, which makes this a prefix test that does
    // not scan the whole text.
    EXPECT_EQ(defaults.rfind(R"({"Prices":{"HintPrice":10,"ContinuePrice":20,"EnergyPrices":[2,50,100],)", 0), 0u)
        << defaults;
    EXPECT_LT(defaults.find(R"("Ads":)"), defaults.find(R"("Common":{"NominalEnergy":7,"OneEnergyTime":1800)"));
    EXPECT_LT(defaults.find(R"("Common":)"), defaults.find(R"("DailyGoal":{"Duration":86399)"));
    EXPECT_EQ(ReadOrFail(defaults), ServerConfigDO{});

    ServerConfigDO changed;
    // An empty id and an emptied list are values a writer could drop; dropping the list would
    // bring the 73 default levels back on reading.
    changed.Common.LevelTime = {{"1-1", 90}, {"", 3}};
    changed.Ads.FullscreenLevels.clear();
    changed.Common.HintForVideoEnabled = false;
    EXPECT_EQ(ReadOrFail(ServerConfigJson::Write(changed, 2)), changed);
}
