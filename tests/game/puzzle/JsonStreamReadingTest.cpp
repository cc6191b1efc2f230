// Reading level JSON straight off the text: it must give what the tree gives, whatever the text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "game/puzzle/JsonParser.h"
#include "game/records/PaddedJsonText.h"
#include "tests/game/puzzle/PuzzlePrinters.h"

namespace {

using D = LineDirectionType;
using C = LineColorType;
using engine::testing::LogCapture;

// Everything a reading hands back: the records, or the kind of error and its message,
// and every log line.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::string error;
    std::vector<std::string> lines;
};

template <class T>
Outcome<T> ReadWith(T (*read)(std::string_view, std::string_view), std::string_view text) {
    Outcome<T> outcome;
    LogCapture log;
    try {
        outcome.value = read(text, "Levels/T");
    } catch (const JsonSyntaxError& error) {
        outcome.error = std::string("syntax: ") + error.what();
    } catch (const JsonTooLargeError& error) {
        outcome.error = std::string("too large: ") + error.what();
    } catch (const JsonMappingError& error) {
        outcome.error = std::string("mapping: ") + error.what();
    }
    for (const auto& line : log.Lines()) outcome.lines.push_back(line.text);
    return outcome;
}

// As a level file is read: from a padded buffer, in place.
template <class T>
T ParsePadded(std::string_view text, std::string_view source) {
    return JsonParser::ParseJson<T>(PaddedJsonText(text), source);
}

template <class T>
void ExpectSameAsTree(std::string_view text) {
    const Outcome<T> tree = ReadWith<T>(&JsonParser::ParseJsonWithTree<T>, text);
    for (const auto read : {&JsonParser::ParseJson<T>, &ParsePadded<T>}) {
        const Outcome<T> streamed = ReadWith<T>(read, text);
        EXPECT_EQ(streamed.value, tree.value);
        EXPECT_EQ(streamed.error, tree.error);
        EXPECT_EQ(streamed.lines, tree.lines);
    }
}

// Texts where simdjson and the tree reader part ways, or where reading once, front to
// back, cannot know the outcome: the reader must hand each to the tree.
TEST(JsonStreamReading, TextsSimdjsonSeesOtherwiseGetTheTreesOutcome) {
    const std::string withNul("{\"side\":3}\0", 11);
    const char* texts[] = {
        // Letters run into a literal or past a closing quote (simdjson lets some through).
        R"({"side":3,"x":falsex})",
        R"({"side":3,"x":nulll})",
        R"({"fileName":"a"x})",
        R"(["a"x])",
        "nulll\t",
        "falsex",
        R"([null,{}] x)",
        "{}}",
        "[] []",
        R"({"side":3} 4)",
        // Numbers: wider than 64 bits (a float to the tree), -0, beyond a double, tiny.
        R"({"side":18446744073709551616})",
        R"({"rotation":-9223372036854775809})",
        R"({"side":-0})",
        R"({"x":1e400})",
        R"({"x":1e-400,"side":2})",
        R"({"side":[18446744073709551616]})",
        R"({"startCellsInfo":[{"hexInfo":{"lineColors":{"Top":18446744073709551616}}}]})",
        // Escapes: in keys and values, broken ones in a key nobody reads.
        R"({"si\u0064e":3,"fileName":"caf\u00e9\n"})",
        R"({"x\ud800":1})",
        R"({"x":"\ud800"})",
        R"({"fileName":"\u0000"})",
        "{\"fileName\":\"a\tb\"}",
        // A byte order mark first, a NUL after the end, nothing but blanks.
        "\xEF\xBB\xBF{\"side\":2}",
        withNul.c_str(),
        " \n ",
        // Grammar a skipped value could hide.
        R"({"x":[1,,2],"side":1})",
        R"({"x":{"a" 1},"side":1})",
        R"({"x":"": 0})",
        R"({"x":[1 2]})",
        R"({"startCellsInfo":[null,1,{}]})",
        R"({"startCellsInfo":[1,{}]})",
        R"({"startCellsInfo":[[{}],[true]]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ExpectSameAsTree<LevelInfo>(text);
        ExpectSameAsTree<CellList>(text);
    }
    ExpectSameAsTree<LevelInfo>(withNul);
    EXPECT_EQ(JsonParser::ParseJson<LevelInfo>(R"({"si\u0064e":3})").side, 3);
    EXPECT_EQ(JsonParser::ParseJson<LevelInfo>("\xEF\xBB\xBF{\"side\":2}").side, 2);
}

