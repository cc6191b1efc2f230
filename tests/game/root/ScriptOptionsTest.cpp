// The scripted-run options: --script, --view, --clock, and --after's default once a script is given.
#include <gtest/gtest.h>

#include "game/root/GameOptions.h"
#include "game/root/ViewNames.h"

// Hands argument lists to ParseGameOptions and checks both outcomes: options filled from the
// arguments, or an empty optional with the reason in the caller's error string. No scene is built;
// the parser and the view table are called directly. The view names the parser accepts, the ones
// FindViewName knows and the ones printed in the usage text are held to the same six, so adding or
// renaming a view means changing these lists together.
TEST(ScriptOptions, ScriptViewAndClockAreRead) {
    std::string error;
    auto options = ParseGameOptions(
        {"--script", "run.txt", "--screenshot", "o.png", "--view", "packs", "--clock", "2026-12-24T08:30:05"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->script, "run.txt");
    EXPECT_EQ(options->view, "packs");
    ASSERT_TRUE(options->clock);
    EXPECT_EQ(*options->clock, engine::DateTime(2026, 12, 24, 8, 30, 5));
    EXPECT_DOUBLE_EQ(options->after, 0) << "a script says how long it runs";

    // An explicit --after wins over the zero that a script brings with it, so 0.5 must come
    // through unchanged.
    options = ParseGameOptions({"--script", "run.txt", "--screenshot", "o.png", "--after", "0.5"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_DOUBLE_EQ(options->after, 0.5);
    // A script in the window needs no screenshot.
    EXPECT_TRUE(ParseGameOptions({"--script", "run.txt", "--gallery"}, error)) << error;
}

// The reason is a fragment that must occur somewhere in the message. Among the clocks, 2026 has no
// 29 February, hour 24 is out of range, an hour of one digit is too short, and the last has a sign
// but no seconds.
TEST(ScriptOptions, BadValuesAreRefusedWithAReason) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--script"}, "needs a value"},
        {{"--script", ""}, "--script needs a file name"},
        {{"--view", "shop"}, "--view is one of main, packs, levels, settings, game, test, not \"shop\""},
        {{"--view", "main", "--gallery"}, "does not go with --gallery or --level"},
        {{"--view", "game", "--level", "L1"}, "does not go with --gallery or --level"},
        {{"--clock", "2026-12-24 08:30:00"}, "--clock is a local time as YYYY-MM-DDTHH:MM:SS"},
        {{"--clock", "2026-02-29T08:30:00"}, "not \"2026-02-29T08:30:00\""},
        {{"--clock", "2026-12-24T24:00:00"}, "--clock is a local time"},
        {{"--clock", "2026-12-24T8:30:00"}, "--clock is a local time"},
        {{"--clock", "+2026-12-24T08:30"}, "--clock is a local time"},
    };
    for (const auto& [args, reason] : cases) {
        // A fresh string for each row, so a message left by an earlier row cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(ParseGameOptions(args, error)) << args.front();
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(ScriptOptions, EveryViewNameIsListedAndInTheBuild) {
    for (const char* name : {"main", "packs", "levels", "settings", "game", "test"}) {
        const ViewName* view = FindViewName(name);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_NE(view->show, nullptr) << name;
    }
    // The lookup is case-sensitive.
    EXPECT_EQ(FindViewName("Main"), nullptr);
    // With the six lookups above, the size shows that the table holds no further view.
    EXPECT_EQ(ViewNames().size(), 6u);
    const std::string usage = GameOptionsUsage();
    for (const char* option :
         {"--script FILE", "--view NAME", "--clock TIME", "main, packs, levels, settings, game, test"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}
