// Reading the configuration straight off the text: it must give what the tree gives, whatever the server sent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "game/config/ServerConfigJson.h"

using namespace server_config;

namespace {

using Outcome = std::pair<std::optional<ServerConfigDO>, std::string>;

Outcome ReadWith(std::optional<ServerConfigDO> (*read)(std::string_view), std::string_view text) {
    try {
        return {read(text), {}};
    } catch (const ServerConfigFormatError& error) {
        return {std::nullopt, error.what()};
    }
}

void ExpectSameAsTree(std::string_view text) {
    const Outcome streamed = ReadWith(&ServerConfigJson::Read, text);
    const Outcome tree = ReadWith(&ServerConfigJson::ReadWithTree, text);
    EXPECT_EQ(streamed.first, tree.first);
    EXPECT_EQ(streamed.second, tree.second);
}

} // namespace

TEST(ServerConfigJsonReading, TextsSimdjsonSeesOtherwiseGetTheTreesOutcome) {
    const char* texts[] = {
        "nulll\t",
        "null x",
        "falsex",
        R"({"Common":{"HintForVideoEnabled":falsex}})",
        R"({"Common":{}}})",
        R"({"Unlisted":"a"x})",
        R"({"0Common":"": 0}})",
        "\xEF\xBB\xBF{\"Common\":{\"NominalEnergy\":3}}",
        R"({"Common":{"NominalEnergy":18446744073709551616}})",
        R"({"Common":{"NominalEnergy":-0}})",
        R"({"Comm\u006fn":{"NominalEnergy":4}})",
        R"({"Ads":{"FullscreenLevels":["1-\u0031", "\ud800"]}})",
        // Two faults: the tree tells the one of the first field of the table, not of the text.
        R"({"DailyGoal":{"Duration":"x"},"Prices":5})",
        R"({"Common":{"OneEnergyTime":0,"NominalEnergy":"x"}})",
        // Grammar a skipped member could hide.
        R"({"Unlisted":[1,,2]})",
        R"({"Unlisted":{"a" 1}})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ExpectSameAsTree(text);
    }
}

// The tree keeps the last value of a member given twice.
TEST(ServerConfigJsonReading, ARepeatedMemberTakesItsLastValue) {
    ServerConfigDO expected;
    expected.Common.NominalEnergy = 2;
    EXPECT_EQ(ServerConfigJson::Read(R"({"Common":{"NominalEnergy":1,"NominalEnergy":2}})"), expected);
    EXPECT_EQ(ServerConfigJson::Read(R"({"Prices":5,"Prices":{}})"), ServerConfigDO{});
    ExpectSameAsTree(R"({"Common":{"NominalEnergy":"x"},"Common":{"NominalEnergy":2}})");
}

// Nesting is counted in members nobody reads too; the limit's edge still loads.
TEST(ServerConfigJsonReading, NestingIsCountedInUnreadMembers) {
    auto nested = [](std::size_t depth) {
        return R"({"x":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    EXPECT_EQ(ServerConfigJson::Read(nested(32)), ServerConfigDO{});
    EXPECT_THROW(ServerConfigJson::Read(nested(33)), ServerConfigFormatError);
    ExpectSameAsTree(nested(33));
}