// Each field first reads the kind it holds; any other kind, or a value that only starts
// like one, must still be accepted, logged or refused as the tree does it.
TEST(JsonStreamReading, AValueOfAnotherKindThanItsFieldGetsTheTreesOutcome) {
    auto tile = [](std::string members) { return R"({"startCellsInfo":[{"hexInfo":{)" + members + "}}]}"; };
    const std::string texts[] = {
        // Integers: wider than 32 bits either way, a float, a string, null, a boolean, an array.
        R"({"side":2147483648})",
        R"({"rotation":-2147483649})",
        R"({"side":2147483647})",
        R"({"side":3.0})",
        R"({"side":3e0})",
        R"({"side":"3"})",
        R"({"side":null,"rotation":5})",
        R"({"side":true})",
        R"({"side":[3]})",
        R"({"side":[true]})",
        R"({"side":{}})",
        R"({"side":-})",
        R"({"side":03})",
        // Strings and booleans given as something else, or broken.
        R"({"fileName":3})",
        R"({"fileName":null})",
        R"({"fileName":["a"]})",
        R"({"fileName":"a"b\cé"})",
        tile(R"("fixed":"true")"),
        tile(R"("fixed":1)"),
        tile(R"("fixed":null)"),
        tile(R"("fixed":tru)"),
        tile(R"("fixed":[false])"),
        R"({"startCellsInfo":[{"educationFake":0}]})",
        // Names: unknown, in the wrong case, escaped, as numbers, as digits, long, empty.
        tile(R"("rotationType":"RotateNoMovex")"),
        tile(R"("rotationType":"rotateNoMove")"),
        tile(R"("rotationType":"RotateNoMove")"),
        tile(R"("rotationType":1)"),
        tile(R"("rotationType":"1")"),
        tile(R"("currentRotation":"")"),
        tile(R"("currentRotation":"TopLeftTopLeftTopLeft")"),
        tile(R"("currentRotation":"Tap")"),
        tile(R"("currentRotation":"BaseSum")"),
        tile(R"("currentRotation":null)"),
        // Line ends: keys and colours of every kind.
        tile(R"("lineColors":{"Top":"Rad"})"),
        tile(R"("lineColors":{"Top":4,"Bottom":"4"})"),
        tile(R"("lineColors":{"Top":5000000000})"),
        tile(R"("lineColors":{"Top":null})"),
        tile(R"("lineColors":{"Top":"Red"})"),
        tile(R"("lineColors":{"Top":"Red","2":"Blue"})"),
        tile(R"("lineColors":{"BaseSum":"Red"})"),
        tile(R"("lineColors":{"Up":"Red"})"),
        tile(R"("lineColors":[])"),
        tile(R"("lineColors":"Red")"),
        tile(R"("lineColors":null)"),
        tile(R"("lineColors":{})"),
        // Records given as something else.
        R"({"startCellsInfo":[{"hexInfo":"x"}]})",
        R"({"startCellsInfo":[{"hexInfo":[1]}]})",
        R"({"startCellsInfo":[{"hexInfo":[]}]})",
        R"({"startCellsInfo":[3]})",
        R"({"startCellsInfo":{}})",
        R"({"startCellsInfo":"x"})",
        R"([{"hexInfo":{"fixed":true}},null,[]])",
        R"("x")",
        "3",
        "null",
        "[]",
        "{}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ExpectSameAsTree<LevelInfo>(text);
        ExpectSameAsTree<CellList>(text);
    }
}

