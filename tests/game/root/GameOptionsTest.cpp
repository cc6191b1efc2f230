// The command line's table: every option --help lists is one the parser reads, with a value
// exactly when --help shows one.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/ScriptParser.h"
#include "game/root/GameOptions.h"

// Reads the help text as a table and feeds each option name, alone, to the parser. An option shown
// with a value must then fail for want of it, and one shown without must succeed, so help and
// parser cannot drift apart unnoticed.
TEST(GameOptions, EveryOptionOfTheHelpIsReadAndTakesTheValueItShows) {
    std::istringstream usage(GameOptionsUsage());
    std::string line;
    int options = 0;
    while (std::getline(usage, line)) {
        // An option's row starts with two blanks and a dash; headings and continuation lines are
        // passed over.
        if (line.rfind("  -", 0) != 0) continue;
        ++options;
        // The search starts after the indent. For "  --frames N" the name ends at 10, and the 8
        // letters from position 2 are "--frames".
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
    // Guards the loop itself: if the layout of the help changed and no row matched, the checks
    // above would pass without having run.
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

// The script line of --help names every command a script may use, and only those.
TEST(GameOptions, HelpNamesEveryScriptCommand) {
    const std::string usage = GameOptionsUsage();
    const std::size_t open = usage.find('(', usage.find("--script"));
    const std::size_t close = usage.find(')', open);
    // This covers the earlier searches too, since a search that starts from npos finds nothing and
    // gives npos again.
    ASSERT_NE(close, std::string::npos);
    std::string listed = usage.substr(open + 1, close - open - 1);
    for (char& c : listed) {
        // Commas and line breaks become blanks, so that the stream below splits the list into bare
        // words.
        if (c == ',' || c == '\n') c = ' ';
    }
    std::istringstream words(listed);
    std::vector<std::string> named;
    for (std::string word; words >> word;) named.push_back(word);
    for (const std::string& word : named) {
        std::optional<engine::ScriptCommand> command;
        std::string message;
        engine::ScriptParser::ParseLine(word, command, message);
        // A command given without its arguments may well be refused; only the complaint that the
        // word is unknown counts here.
        EXPECT_EQ(message.find("unknown command"), std::string::npos) << word << ": " << message;
    }
    // The other direction: each of these commands has to appear in the list of the help.
    for (const char* command :
         {"wait", "tap", "drag", "hold", "back", "key", "pause", "resume", "focus", "quit", "clock", "shot", "dump"}) {
        EXPECT_NE(std::find(named.begin(), named.end(), command), named.end()) << command;
    }
}

TEST(GameOptions, LangTakesALanguageCode) {
    std::string error;
    const auto options = ParseGameOptions({"--lang", "de"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->lang, "de");
    // An empty value is present but unusable, so it gets its own message and not "needs a value".
    EXPECT_FALSE(ParseGameOptions({"--lang", ""}, error));
    EXPECT_EQ(error, "--lang needs a language code (such as de)");
}
