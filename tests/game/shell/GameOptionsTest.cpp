// The command line's table: every option --help lists is one the parser reads, with a value
// exactly when --help shows one.
#include <gtest/gtest.h>

#include <sstream>

#include "game/shell/GameOptions.h"

TEST(GameOptions, EveryOptionOfTheHelpIsReadAndTakesTheValueItShows) {
    std::istringstream usage(GameOptionsUsage());
    std::string line;
    int options = 0;
    while (std::getline(usage, line)) {
        if (line.rfind("  -", 0) != 0) continue;
        ++options;
        const std::size_t nameEnd = line.find(' ', 2);
        const std::string name = line.substr(2, nameEnd - 2);
        // "  --frames N   ..." shows a value; "  --gallery   ..." does not.
        const bool takesValue = line.compare(nameEnd, 2, "  ") != 0;
        std::string error;
        const auto parsed = ParseGameOptions({name}, error);
        if (takesValue) {
            EXPECT_FALSE(parsed) << name;
            EXPECT_EQ(error, name + " needs a value");
        } else {
            EXPECT_TRUE(parsed) << name << ": " << error;
        }
    }
    EXPECT_GT(options, 30);
}

TEST(GameOptions, HelpHasItsShortName) {
    std::string error;
    const auto options = ParseGameOptions({"-h"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->help);
    EXPECT_FALSE(ParseGameOptions({"-x"}, error));
    EXPECT_EQ(error, "unknown option \"-x\"");
}
