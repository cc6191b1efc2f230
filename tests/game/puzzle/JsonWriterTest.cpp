// Saved-state writer: the exact compact form, and write-then-read giving back the same records.
#include <gtest/gtest.h>

#include <string>

#include "game/puzzle/JsonParser.h"
#include "game/puzzle/JsonWriter.h"
#include "tests/game/puzzle/PuzzlePrinters.h"

namespace {

using D = LineDirectionType;
using C = LineColorType;
using R = RotationType;

// A hole, an empty place, a turned tile with a transparent end (line ends out of ring
// order), an unturned tile that never had currentRotation, and one frozen by a hint.
CellList SavedState() {
    HexInfo withoutLineEnds{.rotationType = R::NoRotate};
    // An absent lineColors is written as null, while the empty map of the frozen tile above the
    // last entry is written as {}. The reset keeps the two forms apart in the expected text.
    withoutLineEnds.lineColors.reset();
    // The order is fixed by the tests below: the exact text lists the cells in this order, and the
    // played-tiles test reaches into places 2 and 4, which must hold a tile.
    return CellList{
        std::nullopt,
        CellInfo{},
        CellInfo{.hexInfo = HexInfo{.rotationType = R::RotateAndMove,
                                    .currentRotation = D::BottomLeft,
                                    .lineColors = LineColorMap{{D::Bottom, C::Transparent}, {D::Top, C::Red}}}},
        CellInfo{.hexInfo = HexInfo{.rotationType = R::NoRotate,
                                    .currentRotation = D::NoDirection,
                                    .lineColors = LineColorMap{{D::TopLeft, C::Purpur}}},
                 .educationFake = true},
        CellInfo{.hexInfo = HexInfo{.fixed = true,
                                    .rotationType = R::RotateNoMove,
                                    .currentRotation = D::Top,
                                    .lineColors = LineColorMap{}}},
        CellInfo{.hexInfo = withoutLineEnds},
    };
}

// Fields left unset are written out too: the tile without line ends never sets fixed or
// currentRotation, and still gets false and "NoDirection". Line ends come out in the order they
// were given, Bottom before Top, not in ring order.
TEST(JsonWriter, SavedStateIsTheCompactArrayOfCellObjects) {
    EXPECT_EQ(JsonWriter::WriteCells(SavedState()),
              R"([null,)"
              R"({"hexInfo":null,"educationFake":false},)"
              R"({"hexInfo":{"fixed":false,"rotationType":"RotateAndMove","currentRotation":"BottomLeft",)"
              R"("lineColors":{"Bottom":"Transparent","Top":"Red"}},"educationFake":false},)"
              R"({"hexInfo":{"fixed":false,"rotationType":"NoRotate","currentRotation":"NoDirection",)"
              R"("lineColors":{"TopLeft":"Purpur"}},"educationFake":true},)"
              R"({"hexInfo":{"fixed":true,"rotationType":"RotateNoMove","currentRotation":"Top",)"
              R"("lineColors":{}},"educationFake":false},)"
              R"({"hexInfo":{"fixed":false,"rotationType":"NoRotate","currentRotation":"NoDirection",)"
              R"("lineColors":null},"educationFake":false}])");
    // An empty list is still an array, so the text is valid JSON and not an empty string.
    EXPECT_EQ(JsonWriter::WriteCells({}), "[]");
}

// Comparing the records shows that reading loses nothing, and writing them a second time shows
// that the text itself is stable, including the order of the line ends.
TEST(JsonWriter, WrittenStateReadsBackUnchanged) {
    const CellList state = SavedState();
    const std::string text = JsonWriter::WriteCells(state);
    const CellList back = JsonParser::ParseJson<CellList>(text);
    EXPECT_EQ(back, state);
    EXPECT_EQ(JsonWriter::WriteCells(back), text);
}

TEST(JsonWriter, PlayedTilesSurviveTheRoundTrip) {
    // What play does to the live records: turns and hints change them in place.
    CellList state = SavedState();
    // Place 2 is the turned tile. Both optionals are dereferenced unchecked here, so a hole or an
    // empty place moved to this index would break the test.
    state[2]->hexInfo->RotateNext();
    state[4]->hexInfo->fixed = false;
    // Swapped after the turn, since the indexes above refer to the order of SavedState: the turned
    // tile ends up at 1 and the empty place at 2.
    std::swap(state[1], state[2]);
    EXPECT_EQ(JsonParser::ParseJson<CellList>(JsonWriter::WriteCells(state)), state);
}

TEST(JsonWriter, LevelReadsBackUnchanged) {
    const LevelInfo level{.fileName = "L\"7\"",
                          .side = 2,
                          .rotation = -90,
                          .startCellsInfo = SavedState(),
                          .solutionCellsInfo = {std::nullopt, CellInfo{}}};
    const std::string text = JsonWriter::WriteLevel(level);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix:
    // the field order, the escaped quotes in the name and the leading hole. The rest is covered by
    // reading back.
    EXPECT_EQ(text.rfind(R"({"fileName":"L\"7\"","side":2,"rotation":-90,"startCellsInfo":[null,)", 0), 0u) << text;
    EXPECT_EQ(JsonParser::ParseJson<LevelInfo>(text), level);
}

} // namespace
