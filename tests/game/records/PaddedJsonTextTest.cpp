// PaddedJsonText: a file or a string in a padded buffer, and the level reader reading it in place.
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "game/puzzle/JsonParser.h"
#include "game/records/PaddedJsonText.h"

namespace {

using engine::testing::TempDir;

TEST(PaddedJsonText, HoldsTheWholeFileOrNothing) {
    TempDir dir;
    const std::string level = "\xEF\xBB\xBF{\"side\":2,\"fileName\":\"L\\u0031\"}";
    engine::testing::WriteFile(dir / "L1.json", level);
    engine::testing::WriteFile(dir / "empty.json", "");

    const auto read = PaddedJsonText::Load(dir / "L1.json");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->View(), level);
    const LevelInfo parsed = JsonParser::ParseJson<LevelInfo>(*read, "Levels/L1");
    EXPECT_EQ(parsed.side, 2);
    EXPECT_EQ(parsed.fileName, "L1");

    const auto empty = PaddedJsonText::Load(dir / "empty.json");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->View().empty());
    EXPECT_FALSE(PaddedJsonText::Load(dir / "missing.json"));
    EXPECT_FALSE(PaddedJsonText::Load(dir.Path()));
}

// What the stream reader gives up on is read again from the same buffer by the tree,
// with the tree's errors and messages.
TEST(PaddedJsonText, ATextTheStreamGivesUpOnGetsTheTreesError) {
    engine::testing::LogCapture log;
    EXPECT_THROW(JsonParser::ParseJson<LevelInfo>(PaddedJsonText(""), "Levels/E"), JsonSyntaxError);
    EXPECT_THROW(JsonParser::ParseJson<LevelInfo>(PaddedJsonText(R"({"side":3)"), "Levels/E"), JsonSyntaxError);
    try {
        JsonParser::ParseJson<LevelInfo>(PaddedJsonText(R"({"side":65})"), "Levels/E");
        ADD_FAILURE() << "no error";
    } catch (const JsonMappingError& error) {
        EXPECT_EQ(error.Path(), "side");
    }
    EXPECT_EQ(JsonParser::ParseJson<LevelInfo>(PaddedJsonText(R"({"side":3,"side":4})")).side, 4);
}

} // namespace
