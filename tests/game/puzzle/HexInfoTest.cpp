// Tile model: ring arithmetic, colours by board side, angles, identity and the join rule.
#include <gtest/gtest.h>

#include <vector>

#include "game/puzzle/CellInfo.h"
#include "game/puzzle/HexInfo.h"
#include "game/puzzle/LineJoin.h"
#include "tests/game/puzzle/PuzzlePrinters.h"

namespace {

using D = LineDirectionType;
using C = LineColorType;
using R = RotationType;

// The clockwise ring written out by hand, so the turning tests don't take their expected order
// from HexInfo::RealValues(). Both the order and the length of six matter: the next edge is looked
// up with (i + 1) % 6.
const std::vector<D> kEdges{D::Top, D::TopRight, D::BottomRight, D::Bottom, D::BottomLeft, D::TopLeft};

// Leaving out colors gives a tile with a present but empty colour map. A test that needs the map
// to be absent has to call lineColors.reset() afterwards, because the two states differ in the
// model.
HexInfo Turnable(D rotation, LineColorMap colors = {}) {
    return HexInfo{.rotationType = R::RotateAndMove, .currentRotation = rotation, .lineColors = colors};
}

TEST(HexInfo, RingIsClockwiseFromTopAndPositionsAreItsIndices) {
    EXPECT_EQ(HexInfo::RealValues(),
              (HexInfo::Ring{D::Top, D::TopRight, D::BottomRight, D::Bottom, D::BottomLeft, D::TopLeft}));
    // The ring index doubles as the number of 60 degree steps away from Top, which the rotation
    // tests below rely on.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(HexInfo::RingPosition(HexInfo::RealValues()[i]), i);
    // NoDirection and BaseSum are valid enum values but not edges, so they get -1 and not a ring
    // index.
    EXPECT_EQ(HexInfo::RingPosition(D::NoDirection), -1);
    EXPECT_EQ(HexInfo::RingPosition(D::BaseSum), -1);
}

TEST(HexInfo, GetRealValueIsTheEntryAfterAPositionForAnyIndex) {
    struct Case {
        int index;
        D expected;
    };
    // The result is ring[(index + 1) mod 6] with a remainder that is never negative: -7 gives -6
    // and so 0, Top; -2 gives -1 and so 5, TopLeft. The largest int needs care, since adding 1 to
    // it as an int would overflow; the expected answer is 2147483648 mod 6 = 2, BottomRight.
    for (const auto& c : std::vector<Case>{{-1, D::Top},
                                           {0, D::TopRight},
                                           {4, D::TopLeft},
                                           {5, D::Top},
                                           {11, D::Top},
                                           {-7, D::Top},
                                           {-2, D::TopLeft},
                                           {2147483647, D::BottomRight},
                                           {-2147483647 - 1, D::TopLeft}}) {
        EXPECT_EQ(HexInfo::GetRealValue(c.index), c.expected) << "index " << c.index;
    }
}

TEST(HexInfo, RotateNextStepsClockwiseAndSixStepsComeBack) {
    for (std::size_t i = 0; i < kEdges.size(); ++i) {
        HexInfo hex = Turnable(kEdges[i]);
        hex.RotateNext();
        EXPECT_EQ(hex.currentRotation, kEdges[(i + 1) % 6]) << "from " << EnumName(kEdges[i]);
        // One step was already taken above, so five more make the full circle.
        for (int step = 1; step < 6; ++step) hex.RotateNext();
        EXPECT_EQ(hex.currentRotation, kEdges[i]) << "six steps from " << EnumName(kEdges[i]);
    }
}

TEST(HexInfo, RotationThatNamesNoEdgeCountsAsUnturnedEverywhere) {
    for (const D rotation : {D::NoDirection, D::BaseSum}) {
        HexInfo hex = Turnable(rotation, {{D::Top, C::Red}});
        EXPECT_EQ(hex.CurrentRotationNum(), 0);
        EXPECT_EQ(hex.GetRotationAngle(), 0.0f);
        for (const D edge : kEdges) {
            EXPECT_EQ(hex.GetRotatedDirection(edge), edge);
            EXPECT_EQ(hex.GetOriginalDirection(edge), edge);
        }
        EXPECT_EQ(hex.GetColor(D::Top), C::Red);
        // The picture turns one step on a tap, so the record must too.
        hex.RotateNext();
        // Stepping must start from the step count 0, not from the ring position -1.
        // GetRealValue(-1) is Top, which would leave the tile looking unturned, while
        // GetRealValue(0) is TopRight.
        EXPECT_EQ(hex.currentRotation, D::TopRight);
    }
}

TEST(HexInfo, OriginalDirectionUndoesRotatedDirectionForEveryTurnAndEdge) {
    for (const D rotation : kEdges) {
        const HexInfo hex = Turnable(rotation);
        for (const D edge : kEdges) {
            // One direction adds the turn to the ring position and the other subtracts it, both
            // modulo 6. With a turn of Bottom (3), BottomLeft (4) goes to 7 mod 6 = 1, TopRight,
            // and comes back through 1 - 3 = -2 to 4.
            EXPECT_EQ(hex.GetOriginalDirection(hex.GetRotatedDirection(edge)), edge);
            EXPECT_EQ(hex.GetRotatedDirection(hex.GetOriginalDirection(edge)), edge);
        }
        // Own Top points where currentRotation says.
        EXPECT_EQ(hex.GetRotatedDirection(D::Top), rotation);
    }
}

TEST(HexInfo, DirectionsThatNameNoEdgePassThroughUnchanged) {
    // The turn must not be Top here. With a turn of 3, plain arithmetic on the position -1 would
    // give 2, BottomRight, so the test shows that values off the ring skip the arithmetic.
    const HexInfo hex = Turnable(D::Bottom);
    for (const D line : {D::NoDirection, D::BaseSum}) {
        EXPECT_EQ(hex.GetRotatedDirection(line), line);
        EXPECT_EQ(hex.GetOriginalDirection(line), line);
    }
}

TEST(HexInfo, ColoursFollowTheTurnAndFaceTheNeighbour) {
    const HexInfo hex = Turnable(D::TopRight, {{D::Top, C::Red}, {D::Bottom, C::Blue}});
    // GetColor takes a side of the board and undoes the turn to find the tile's own edge. TopRight
    // is 1, minus one step is 0, so the tile's own Top answers with Red.
    EXPECT_EQ(hex.GetColor(D::TopRight), C::Red);
    EXPECT_EQ(hex.GetColor(D::BottomLeft), C::Blue);
    EXPECT_EQ(hex.GetColor(D::Top), C::NoColor); // own TopLeft has no line end
    // The tile to the upper right looks back at it in direction BottomLeft.
    EXPECT_EQ(hex.ColorFor(D::BottomLeft), C::Red);
    // ColorFor looks at the side opposite to the given direction: TopRight asks for BottomLeft,
    // position 4, and one step back is the tile's own Bottom, Blue.
    EXPECT_EQ(hex.ColorFor(D::TopRight), C::Blue);
    EXPECT_EQ(hex.ColorFor(D::Top), C::NoColor);

    // The same query as the NoColor case above, now with a line end on the edge that the wrap from
    // 0 to 5 reaches.
    const HexInfo withTopLeft = Turnable(D::TopRight, {{D::TopLeft, C::Green}});
    EXPECT_EQ(withTopLeft.GetColor(D::Top), C::Green);
}

TEST(HexInfo, ColorForNonEdgesAndMissingLineEndsIsNoColor) {
    // The map really holds Red under both values that are no edge. A plain lookup would find it,
    // so NoColor below proves that the direction itself is checked.
    HexInfo hex = Turnable(D::Top, {{D::NoDirection, C::Red}, {D::BaseSum, C::Red}, {D::Top, C::Red}});
    EXPECT_EQ(hex.ColorFor(D::NoDirection), C::NoColor);
    EXPECT_EQ(hex.ColorFor(D::BaseSum), C::NoColor);
    EXPECT_EQ(hex.ColorFor(static_cast<D>(42)), C::NoColor);
    // An absent map must answer like one without line ends.
    hex.lineColors.reset();
    for (const D edge : kEdges) EXPECT_EQ(hex.ColorFor(edge), C::NoColor);
}

TEST(HexInfo, StepsAndAnglesByRotation) {
    struct Case {
        D rotation;
        int steps;
        float angle;
    };
    // The angle is -60 times the step count and isn't brought into a half-circle range: TopLeft is
    // -300, not 60. A clockwise step therefore lowers the angle.
    for (const auto& c : std::vector<Case>{{D::Top, 0, 0},
                                           {D::TopRight, 1, -60},
                                           {D::BottomRight, 2, -120},
                                           {D::Bottom, 3, -180},
                                           {D::BottomLeft, 4, -240},
                                           {D::TopLeft, 5, -300},
                                           {D::NoDirection, 0, 0},
                                           {D::BaseSum, 0, 0}}) {
        const HexInfo hex = Turnable(c.rotation);
        EXPECT_EQ(hex.CurrentRotationNum(), c.steps) << EnumName(c.rotation);
        EXPECT_FLOAT_EQ(hex.GetRotationAngle(), c.angle) << EnumName(c.rotation);
        EXPECT_FLOAT_EQ(HexInfo::GetRotationAngle(c.rotation), c.angle) << EnumName(c.rotation);
    }
}

TEST(HexInfo, IdentityComparesRotationTypeAndLineEndsOnly) {
    const LineColorMap redTopBlueBottom{{D::Top, C::Red}, {D::Bottom, C::Blue}};
    const HexInfo base = Turnable(D::Top, redTopBlueBottom);

    struct Case {
        const char* what;
        HexInfo other;
        bool match;
    };
    HexInfo turnedAndFixed = Turnable(D::BottomLeft, redTopBlueBottom);
    turnedAndFixed.fixed = true;
    HexInfo otherType = base;
    otherType.rotationType = R::RotateNoMove;
    // The row with reordered ends matters because LineColorMap's own == respects insertion order.
    // IsMatch therefore can't simply compare the two maps.
    const std::vector<Case> cases{
        {"differs only in turn and fixed", turnedAndFixed, true},
        {"same ends added in another order", Turnable(D::Top, {{D::Bottom, C::Blue}, {D::Top, C::Red}}), true},
        {"other rotation type", otherType, false},
        {"other colour", Turnable(D::Top, {{D::Top, C::Red}, {D::Bottom, C::Green}}), false},
        {"end on another edge", Turnable(D::Top, {{D::Top, C::Red}, {D::BottomLeft, C::Blue}}), false},
        {"one end fewer", Turnable(D::Top, {{D::Top, C::Red}}), false},
        {"one end more", Turnable(D::Top, {{D::Top, C::Red}, {D::Bottom, C::Blue}, {D::TopLeft, C::Red}}), false},
        // Keys that name no edge are not walked, but they still count.
        {"extra key off the ring", Turnable(D::Top, {{D::Top, C::Red}, {D::Bottom, C::Blue}, {D::NoDirection, C::Red}}),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base.IsMatch(c.other), c.match) << c.what;
        // Checked from both sides because IsMatch isn't symmetric by design; the next test has a
        // case where only the other side's line ends count.
        EXPECT_EQ(c.other.IsMatch(base), c.match) << c.what << " (reversed)";
    }
}

TEST(HexInfo, IdentityWithAbsentTilesAndAbsentLineEnds) {
    const HexInfo empty = Turnable(D::Top, {});
    HexInfo absent = Turnable(D::Top);
    absent.lineColors.reset();
    HexInfo absentOtherType = absent;
    absentOtherType.rotationType = R::NoRotate;

    EXPECT_FALSE(empty.IsMatch(std::optional<HexInfo>{}));
    EXPECT_TRUE(empty.IsMatch(absent));
    EXPECT_TRUE(absent.IsMatch(empty));
    // Without line ends on the other side only emptiness counts, not the rotation type.
    EXPECT_TRUE(empty.IsMatch(absentOtherType));
    // A tile with line ends doesn't match one whose map is absent, so absence stands for "no
    // ends", not for "anything goes".
    EXPECT_FALSE(Turnable(D::Top, {{D::Top, C::Red}}).IsMatch(absent));
}

TEST(CellInfo, IsMatchInfoNeedsATileOnThisSide) {
    const CellInfo tile{.hexInfo = Turnable(D::Top, {{D::Top, C::Red}})};
    const CellInfo emptyPlace{};
    EXPECT_TRUE(tile.IsMatchInfo(tile));
    EXPECT_FALSE(tile.IsMatchInfo(emptyPlace));
    EXPECT_FALSE(emptyPlace.IsMatchInfo(tile));
    // Two empty places don't match either. A false result therefore doesn't mean that two tiles
    // differ; there may be no tile at all.
    EXPECT_FALSE(emptyPlace.IsMatchInfo(emptyPlace));
}

TEST(LineJoin, FiveStepRuleOverColourPairs) {
    struct Case {
        C own;
        C facing;
        bool joins;
    };
    // The order of the arguments matters. Transparent against NoColor doesn't join, but NoColor
    // against Transparent does, so swapping own and facing at a call changes the result.
    const std::vector<Case> cases{
        {C::Transparent, C::Transparent, false},
        {C::Transparent, C::NoColor, false},
        {C::Transparent, C::Black, true},
        {C::Transparent, C::Red, true},
        {C::Red, C::Transparent, true},
        {C::Red, C::Red, true},
        {C::Purpur, C::Purpur, true},
        {C::Red, C::Blue, false},
        {C::Red, C::NoColor, false},
        {C::Yellow, C::Orange, false},
        // An "end" without colour equals a side without one; no tile carries it in practice.
        {C::NoColor, C::NoColor, true},
        {C::NoColor, C::Transparent, true},
        {C::NoColor, C::Green, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineEndsJoin(c.own, c.facing), c.joins) << EnumName(c.own) << " against " << EnumName(c.facing);
    }
}

TEST(LineColorMap, KeepsInsertionOrderAndRefusesRepeatsAndStrangers) {
    LineColorMap map;
    EXPECT_TRUE(map.Add(D::Bottom, C::Red));
    EXPECT_TRUE(map.Add(D::Top, C::Blue));
    // A refused Add leaves the first entry as it was: Bottom is still Red below.
    EXPECT_FALSE(map.Add(D::Bottom, C::Green));
    EXPECT_FALSE(map.Add(static_cast<D>(8), C::Green));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()[0], (LineColorMap::Entry{D::Bottom, C::Red}));
    EXPECT_EQ(map.begin()[1], (LineColorMap::Entry{D::Top, C::Blue}));
    EXPECT_EQ(map.Find(D::Bottom), C::Red);
    EXPECT_EQ(map.Find(D::TopLeft), std::nullopt);
    // Equality includes the insertion order, unlike HexInfo::IsMatch.
    EXPECT_NE(map, (LineColorMap{{D::Top, C::Blue}, {D::Bottom, C::Red}}));

