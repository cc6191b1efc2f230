// Level JSON mapper: every mapping rule, the errors with their paths, and the logged unknown kinds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "game/puzzle/JsonParser.h"
#include "tests/game/puzzle/PuzzlePrinters.h"

namespace {

using D = LineDirectionType;
using C = LineColorType;
using R = RotationType;
using engine::LogLevel;
using engine::testing::LogCapture;

// Side 2: columns of 2, 3 and 2 places. Place 0 is a hole, place 3 an empty place,
// place 6 a tile left out of the solved check. The file carries a stale fileName and a
// key the game does not know.
constexpr const char* kSmallLevel = R"({
  "fileName": "written by the editor",
  "side": 2,
  "rotation": 30,
  "author": "nobody reads this",
  "startCellsInfo": [
    null,
    {"hexInfo": {"fixed": true, "rotationType": "NoRotate", "currentRotation": "Top",
                 "lineColors": {"Top": "Red", "Bottom": "Blue"}}, "educationFake": false},
    {"hexInfo": {"fixed": false, "rotationType": "RotateAndMove", "currentRotation": "TopRight",
                 "lineColors": {"Bottom": "Transparent", "Top": "Red"}}},
    {"hexInfo": null, "educationFake": false},
    {"hexInfo": {"rotationType": "RotateNoMove", "currentRotation": "BottomLeft",
                 "lineColors": {"TopLeft": "Green"}}},
    {"hexInfo": {"rotationType": "RotateNoMove", "lineColors": {}}},
    {"hexInfo": {"rotationType": "NoRotate", "lineColors": {"BottomRight": "Black"}}, "educationFake": true}
  ],
  "solutionCellsInfo": [
    null,
    {"hexInfo": {"rotationType": "NoRotate", "lineColors": {"Top": "Red", "Bottom": "Blue"}}},
    {"hexInfo": {"rotationType": "RotateAndMove", "lineColors": {"Bottom": "Transparent", "Top": "Red"}}},
    {},
    {"hexInfo": {"rotationType": "RotateNoMove", "lineColors": {"TopLeft": "Green"}}},
    {"hexInfo": {"rotationType": "RotateNoMove", "lineColors": {}}},
    {"hexInfo": {"rotationType": "NoRotate", "lineColors": {"BottomRight": "Black"}}, "educationFake": true}
  ]
})";

TEST(JsonParser, ReadsAWholeLevelFile) {
    const LevelInfo level = JsonParser::ParseJson<LevelInfo>(kSmallLevel);
    EXPECT_EQ(level.fileName, "written by the editor"); // only the loader replaces it
    EXPECT_EQ(level.side, 2);
    EXPECT_EQ(level.rotation, 30);
    // The sizes are asserted, not just expected, because the lines below index into both lists and
    // would read past the end of a shorter one.
    ASSERT_EQ(level.startCellsInfo.size(), 7u);
    ASSERT_EQ(level.solutionCellsInfo.size(), 7u);

    const auto& start = level.startCellsInfo;
    EXPECT_FALSE(start[0].has_value());
    // Two optionals are nested here: the entry itself, absent for a hole, and the tile inside it,
    // absent for an empty place. Both need a check before the tile is read.
    ASSERT_TRUE(start[1] && start[1]->hexInfo);
    EXPECT_EQ(*start[1]->hexInfo, (HexInfo{.fixed = true,
                                           .rotationType = R::NoRotate,
                                           .currentRotation = D::Top,
                                           .lineColors = LineColorMap{{D::Top, C::Red}, {D::Bottom, C::Blue}}}));
    ASSERT_TRUE(start[2] && start[2]->hexInfo);
    // The order of the file, not the ring order.
    EXPECT_EQ(start[2]->hexInfo->lineColors, (LineColorMap{{D::Bottom, C::Transparent}, {D::Top, C::Red}}));
    EXPECT_EQ(start[2]->hexInfo->currentRotation, D::TopRight);
    ASSERT_TRUE(start[3]);
    // An object with a null hexInfo is a present cell without a tile, which must stay distinct
    // from the null entry at place 0.
    EXPECT_EQ(*start[3], CellInfo{});
    ASSERT_TRUE(start[5] && start[5]->hexInfo);
    // A missing currentRotation stays NoDirection and isn't turned into Top. The tile model counts
    // both as unturned, but == on HexInfo tells them apart.
    EXPECT_EQ(start[5]->hexInfo->currentRotation, D::NoDirection);
    EXPECT_FALSE(start[5]->hexInfo->fixed);
    EXPECT_EQ(start[5]->hexInfo->lineColors, LineColorMap{});
    ASSERT_TRUE(start[6]);
    EXPECT_TRUE(start[6]->educationFake);

    const auto& solution = level.solutionCellsInfo;
    EXPECT_FALSE(solution[0].has_value());
    EXPECT_EQ(*solution[3], CellInfo{}); // a cell object without keys is an empty place
    // Places 0 and 3 are left out because IsMatchInfo is false without a tile. The others match
    // although the start tiles carry turns and fixed flags that the solution lacks: place 2 starts
    // at TopRight, and its solution names no rotation.
    for (std::size_t i : {1u, 2u, 4u, 5u, 6u}) EXPECT_TRUE(solution[i]->IsMatchInfo(*start[i])) << "place " << i;
}