// The tree keeps the last value of a key given twice, at the place of the first.
TEST(JsonStreamReading, ARepeatedKeyTakesItsLastValue) {
    struct Case {
        const char* json;
        LevelInfo expected;
    };
    const std::vector<Case> cases{
        {R"({"side":3,"side":4})", {.side = 4}},
        {R"({"side":3,"side":null})", {}},
        {R"({"side":"three","rotation":60,"side":5})", {.side = 5, .rotation = 60}},
        {R"({"startCellsInfo":[{"hexInfo":{"lineColors":{"Top":"Red","Top":"Blue"}}}]})",
         {.startCellsInfo = {CellInfo{.hexInfo = HexInfo{.lineColors = LineColorMap{{D::Top, C::Blue}}}}}}},
        {R"({"startCellsInfo":[{"hexInfo":{"lineColors":{"Top":"red","Bottom":"Red","Top":"Blue"}}}]})",
         {.startCellsInfo = {CellInfo{
              .hexInfo = HexInfo{.lineColors = LineColorMap{{D::Top, C::Blue}, {D::Bottom, C::Red}}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(JsonParser::ParseJson<LevelInfo>(c.json), c.expected);
        ExpectSameAsTree<LevelInfo>(c.json);
    }
}

// simdjson reads past the end of what it is given, so the text is copied before it is
// read: a text that ends at the end of its own allocation is safe, and bytes past the
// end of the view are never part of it.
TEST(JsonStreamReading, ReadsExactlyTheBytesOfTheView) {
    LogCapture log;
    const std::string level = R"({"side":3,"startCellsInfo":[null,{"hexInfo":{"lineColors":{"Top":"Red"}}}]})";
    const auto exact = std::make_unique<char[]>(level.size());
    std::memcpy(exact.get(), level.data(), level.size());
    const LevelInfo read = JsonParser::ParseJson<LevelInfo>(std::string_view(exact.get(), level.size()));
    EXPECT_EQ(read.side, 3);
    ASSERT_EQ(read.startCellsInfo.size(), 2u);

    const std::string twoLevels = R"({"side":3}{"side":4})";
    EXPECT_EQ(JsonParser::ParseJson<LevelInfo>(std::string_view(twoLevels).substr(0, 10)).side, 3);
    const std::string longer = R"({"side":35})";
    EXPECT_THROW(JsonParser::ParseJson<LevelInfo>(std::string_view(longer).substr(0, 9)), JsonSyntaxError);
}

// Every way a saved game or a level can be cut short (a write that stopped, a download
// that broke) is a syntax error with the tree's message, and nothing is logged twice.
TEST(JsonStreamReading, EveryTextThatEndsEarlyIsTheTreesSyntaxError) {
    const std::string level =
        R"({"side":1,"rotation":-60,"fileName":"L\"1\"","startCellsInfo":[{"hexInfo":{"fixed":true,"rotationType":"RotateNoMove","currentRotation":"2","lineColors":{"Top":4,"Bottom":"Red"}},"educationFake":false}],"solutionCellsInfo":[null,{"hexInfo":[true]}]})";
    for (std::size_t length = 0; length < level.size(); ++length) {
        SCOPED_TRACE(level.substr(0, length));
        const Outcome<LevelInfo> streamed =
            ReadWith<LevelInfo>(&JsonParser::ParseJson<LevelInfo>, std::string_view(level).substr(0, length));
        EXPECT_EQ(streamed.error.rfind("syntax: ", 0), 0u) << streamed.error;
        ASSERT_EQ(streamed.lines.size(), 1u);
        ExpectSameAsTree<LevelInfo>(std::string_view(level).substr(0, length));
    }
    const Outcome<LevelInfo> whole = ReadWith<LevelInfo>(&JsonParser::ParseJson<LevelInfo>, level);
    ASSERT_TRUE(whole.value) << whole.error;
    EXPECT_EQ(whole.value->fileName, "L\"1\"");
    EXPECT_EQ(whole.lines,
              std::vector<std::string>{"Unknown JSON field type array of boolean at solutionCellsInfo[1].hexInfo"});
}

// The nesting limit is counted on the way through, in keys nobody reads too, and a text
// thousands deep never reaches the stack.
TEST(JsonStreamReading, NestingIsCountedEverywhereAndBoundedBeforeTheStack) {
    LogCapture log;
    auto nested = [](std::size_t depth) {
        return R"({"side":2,"x":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
    };
    EXPECT_EQ(JsonParser::ParseJson<LevelInfo>(nested(32)).side, 2);
    for (const std::size_t depth : {33u, 100000u}) {
        SCOPED_TRACE(depth);
        try {
            JsonParser::ParseJson<LevelInfo>(nested(depth));
            ADD_FAILURE() << "no error";
        } catch (const JsonTooLargeError& error) {
            EXPECT_STREQ(error.what(), "refused unread: the text nests deeper than 32");
        }
    }
    ExpectSameAsTree<LevelInfo>(nested(33));
    ExpectSameAsTree<LevelInfo>(std::string(100000, '[') + std::string(100000, ']'));
}

} // namespace
