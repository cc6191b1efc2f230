// LevelTitle: the catalogue's "<pack>-<level>" titles read, everything else refused, and the number shown.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "game/puzzle/LevelTitle.h"

// Titles are parsed into a pack and a level number, or refused as a whole. The accepted cases go
// up to 999 on either side; a zero pack, a leading zero, a sign, a blank, a missing number or a
// second dash gives nullopt.
TEST(LevelTitle, ParseReadsTheCataloguesFormOnly) {
    struct Case {
        std::string title;
        std::optional<LevelTitle> parsed;
    };
    const Case cases[] = {
        {"1-1", LevelTitle{1, 1}},
        {"11-20", LevelTitle{11, 20}},
        {"999-999", LevelTitle{999, 999}},
        {"1000-1", std::nullopt},
        {"1-1000", std::nullopt},
        {"0-1", std::nullopt},
        {"1-01", std::nullopt},
        {"-1", std::nullopt},
        {"1-", std::nullopt},
        {"1", std::nullopt},
        {"", std::nullopt},
        {"+1-1", std::nullopt},
        {"1-2-3", std::nullopt},
        {"x-1", std::nullopt},
        {"1 -1", std::nullopt},
        {"bonus", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelTitle::Parse(c.title), c.parsed) << c.title;
}

// Unlike Parse, this refuses nothing: "1-2-3" gives "2-3", and a title without a dash, such as
// "bonus", comes back whole.
TEST(LevelNumber, IsTheTitleAfterItsFirstDash) {
    const std::pair<std::string, std::string> cases[] = {{"1-1", "1"},       {"12-30", "30"},  {"3-12", "12"},
                                                         {"bonus", "bonus"}, {"1-2-3", "2-3"}, {"", ""}};
    for (const auto& [title, number] : cases) EXPECT_EQ(LevelTitle::ShownNumber(title), number) << title;
}
