// Level loading through the resource loader: the name it was loaded under, and every way it can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/platform/Resources.h"
#include "engine/testing/LogCapture.h"
#include "game/progress/LevelSerialization.h"
#include "game/puzzle/JsonParser.h"

namespace {

using engine::LogLevel;

// A resource folder of its own with a few level files, so the shipped levels never matter.
class LevelSerializationTest : public ::testing::Test {
protected:
    // The random number keeps two runs at the same time out of each other's folder. Levels has to
    // exist before Write is called, because an ofstream creates no folders and fails without a
    // sound.
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("tiliora-levels-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root_ / "Levels");
        engine::Resources::SetRoot(root_);
    }
    // The root is set through a static call and outlasts the test, so it is put back before its
    // folder is deleted.
    void TearDown() override {
        engine::Resources::SetRoot({});
        std::filesystem::remove_all(root_);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the load that follows. A second Write under one name replaces the text.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "Levels" / (name + ".json"), std::ios::binary) << text;
    }

    std::filesystem::path root_;
};

TEST_F(LevelSerializationTest, LoadsTheFileAndNamesItAsAsked) {
    // The text carries a fileName of its own, "stale", so the name checked below can come only
    // from the argument.
    Write("L1", R"({"fileName":"stale","side":1,"rotation":60,
                    "startCellsInfo":[{"hexInfo":{"rotationType":"RotateNoMove","currentRotation":"Bottom",
                                                  "lineColors":{"Top":"Yellow"}}}],
                    "solutionCellsInfo":[{"hexInfo":{"rotationType":"RotateNoMove","lineColors":{"Top":"Yellow"}}}]})");
    const LevelInfo level = LevelSerialization::LoadFromFile("L1");
    EXPECT_EQ(level.fileName, "L1");
    EXPECT_EQ(level.side, 1);
    EXPECT_EQ(level.rotation, 60);
    ASSERT_EQ(level.startCellsInfo.size(), 1u);
    EXPECT_EQ(level.startCellsInfo[0]->hexInfo->currentRotation, LineDirectionType::Bottom);
    // The start tile is turned to Bottom and the solution tile states no rotation; kind and lines
    // agree, and that is enough for a match.
    EXPECT_TRUE(level.solutionCellsInfo[0]->IsMatchInfo(*level.startCellsInfo[0]));

    Write("L2", "{}");
    EXPECT_EQ(LevelSerialization::LoadFromFile("L2").fileName, "L2");
}

TEST_F(LevelSerializationTest, MissingLevelIsAResourceError) {
    try {
        LevelSerialization::LoadFromFile("L404");
        FAIL() << "no error";
    } catch (const engine::ResourceNotFound& error) {
        EXPECT_EQ(error.Path(), "Levels/L404");
    }
}

TEST_F(LevelSerializationTest, BrokenFilesNameTheResource) {
    // The text ends where a value must follow, so it fails as syntax before a field is mapped.
    Write("Broken", R"({"side":)");
    engine::testing::LogCapture log;
    try {
        LevelSerialization::LoadFromFile("Broken");
        FAIL() << "no error";
    } catch (const JsonSyntaxError& error) {
        EXPECT_EQ(error.Source(), "Levels/Broken");
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "JSON text of Levels/Broken could not be read: "));

    // This one parses, so the error comes from mapping: a direction must be written with its
    // capital, like the Bottom read in the first test.
    Write("Bad", R"({"side":2,"startCellsInfo":[{"hexInfo":{"currentRotation":"top"}}]})");
    try {
        LevelSerialization::LoadFromFile("Bad");
        FAIL() << "no error";
    } catch (const JsonMappingError& error) {
        EXPECT_STREQ(error.what(),
                     R"(Levels/Bad: startCellsInfo[0].hexInfo.currentRotation: "top" is not a direction)");
    }
}

// The reproductions of the board faults, as files: a side the board's size check
// overflowed on, a turn far outside one, a line on no edge, and a file of 100 000 keys
// that held up the reader for seconds.
TEST_F(LevelSerializationTest, FilesTheBoardCannotShowAreRefusedWhereTheyAreRead) {
    // 1750000000 still fits a signed 32-bit integer, whose largest value is 2147483647, so the
    // range 0 to 64 is what refuses it, not the integer's width.
    const std::pair<const char*, const char*> mapped[] = {
        {R"({"side":1750000000,"startCellsInfo":[]})", "Levels/Bad: side: 1750000000 is outside 0 to 64"},
        {R"({"side":2,"rotation":99999})", "Levels/Bad: rotation: 99999 is outside -360 to 360"},
        {R"({"side":1,"startCellsInfo":[{"hexInfo":{"lineColors":{"BaseSum":"Red"}}}]})",
         R"(Levels/Bad: startCellsInfo[0].hexInfo.lineColors: key "BaseSum" is not an edge of a tile)"},
    };
    for (const auto& [text, message] : mapped) {
        SCOPED_TRACE(text);
        Write("Bad", text);
        try {
            LevelSerialization::LoadFromFile("Bad");
            // ADD_FAILURE lets the remaining texts run; FAIL would leave the test here.
            ADD_FAILURE() << "no error";
        } catch (const JsonMappingError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }

    std::string manyKeys = "{\"side\":2";
    // The keys run from "0" to "99999" without repeats and the object is closed below, so the text
    // is valid JSON and its size is the ground for refusal.
    for (int i = 0; i < 100000; ++i) manyKeys += ",\"" + std::to_string(i) + "\":0";
    Write("Huge", manyKeys + "}");
    engine::testing::LogCapture log;
    EXPECT_THROW(LevelSerialization::LoadFromFile("Huge"), JsonTooLargeError);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "JSON text of Levels/Huge refused unread: the text has "));
}

} // namespace