TEST(JsonParser, MissingKeysKeepDefaultsAndNullLeavesFieldsAbsent) {
    // The object may lack every key, but the text must still hold an object: a bare null is an
    // error for a whole level, while a null field just keeps its default.
    EXPECT_EQ(JsonParser::ParseJson<LevelInfo>("{}"), LevelInfo{});
    const LevelInfo nulls = JsonParser::ParseJson<LevelInfo>(
        R"({"fileName":null,"side":null,"rotation":null,"startCellsInfo":null,"solutionCellsInfo":null})");
    EXPECT_EQ(nulls, LevelInfo{});
    const HexInfo hex = JsonParser::ParseJson<HexInfo>(
        R"({"fixed":null,"rotationType":null,"currentRotation":null,"lineColors":null})");
    EXPECT_EQ(hex, HexInfo{});
    // Pins down that null gives no map at all. An empty JSON object would give a present, empty
    // map, and the two compare as different.
    EXPECT_FALSE(hex.lineColors.has_value());
}

// Values that map, one field at a time.
TEST(JsonParser, AcceptedValueForms) {
    // The whole HexInfo is compared, so a row also proves that the fields it doesn't name kept
    // their defaults.
    struct Case {
        const char* json;
        HexInfo expected;
    };
    // Directions and rotation types come as strings, holding either the name or the number.
    // Colours are wider: the name, the number as a string and a bare JSON integer are accepted, so
    // "Blue", "4" and 4 mean the same.
    const std::vector<Case> cases{
        {R"({"currentRotation":"Top"})", {.currentRotation = D::Top}},
        {R"({"currentRotation":"2"})", {.currentRotation = D::Top}},
        {R"({"currentRotation":"NoDirection"})", {.currentRotation = D::NoDirection}},
        {R"({"rotationType":"RotateAndMove"})", {.rotationType = R::RotateAndMove}},
        {R"({"rotationType":"1"})", {.rotationType = R::RotateNoMove}},
        {R"({"fixed":true})", {.fixed = true}},
        {R"({"lineColors":{"Top":4}})", {.lineColors = LineColorMap{{D::Top, C::Blue}}}},
        {R"({"lineColors":{"Top":"4"}})", {.lineColors = LineColorMap{{D::Top, C::Blue}}}},
        {R"({"lineColors":{"2":"Blue"}})", {.lineColors = LineColorMap{{D::Top, C::Blue}}}},
        {R"({"lineColors":{"TopLeft":"Transparent","BottomRight":8}})",
         {.lineColors = LineColorMap{{D::TopLeft, C::Transparent}, {D::BottomRight, C::Transparent}}}},
        {R"({"Fixed":true,"linecolors":5,"extra":[true]})", {}}, // keys are case-sensitive; unknown ones ignored
        // An empty colour map is a tile without line ends, which is not the same as none at all.
        {R"({"lineColors":{},"fixed":true})", {.fixed = true, .lineColors = LineColorMap{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(JsonParser::ParseJson<HexInfo>(c.json), c.expected);
    }
}

TEST(JsonParser, IntegerFieldsTakeExactly32BitIntegers) {
    // Wider numbers are refused as integers before any bound of the field is looked at.
    struct Case {
        // Kept as text and pasted into the JSON, so the reader gets exactly the digits written in
        // the table.
        const char* rotation;
        int expected;
    };
    // Both bounds, 360 and -360, belong to the accepted range; one degree more is refused in the
    // next test.
    for (const auto& c : std::vector<Case>{{"3", 3}, {"-7", -7}, {"360", 360}, {"-360", -360}, {"0", 0}}) {
        EXPECT_EQ(JsonParser::ParseJson<LevelInfo>(std::string(R"({"rotation":)") + c.rotation + "}").rotation,
                  c.expected)
            << c.rotation;
    }
}

// What a board cannot hold or draw is refused where it is read, with its path: a side
// of 1.75e9 overflowed the board's size check, a turn of millions of degrees or a line
// on NoDirection drew wrongly or not at all.
TEST(JsonParser, ValuesTheBoardCannotShowAreRefusedWithTheirPath) {
    struct Case {
        const char* json;
        const char* path;
        const char* problem;
    };
    // The limits are inclusive, so 65 and -1 are the nearest refused sides. These numbers all fit
    // 32 bits, even -2147483648, and so fail on the range and not as integers. A bad edge key is
    // reported at the map that holds it, by its enum name: the key "0" appears as NoDirection.
    const std::vector<Case> cases{
        {R"({"side":1750000000})", "side", "1750000000 is outside 0 to 64"},
        {R"({"side":2147483647})", "side", "2147483647 is outside 0 to 64"},
        {R"({"side":65})", "side", "65 is outside 0 to 64"},
        {R"({"side":-1})", "side", "-1 is outside 0 to 64"},
        {R"({"rotation":361})", "rotation", "361 is outside -360 to 360"},
        {R"({"rotation":-2147483648})", "rotation", "-2147483648 is outside -360 to 360"},
        {R"({"startCellsInfo":[{"hexInfo":{"lineColors":{"NoDirection":"Red"}}}]})",
         "startCellsInfo[0].hexInfo.lineColors", "key \"NoDirection\" is not an edge of a tile"},
        {R"({"solutionCellsInfo":[null,{"hexInfo":{"lineColors":{"Top":"Red","BaseSum":"Blue"}}}]})",
         "solutionCellsInfo[1].hexInfo.lineColors", "key \"BaseSum\" is not an edge of a tile"},
        {R"({"startCellsInfo":[{"hexInfo":{"lineColors":{"0":1}}}]})", "startCellsInfo[0].hexInfo.lineColors",
         "key \"NoDirection\" is not an edge of a tile"},
        {R"({"startCellsInfo":[{"hexInfo":{"lineColors":{"7":"Red"}}}]})", "startCellsInfo[0].hexInfo.lineColors",
         "key \"BaseSum\" is not an edge of a tile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            JsonParser::ParseJson<LevelInfo>(c.json, "Levels/L9");
            // ADD_FAILURE lets the loop go on to the remaining rows, where FAIL would leave the
            // whole test at the first one.
            ADD_FAILURE() << "no error";
        } catch (const JsonMappingError& error) {
            EXPECT_EQ(error.Path(), c.path);
            EXPECT_EQ(error.Problem(), c.problem);
            // The source name is kept apart from the path, so a handler can use either without
            // taking the message to pieces.
            EXPECT_EQ(error.Source(), "Levels/L9");
        }
    }
    // The edges of the bounds still load, and so does NoDirection as a tile's turn.
    const LevelInfo edges = JsonParser::ParseJson<LevelInfo>(
        R"({"side":64,"rotation":-360,"startCellsInfo":[{"hexInfo":{"currentRotation":"NoDirection","lineColors":{"TopLeft":"Red","BottomRight":"Blue"}}}]})");
    EXPECT_EQ(edges.side, 64);
    EXPECT_EQ(edges.rotation, -360);
}

// A text no level could be is refused before the reader sees it: 100 000 keys took the
// reader seconds, thousands of brackets would take its stack.
TEST(JsonParser, TextsFarLargerThanALevelAreRefusedUnreadWithALogLine) {
    // This text comes to 1088891 bytes, so the length limit of 262144 answers first, although the
    // object also has far more than 64 keys.
    std::string manyKeys = "{";
    for (int i = 0; i < 100000; ++i) manyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    manyKeys += "}";
    // One key over the limit of 64, in a text of well under a thousand bytes. The object sits
    // inside a cell, which shows that the limit holds for nested objects and not just for the
    // outermost one.
    std::string shortManyKeys = "{\"startCellsInfo\":[{";
    for (int i = 0; i < 65; ++i) shortManyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    shortManyKeys += "}]}";
    // About 60000 bytes, so the text passes the length limit and is stopped by the number of
    // values alone.
    std::string manyValues = "{\"startCellsInfo\":[";
    for (int i = 0; i < 20001; ++i) manyValues += i ? ",{}" : "{}";
    manyValues += "]}";
    // Just 10000 bytes and 5000 values, below both of those limits, so the nesting depth is what
    // stops it.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // 300 * 1024 is 307200 bytes in a single string value. Only the length can be at fault here.
    const std::string big = "{\"fileName\":\"" + std::string(300 * 1024, 'x') + "\"}";

    auto tooLong = [](const std::string& text) {
        return "the text has " + std::to_string(text.size()) + " bytes, more than 262144";
    };
    struct Case {
        const char* name;
        // A reference to one of the strings built above, which live until the end of the test. A
        // temporary put into the table would be gone before the loop reads it.
        const std::string& text;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"100 000 keys", manyKeys, tooLong(manyKeys)},
        {"65 keys in one object", shortManyKeys, "an object of the text has more than 64 keys"},
        {"20 001 cells", manyValues, "the text holds more than 20000 values"},
        {"5 000 brackets deep", deep, "the text nests deeper than 32"},
        {"300 KB", big, tooLong(big)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each text, so a log line from an earlier case can't satisfy the check
        // below.
        LogCapture log;
        try {
            JsonParser::ParseJson<LevelInfo>(c.text, "Levels/L9");
            ADD_FAILURE() << "no error";
        } catch (const JsonTooLargeError& error) {
            EXPECT_EQ(error.what(), "Levels/L9: refused unread: " + c.reason);
        }
        EXPECT_TRUE(log.Contains(LogLevel::Error, "JSON text of Levels/L9 refused unread: " + c.reason));
    }
    // Brackets and commas inside strings are text, not structure.
    const std::string quoted = "{\"fileName\":\"" + std::string(100, '[') + std::string(100, ',') + "\\\"\"}";
    EXPECT_NO_THROW(JsonParser::ParseJson<LevelInfo>(quoted));
}

// Every mapping error: it names the path of the bad value and what is wrong with it.
TEST(JsonParser, MappingErrorsNameThePathAndTheProblem) {
    struct Case {
        const char* json;
        const char* path;
        const char* problem;
    };
    // Numbers are judged by how the reader types them, not by their value: 3.0 is refused, and 1e2
    // is shown as 100.0 because it was read as floating point. Objects and arrays are named by
    // kind, without their content. A bad colour value has its edge in the path, while a bad key is
    // reported at the map. Keys are compared after parsing, so "Top" and "2" clash. Null is no
    // colour, although it is allowed for whole fields.
    const std::vector<Case> cases{
        {R"({"side":3.0})", "side", "3.0 is not a 32-bit integer"},
        {R"({"side":"3"})", "side", "\"3\" is not a 32-bit integer"},
        {R"({"side":2147483648})", "side", "2147483648 is not a 32-bit integer"},
        {R"({"rotation":-2147483649})", "rotation", "-2147483649 is not a 32-bit integer"},
        {R"({"side":1e2})", "side", "100.0 is not a 32-bit integer"},
        {R"({"side":true})", "side", "true is not a 32-bit integer"},
        {R"({"side":{}})", "side", "an object is not a 32-bit integer"},
        {R"({"side":[1,2]})", "side", "an array is not a 32-bit integer"},
        {R"({"side":[{}]})", "side", "an array is not a 32-bit integer"},
        {R"({"fileName":7})", "fileName", "7 is not a string"},
        {R"({"startCellsInfo":[{"educationFake":1}]})", "startCellsInfo[0].educationFake", "1 is not true or false"},
        {R"({"startCellsInfo":[{"educationFake":"true"}]})", "startCellsInfo[0].educationFake",
         "\"true\" is not true or false"},
        {R"({"startCellsInfo":[null,null,null,{"hexInfo":{"rotationType":"top"}}]})",
         "startCellsInfo[3].hexInfo.rotationType", "\"top\" is not a rotation type"},
        {R"({"startCellsInfo":[{"hexInfo":{"currentRotation":"top"}}]})", "startCellsInfo[0].hexInfo.currentRotation",
         "\"top\" is not a direction"},
        {R"({"startCellsInfo":[{"hexInfo":{"currentRotation":2}}]})", "startCellsInfo[0].hexInfo.currentRotation",
         "2 is not a direction"},
        {R"({"startCellsInfo":[{"hexInfo":{"currentRotation":"8"}}]})", "startCellsInfo[0].hexInfo.currentRotation",
         "\"8\" is not a direction"},
        {R"({"startCellsInfo":[{"hexInfo":{"currentRotation":["Top"]}}]})", "startCellsInfo[0].hexInfo.currentRotation",
         "an array is not a direction"},
        {R"({"startCellsInfo":[{"hexInfo":{"rotationType":2}}]})", "startCellsInfo[0].hexInfo.rotationType",
         "2 is not a rotation type"},
        {R"({"solutionCellsInfo":[{"hexInfo":{"lineColors":{"Top":"red"}}}]})",
         "solutionCellsInfo[0].hexInfo.lineColors.Top", "\"red\" is not a colour"},
        {R"({"solutionCellsInfo":[{"hexInfo":{"lineColors":{"Top":9}}}]})",
         "solutionCellsInfo[0].hexInfo.lineColors.Top", "9 is not a colour"},
        {R"({"solutionCellsInfo":[{"hexInfo":{"lineColors":{"Top":4.0}}}]})",
         "solutionCellsInfo[0].hexInfo.lineColors.Top", "4.0 is not a colour"},
        {R"({"solutionCellsInfo":[{"hexInfo":{"lineColors":{"Top":null}}}]})",
         "solutionCellsInfo[0].hexInfo.lineColors.Top", "null is not a colour"},
        {R"({"solutionCellsInfo":[{"hexInfo":{"lineColors":{"top":"Red"}}}]})",
         "solutionCellsInfo[0].hexInfo.lineColors", "key \"top\" is not a direction"},
        {R"({"solutionCellsInfo":[{"hexInfo":{"lineColors":{"Top":"Red","2":"Blue"}}}]})",
         "solutionCellsInfo[0].hexInfo.lineColors", "key \"2\" repeats the edge Top"},
        {R"({"solutionCellsInfo":[{"hexInfo":{"lineColors":["Top"]}}]})", "solutionCellsInfo[0].hexInfo.lineColors",
         "an array is not a colour map"},
        {R"({"solutionCellsInfo":[{"hexInfo":{"lineColors":[true]}}]})", "solutionCellsInfo[0].hexInfo.lineColors",
         "an array is not a colour map"},
        {R"({"solutionCellsInfo":[{"hexInfo":"Top"}]})", "solutionCellsInfo[0].hexInfo",
         "\"Top\" is not a tile object"},
        {R"({"solutionCellsInfo":[{"hexInfo":[1,2]}]})", "solutionCellsInfo[0].hexInfo",
         "an array is not a tile object"},
        {R"({"startCellsInfo":[{}, 5]})", "startCellsInfo[1]", "5 is not a cell object"},
        {R"({"startCellsInfo":[1,2,3]})", "startCellsInfo", "an array is not a list of cell objects"},
        {R"({"startCellsInfo":["a"]})", "startCellsInfo", "an array is not a list of cell objects"},
        {R"({"startCellsInfo":{}})", "startCellsInfo", "an object is not a list of cell objects"},
        {R"({"startCellsInfo":"none"})", "startCellsInfo", "\"none\" is not a list of cell objects"},
        {R"(null)", "", "null is not a level object"},
        {R"(12)", "", "12 is not a level object"},
        {R"([1])", "", "an array is not a level object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            JsonParser::ParseJson<LevelInfo>(c.json);
            ADD_FAILURE() << "no error";
        } catch (const JsonMappingError& error) {
            EXPECT_EQ(error.Path(), c.path);
            EXPECT_EQ(error.Problem(), c.problem);
            // Without a source name the message starts with the path. An error in the outermost
            // value has no path, so the separator goes too.
            EXPECT_EQ(error.what(), std::string(c.path) + (*c.path ? ": " : "") + c.problem);
        }
    }
}

TEST(JsonParser, MappingErrorsAreNotLoggedAndCarryTheSource) {
    LogCapture log;
    try {
        JsonParser::ParseJson<LevelInfo>(R"({"side":"six"})", "Levels/L9");
        // FAIL is fine here, unlike in the table loops, since there are no further cases to run.
        FAIL() << "no error";
    } catch (const JsonMappingError& error) {
        EXPECT_EQ(error.Source(), "Levels/L9");
        // The full form of the message is source, path and problem, joined by colons.
        EXPECT_STREQ(error.what(), "Levels/L9: side: \"six\" is not a 32-bit integer");
    }
    // Mapping errors are thrown without a log line, whereas texts that are too large or can't be
    // read are both logged and thrown. Code that catches a mapping error has to log it itself if
    // it should be seen.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonParser, LongOrControlStringsAreShortenedInMessages) {
    const std::string longName(500, 'x');
    try {
        JsonParser::ParseJson<HexInfo>(R"({"currentRotation":")" + longName + R"("})");
        FAIL() << "no error";
    } catch (const JsonMappingError& error) {
        // Built by appending: g++ 12 misreads "\"" + string as an overlapping copy.
        std::string expected = "\"";
        // Of the 500 characters 40 are kept, and the dots go inside the closing quote.
        expected += std::string(40, 'x');
        expected += "...\" is not a direction";
        EXPECT_EQ(error.Problem(), expected);
    }
    try {
        JsonParser::ParseJson<HexInfo>(R"({"currentRotation":"a\n\"b"})");
        FAIL() << "no error";
    } catch (const JsonMappingError& error) {
        EXPECT_EQ(error.Problem(), R"("a\u000a\"b" is not a direction)");
    }
}

TEST(JsonParser, UnmappedNodeKindsAreLoggedAndReadAsNull) {
    struct Case {
        const char* json;
        const char* line;
    };
    // What counts is the kind of the array's elements. An array of 32-bit integers throws for
    // side, but one of booleans, fractions, arrays or wider integers is logged and treated as
    // null. 5000000000 doesn't fit 32 bits and so falls into the second group. In [[1],[2]] the
    // outer array is the unknown one; in [{},[1.5,2.5]] the outer one is a mixed list, so the path
    // points at entry 1.
    const std::vector<Case> cases{
        {R"({"side":[true,false]})", "Unknown JSON field type array of boolean at side"},
        {R"({"startCellsInfo":[{},[1.5,2.5]]})", "Unknown JSON field type array of float at startCellsInfo[1]"},
        {R"({"startCellsInfo":[[1],[2]]})", "Unknown JSON field type array of array at startCellsInfo"},
        {R"({"startCellsInfo":[{"hexInfo":[5000000000]}]})",
         "Unknown JSON field type array of 64-bit integer at startCellsInfo[0].hexInfo"},
        {R"({"solutionCellsInfo":[false]})", "Unknown JSON field type array of boolean at solutionCellsInfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        const LevelInfo level = JsonParser::ParseJson<LevelInfo>(c.json);
        // Exactly one line: the value is reported once and its inner elements aren't reported
        // again. The assertion also guards the index below.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text, c.line);
        // The value read as null leaves side at its default, and no exception is thrown.
        EXPECT_EQ(level.side, 0);
    }
    // Mapping goes on after the logged value: the list keeps a null entry and the rest.
    LogCapture log;
    const LevelInfo level = JsonParser::ParseJson<LevelInfo>(R"({"startCellsInfo":[[true],{}],"side":4})");
    ASSERT_EQ(level.startCellsInfo.size(), 2u);
    // The bad entry keeps its slot as null. Dropping it would shift the later cells to other
    // places on the board.
    EXPECT_FALSE(level.startCellsInfo[0]);
    EXPECT_TRUE(level.startCellsInfo[1]);
    EXPECT_EQ(level.side, 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(JsonParser, ArraysOfRecordsAndListsKeepTheirShape) {
    // Mixed and empty arrays are lists; an array where a tile belongs is a default tile.
    const LevelInfo level = JsonParser::ParseJson<LevelInfo>(
        R"({"startCellsInfo":[null,{"hexInfo":[{"fixed":true},null]},{"hexInfo":[]}],"solutionCellsInfo":[]})");
    ASSERT_EQ(level.startCellsInfo.size(), 3u);
    EXPECT_FALSE(level.startCellsInfo[0]);
    // The content of the array is ignored: the true for fixed inside it doesn't reach the tile,
    // which equals a default one.
    EXPECT_EQ(level.startCellsInfo[1]->hexInfo, HexInfo{});
    EXPECT_EQ(level.startCellsInfo[2]->hexInfo, HexInfo{});
    EXPECT_TRUE(level.solutionCellsInfo.empty());

    // A record where the whole level belongs: a level with defaults.
    EXPECT_EQ(JsonParser::ParseJson<LevelInfo>(R"([{"side":3}])"), LevelInfo{});
}

TEST(JsonParser, InvalidJsonIsLoggedWithTheReadersMessageAndThrown) {
    // Most of these break the grammar, but 1e400 is well-formed and fails because it doesn't fit a
    // double. The JSON library reports that with another exception type than a parse error, so the
    // parser has to turn both into JsonSyntaxError.
    for (const char* text : {"", "{", R"({"side":3,})", "{'side':3}", "nul", "{\"side\":3} x", "\xff",
                             R"({"side":1e400})", R"({"fileName":"\ud800"})"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        try {
            JsonParser::ParseJson<LevelInfo>(text, "Levels/Broken");
            ADD_FAILURE() << "no error";
        } catch (const JsonSyntaxError& error) {
            EXPECT_EQ(error.Source(), "Levels/Broken");
            // The prefix is shared by the library's exception types, so the check holds for syntax
            // and number range alike.
            EXPECT_NE(error.ReaderMessage().find("[json.exception."), std::string::npos) << error.ReaderMessage();
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
            EXPECT_EQ(log.Lines()[0].text, "JSON text of Levels/Broken could not be read: " + error.ReaderMessage());
            // The reader's message may quote the offending input, such as the byte 0xff, and the
            // log must stay printable ASCII. The pair of bounds works whether char is signed or
            // not: a high byte is either negative or above 0x7f.
            for (const char c : log.Lines()[0].text) EXPECT_TRUE(c >= 0x20 && c < 0x7f);
        }
    }
}

TEST(JsonParser, SavedGameReadsAsAListOfCells) {
    const CellList cells = JsonParser::ParseJson<CellList>(
        R"([null,{"hexInfo":null,"educationFake":false},{"hexInfo":{"fixed":true,"rotationType":"RotateNoMove","currentRotation":"Bottom","lineColors":{"Top":"Red"}},"educationFake":true}])");
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_FALSE(cells[0]);
    // Comparing the optional with a plain CellInfo also requires the entry to be present, so a
    // hole would fail here.
    EXPECT_EQ(cells[1], CellInfo{});
    EXPECT_EQ(cells[2], (CellInfo{.hexInfo = HexInfo{.fixed = true,
                                                     .rotationType = R::RotateNoMove,
                                                     .currentRotation = D::Bottom,
                                                     .lineColors = LineColorMap{{D::Top, C::Red}}},
                                  .educationFake = true}));

    EXPECT_TRUE(JsonParser::ParseJson<CellList>("[]").empty());
    // A saved game must be an array at the top. Null is refused as well, although a null list
    // inside a level is accepted and stays empty.
    for (const char* bad : {"null", "{}", "[1]", "3"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(JsonParser::ParseJson<CellList>(bad), JsonMappingError);
    }
    LogCapture log;
    // Both reactions meet here: the array of booleans is logged and read as null, and null isn't
    // accepted as the outermost value, so the mapping then throws.
    EXPECT_THROW(JsonParser::ParseJson<CellList>("[true]"), JsonMappingError);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown JSON field type array of boolean"));
}

TEST(JsonParser, ParseObjectMapsParsedNodes) {
    const auto tree = JsonParser::Json::parse(R"({"a":{"fixed":true},"b":null,"c":[{}]})");
    EXPECT_EQ(JsonParser::ParseObject<HexInfo>(tree["a"]), (HexInfo{.fixed = true}));
    // A null node gives an empty result and no error, unlike a null text passed to ParseJson for a
    // level.
    EXPECT_EQ(JsonParser::ParseObject<HexInfo>(tree["b"]), std::nullopt);

    const auto byKey = JsonParser::ParseObjectToDictionary<HexInfo>(tree);
    // The null member keeps its key with an empty value, so a lookup can tell "present but null"
    // from "not there".
    ASSERT_EQ(byKey.size(), 3u);
    EXPECT_EQ(byKey.at("a"), (HexInfo{.fixed = true}));
    EXPECT_EQ(byKey.at("b"), std::nullopt);
    // The array of records under "c" becomes a default tile, as it does in a level's hexInfo
    // field.
    EXPECT_EQ(byKey.at("c"), HexInfo{});

    try {
        JsonParser::ParseObjectToDictionary<HexInfo>(JsonParser::Json::parse(R"({"x":{"fixed":0}})"));
        FAIL() << "no error";
    } catch (const JsonMappingError& error) {
        // The path starts with the member's key, so the message shows which entry of the
        // dictionary was bad.
        EXPECT_EQ(error.Path(), "x.fixed");
    }
    // The outermost node must be an object, as an array has no keys to file the results under.
    // Even an empty array is refused and not read as an empty dictionary.
    EXPECT_THROW(JsonParser::ParseObjectToDictionary<HexInfo>(JsonParser::Json::parse("[]")), JsonMappingError);
}

} // namespace
