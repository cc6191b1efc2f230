// The hand-made development levels in resources/Levels/dev_*.json: they load, their
// solutions are solved by the board's rule, and between them they show every kind of place.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/progress/LevelSerialization.h"
#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/BoardState.h"

namespace {

struct DevLevel {
    const char* name;
    int side;
    int rotation;
    bool startSolved; // the lone decorative tile of side 1 is solved as the level opens
};

const DevLevel kDevLevels[] = {
    {"dev_side1", 1, 0, true},
    {"dev_side3", 3, 0, false},
    {"dev_side5", 5, 30, false},
};

TEST(DevLevelsTest, LoadSolveAndMatchTheirStarts) {
    for (const DevLevel& level : kDevLevels) {
        SCOPED_TRACE(level.name);
        const LevelInfo info = LevelSerialization::LoadFromFile(level.name);
        EXPECT_EQ(info.side, level.side);
        EXPECT_EQ(info.rotation, level.rotation);
        const BoardGeometry geometry(info.side);
        ASSERT_EQ(info.startCellsInfo.size(), static_cast<size_t>(geometry.CellCount()));
        ASSERT_EQ(info.solutionCellsInfo.size(), info.startCellsInfo.size());
        for (size_t i = 0; i < info.startCellsInfo.size(); ++i) {
            EXPECT_EQ(info.startCellsInfo[i].has_value(), info.solutionCellsInfo[i].has_value()) << "place " << i;
        }
        EXPECT_TRUE(BoardState(geometry.Side(), info.solutionCellsInfo).IsSolved());
        EXPECT_EQ(BoardState(geometry.Side(), info.startCellsInfo).IsSolved(), level.startSolved);
    }
}

// Together the samples hold a hole, an empty place, a transparent end, an educationFake
// tile, every rotation type and fixed tiles of both kinds, so each look can be tried.
TEST(DevLevelsTest, CoverEveryKindOfPlace) {
    std::set<std::string> seen;
    for (const DevLevel& level : kDevLevels) {
        for (const auto& cell : LevelSerialization::LoadFromFile(level.name).startCellsInfo) {
            if (!cell) {
                seen.insert("hole");
                continue;
            }
            if (cell->educationFake) seen.insert("educationFake");
            if (!cell->hexInfo) {
                seen.insert("empty");
                continue;
            }
            const HexInfo& hex = *cell->hexInfo;
            seen.insert(std::string(hex.fixed ? "fixed " : "") + std::string(EnumName(hex.rotationType)));
            for (const auto& [edge, colour] : *hex.lineColors) {
                if (colour == LineColorType::Transparent) seen.insert("transparent");
            }
        }
    }
    for (const char* kind : {"hole", "empty", "educationFake", "transparent", "NoRotate", "RotateNoMove",
                             "RotateAndMove", "fixed NoRotate", "fixed RotateAndMove"}) {
        EXPECT_TRUE(seen.count(kind)) << kind;
    }
}

} // namespace