    LineColorMap full;
    // The map takes the values 0 to 7, including NoDirection and BaseSum. Limiting line ends to
    // real edges is left to the JSON mapping.
    for (int d = 0; d <= 7; ++d) EXPECT_TRUE(full.Add(static_cast<D>(d), C::Red));
    EXPECT_EQ(full.size(), 8u);
}

TEST(HexEnums, NamesNumbersAndOpposites) {
    EXPECT_EQ(ParseEnum<LineDirectionType>("Top"), D::Top);
    EXPECT_EQ(ParseEnum<LineDirectionType>("2"), D::Top);
    EXPECT_EQ(ParseEnum<LineDirectionType>("7"), D::BaseSum);
    // The text must be an exact name or a plain number in range. Case, signs, spaces and
    // hexadecimal digits are not forgiven, and the range depends on the enum: "8" fails here but
    // is Transparent as a colour.
    for (const char* bad : {"top", "8", "-1", "+2", " 2", "2 ", "", "0x2", "Top "}) {
        EXPECT_EQ(ParseEnum<LineDirectionType>(bad), std::nullopt) << '"' << bad << '"';
    }
    EXPECT_EQ(ParseEnum<LineColorType>("Purpur"), C::Purpur);
    EXPECT_EQ(ParseEnum<LineColorType>("8"), C::Transparent);
    EXPECT_EQ(ParseEnum<RotationType>("RotateAndMove"), R::RotateAndMove);
    EXPECT_EQ(ParseEnum<RotationType>("3"), std::nullopt);
    EXPECT_EQ(EnumName(D::BottomRight), "BottomRight");
    // A value outside the enum has an empty name, so printing it in a message still works.
    EXPECT_EQ(EnumName(static_cast<C>(9)), "");

    for (const D edge : kEdges) {
        // Opposite edges add up to 7, so Opposite can be computed as 7 minus the value: Top is 2
        // and Bottom is 5.
        EXPECT_EQ(static_cast<int>(edge) + static_cast<int>(Opposite(edge)), 7);
        EXPECT_EQ(Opposite(Opposite(edge)), edge);
    }
    // This value needs its own treatment: 7 - 0 would give BaseSum. For BaseSum the same sum
    // already gives 0, NoDirection.
    EXPECT_EQ(Opposite(D::NoDirection), D::NoDirection);
    EXPECT_EQ(Opposite(D::BaseSum), D::NoDirection);
}

} // namespace
