// LevelContentTest: every shipped level and the pack list, read through the game's own loader and checked by its rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/testing/HeadlessApp.h"
#include "game/config/ServerConfigDO.h"
#include "game/progress/LevelSerialization.h"
#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/BoardState.h"
#include "game/puzzle/JsonWriter.h"
#include "game/puzzle/LevelSolver.h"

namespace {

using R = RotationType;

struct ShippedLevel {
    std::string packId;
    std::size_t pack = 0;  // position of the pack in the list
    std::size_t index = 0; // position in its pack
    std::string title;
    std::string fileName;
    LevelInfo level;
    SolverResult plan;
    std::string loadError;

    // Where a failure is, in the words of the level menu and of the file system.
    std::string Name() const { return title + " (" + fileName + ")"; }
};

// What a player can tell apart on a board; decoration (educationFake) does not count.
struct Features {
    bool turnOnly = false;
    bool moveOnly = false;
    bool both = false;
    bool transparent = false;
    bool frozen = false;
    bool empty = false;
    bool holes = false;
    bool turnedBoard = false;
    bool decoration = false;
    int colours = 0;
};

Features FeaturesOf(const LevelInfo& level) {
    Features f;
    std::set<LineColorType> colours;
    f.turnedBoard = level.rotation % 360 != 0;
    for (const auto& cell : level.solutionCellsInfo) {
        if (!cell) {
            f.holes = true;
            continue;
        }
        if (!cell->hexInfo) {
            f.empty = true;
            continue;
        }
        if (cell->educationFake) {
            f.decoration = true;
            continue;
        }
        const HexInfo& tile = *cell->hexInfo;
        f.turnOnly |= tile.rotationType == R::RotateNoMove;
        f.moveOnly |= tile.rotationType == R::NoRotate;
        f.both |= tile.rotationType == R::RotateAndMove;
        if (tile.lineColors) {
            for (const auto& [edge, colour] : *tile.lineColors) {
                (void)edge;
                if (colour == LineColorType::Transparent) f.transparent = true;
                else colours.insert(colour);
            }
        }
    }
    // Frozen is what the start shows: a hint may freeze more later.
    for (const auto& cell : level.startCellsInfo) f.frozen |= cell && cell->hexInfo && cell->hexInfo->fixed;
    f.colours = static_cast<int>(colours.size());
    return f;
}

bool Turnable(const HexInfo& tile) { return tile.rotationType != R::NoRotate; }

// Whether some place of the start needs work that `needs` picks out: the place's tile
// (or emptiness) in the start, whether it is out of place, whether it is turned.
bool SomePlaceNeeds(const LevelInfo& level,
                    const std::function<bool(const CellInfo& start, bool outOfPlace, bool turned)>& needs) {
    for (std::size_t i = 0; i < level.startCellsInfo.size(); ++i) {
        const auto& start = level.startCellsInfo[i];
        if (!start || start->educationFake) continue;
        const bool outOfPlace = !LevelSolver::SameContent(*start, *level.solutionCellsInfo[i]);
        const bool turned = start->hexInfo && LevelSolver::TapsToUnturned(*start->hexInfo) > 0;
        if (needs(*start, outOfPlace, turned)) return true;
    }
    return false;
}

// The whole catalogue is read once, by the game's own catalogue; every test looks at it
// from another side.
class LevelContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        app_ = std::make_unique<engine::testing::HeadlessApp>();
        LevelSerialization& catalogue = app_->Add<LevelSerialization>("LevelSerialization");
        catalogue.ParsePacks();
        listError_ = catalogue.CatalogueError();
        packs_ = &catalogue.Packs();
        for (std::size_t p = 0; p < packs_->size(); ++p) {
            const PackInfo& pack = (*packs_)[p];
            for (std::size_t i = 0; i < pack.levels.size(); ++i) {
                const LevelListItemInfo& entry = pack.levels[i];
                ShippedLevel shipped;
                shipped.packId = pack.packId;
                shipped.pack = p;
                shipped.index = i;
                shipped.title = entry.title;
                shipped.fileName = entry.fileName;
                try {
                    shipped.level = LevelSerialization::LoadFromFile(shipped.fileName);
                    shipped.plan = LevelSolver::Solve(shipped.level);
                } catch (const std::exception& error) {
                    shipped.loadError = error.what();
                }
                levels_.push_back(std::move(shipped));
            }
        }
    }
    static void TearDownTestSuite() {
        levels_.clear();
        packs_ = nullptr;
        app_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(listError_.empty()) << listError_;
        ASSERT_FALSE(levels_.empty()) << "the pack list names no level";
    }

    // Calls `check` for every level that loaded; the ones that did not fail here.
    static void ForEachLoaded(const std::function<void(const ShippedLevel&)>& check) {
        for (const ShippedLevel& shipped : levels_) {
            SCOPED_TRACE(shipped.Name());
            if (!shipped.loadError.empty()) {
                ADD_FAILURE() << "does not load: " << shipped.loadError;
                continue;
            }
            check(shipped);
        }
    }

    static const ShippedLevel* Find(const std::string& title) {
        for (const ShippedLevel& shipped : levels_) {
            if (shipped.title == title) return &shipped;
        }
        return nullptr;
    }

    static const std::vector<PackInfo>& Packs() { return *packs_; }

    static std::unique_ptr<engine::testing::HeadlessApp> app_;
    static std::vector<PackInfo>* packs_;
    static std::string listError_;
    static std::vector<ShippedLevel> levels_;
};

std::unique_ptr<engine::testing::HeadlessApp> LevelContent::app_;
std::vector<PackInfo>* LevelContent::packs_ = nullptr;
std::string LevelContent::listError_;
std::vector<ShippedLevel> LevelContent::levels_;

TEST_F(LevelContent, PackListFollowsTheCatalogueRules) {
    const auto& packs = Packs();
    // Eleven packs of twenty; the last two are the ones sold for coins.
    EXPECT_EQ(packs.size(), 11u);

    std::set<std::string> titles;
    std::size_t catalogueIndex = 0;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        const PackInfo& pack = packs[p];
        SCOPED_TRACE(pack.packId);
        EXPECT_EQ(pack.packId, "pack" + std::to_string(p + 1));
        // Array order is the chain order: the first has no predecessor, the last no successor.
        EXPECT_EQ(pack.prevPack, p == 0 ? "" : packs[p - 1].packId);
        EXPECT_EQ(pack.nextPack, p + 1 == packs.size() ? "" : packs[p + 1].packId);
        EXPECT_EQ(pack.prevPackInfo, p == 0 ? nullptr : &packs[p - 1]);
        EXPECT_EQ(pack.nextPackInfo, p + 1 == packs.size() ? nullptr : &packs[p + 1]);
        // Every pack has its title in the string table.
        EXPECT_NE(pack.title, "packs_title_" + pack.packId);

        EXPECT_EQ(pack.levels.size(), 20u);
        // A pack asking for more levels of its predecessor than there are could never open.
        if (p == 0) {
            EXPECT_EQ(pack.unlockRuleLevels, 0);
        } else {
            EXPECT_GE(pack.unlockRuleLevels, 1);
            EXPECT_LE(static_cast<std::size_t>(pack.unlockRuleLevels), packs[p - 1].levels.size());
        }
        for (std::size_t i = 0; i < pack.levels.size(); ++i, ++catalogueIndex) {
            const LevelListItemInfo& level = pack.levels[i];
            SCOPED_TRACE(level.title);
            EXPECT_EQ(level.title, std::to_string(p + 1) + "-" + std::to_string(i + 1));
            EXPECT_TRUE(titles.insert(level.title).second) << "title " << level.title << " twice";
            // GetLevelNum reads the number after the first character: the level's place
            // in the whole catalogue.
            ASSERT_GE(level.fileName.size(), 2u);
            EXPECT_EQ(level.fileName[0], 'L');
            EXPECT_EQ(level.GetLevelNum(), static_cast<int>(catalogueIndex + 1)) << level.fileName;
            EXPECT_GE(level.energy, 1) << level.title;
        }
    }
}

TEST_F(LevelContent, EveryLevelIsWellFormed) {
    ForEachLoaded([](const ShippedLevel& shipped) {
        const LevelInfo& level = shipped.level;
        // On a phone the board's backdrop is 0.96 of the 1080-unit canvas; a board turned
        // by an odd multiple of 30 degrees shrinks it by 0.9. A socket of 120 units is
        // about 7.5 mm on a phone 68 mm wide, above the 7 mm a fingertip needs; side 5
        // is the largest board that keeps it.
        ASSERT_GE(level.side, 2);
        ASSERT_LE(level.side, 5);
        EXPECT_EQ(level.rotation % 30, 0);
        const BoardGeometry geometry(level.side);
        const bool pointy = level.rotation % 60 != 0;
        const float backdrop = 1080.0f * 0.96f * (pointy ? 0.9f : 1.0f);
        EXPECT_GE(geometry.SocketLayout(backdrop, 1.0f).width, 120.0f);

        const auto places = static_cast<std::size_t>(geometry.CellCount());
        ASSERT_EQ(level.startCellsInfo.size(), places);
        ASSERT_EQ(level.solutionCellsInfo.size(), places);
        for (std::size_t i = 0; i < places; ++i) {
            SCOPED_TRACE("place " + std::to_string(i));
            const auto& start = level.startCellsInfo[i];
            const auto& solution = level.solutionCellsInfo[i];
            ASSERT_EQ(start.has_value(), solution.has_value()) << "holes must be at the same places";
            if (!start) continue;
            for (const auto* cell : {&*start, &*solution}) {
                if (!cell->hexInfo) continue;
                // A tile without its line-end map cannot be shown.
                EXPECT_TRUE(cell->hexInfo->lineColors.has_value());
                if (!Turnable(*cell->hexInfo)) {
                    EXPECT_TRUE(cell->hexInfo->currentRotation == LineDirectionType::Top ||
                                cell->hexInfo->currentRotation == LineDirectionType::NoDirection);
                }
            }
            if (start->hexInfo && Turnable(*start->hexInfo)) {
                EXPECT_TRUE(IsEdge(start->hexInfo->currentRotation));
            }
            if (solution->hexInfo && Turnable(*solution->hexInfo)) {
                EXPECT_EQ(solution->hexInfo->currentRotation, LineDirectionType::Top) << "solutions are unturned";
            }
        }
    });
}

TEST_F(LevelContent, StartAndSolutionHoldTheSameTiles) {
    ForEachLoaded([](const ShippedLevel& shipped) {
        // Tile identity is an equivalence, so pairing greedily finds a pairing when there is one.
        std::vector<const CellInfo*> unpaired;
        for (const auto& cell : shipped.level.solutionCellsInfo) {
            if (cell && cell->hexInfo) unpaired.push_back(&*cell);
        }
        for (std::size_t i = 0; i < shipped.level.startCellsInfo.size(); ++i) {
            const auto& cell = shipped.level.startCellsInfo[i];
            if (!cell || !cell->hexInfo) continue;
            const auto match = std::find_if(unpaired.begin(), unpaired.end(), [&](const CellInfo* s) {
                return s->IsMatchInfo(*cell) && s->educationFake == cell->educationFake;
            });
            if (match == unpaired.end()) {
                ADD_FAILURE() << "the tile at place " << i << " is not in the solution";
                continue;
            }
            unpaired.erase(match);
        }
        EXPECT_TRUE(unpaired.empty()) << unpaired.size() << " tiles of the solution are not in the start";
    });
}

TEST_F(LevelContent, SolutionIsSolvedAndStartIsNot) {
    ForEachLoaded([](const ShippedLevel& shipped) {
        const BoardGeometry geometry(shipped.level.side);
        EXPECT_TRUE(BoardState(geometry.Side(), shipped.level.solutionCellsInfo).IsSolved());
        EXPECT_FALSE(BoardState(geometry.Side(), shipped.level.startCellsInfo).IsSolved());
    });
}

TEST_F(LevelContent, TilesThatCannotMoveStartInTheirPlace) {
    ForEachLoaded([](const ShippedLevel& shipped) {
        const LevelInfo& level = shipped.level;
        for (std::size_t i = 0; i < level.startCellsInfo.size(); ++i) {
            const auto& cell = level.startCellsInfo[i];
            if (!cell || !cell->hexInfo) continue;
            const HexInfo& tile = *cell->hexInfo;
            if (!tile.fixed && tile.rotationType != R::RotateNoMove) continue;
            SCOPED_TRACE("place " + std::to_string(i));
            ASSERT_TRUE(level.solutionCellsInfo[i].has_value());
            EXPECT_TRUE(level.solutionCellsInfo[i]->IsMatchInfo(*cell)) << "a hint could never bring it home";
            // Nothing can turn a frozen tile back.
            if (tile.fixed) {
                EXPECT_EQ(LevelSolver::TapsToUnturned(tile), 0);
            }
        }
    });
}

TEST_F(LevelContent, EveryStartCanBeSolvedWithTheMovesTheBoardAllows) {
    ForEachLoaded([](const ShippedLevel& shipped) { EXPECT_TRUE(shipped.plan.Reached()) << shipped.plan.problem; });
}

TEST_F(LevelContent, NoTwoLevelsAreTheSame) {
    std::map<std::string, std::string> seen;
    ForEachLoaded([&](const ShippedLevel& shipped) {
        LevelInfo content = shipped.level;
        content.fileName.clear();
        const auto [it, fresh] = seen.emplace(JsonWriter::WriteLevel(content), shipped.Name());
        EXPECT_TRUE(fresh) << "the same level as " << it->second;
    });
}

// One idea at a time, each first met on the level whose tutorial explains it.
TEST_F(LevelContent, EachIdeaArrivesWithItsTutorial) {
    struct Idea {
        const char* what;
        bool Features::*feature;
        const char* firstLevel;
    };
    const Idea ideas[] = {
        {"tiles that only turn", &Features::turnOnly, "1-1"},
        {"tiles that only move", &Features::moveOnly, "1-4"},
        {"tiles that move and turn", &Features::both, "3-1"},
        {"transparent ends", &Features::transparent, "6-1"},
        {"frozen tiles", &Features::frozen, "6-2"},
        {"empty places", &Features::empty, "6-2"},
        {"holes", &Features::holes, "7-1"},
        {"turned boards", &Features::turnedBoard, "8-1"},
    };
    for (const Idea& idea : ideas) {
        SCOPED_TRACE(idea.what);
        const ShippedLevel* first = nullptr;
        for (const ShippedLevel& shipped : levels_) {
            if (shipped.loadError.empty() && FeaturesOf(shipped.level).*idea.feature) {
                first = &shipped;
                break;
            }
        }
        ASSERT_NE(first, nullptr) << "no level has it";
        EXPECT_EQ(first->title, idea.firstLevel);
    }

    // A tutorial level makes the player use what it explains, not only shows it.
    using Cell = const CellInfo&;
    const std::pair<const char*, std::function<bool(Cell, bool, bool)>> lessons[] = {
        {"1-1", [](Cell c, bool, bool turned) { return turned && c.hexInfo->rotationType == R::RotateNoMove; }},
        {"1-4", [](Cell c, bool out, bool) { return out && c.hexInfo && c.hexInfo->rotationType == R::NoRotate; }},
        {"3-1",
         [](Cell c, bool out, bool turned) { return out && turned && c.hexInfo->rotationType == R::RotateAndMove; }},
        {"6-1",
         [](Cell c, bool out, bool turned) {
             if (!(out || turned) || !c.hexInfo || !c.hexInfo->lineColors) return false;
             for (const auto& [edge, colour] : *c.hexInfo->lineColors) {
                 (void)edge;
                 if (colour == LineColorType::Transparent) return true;
             }
             return false;
         }},
        {"6-2", [](Cell c, bool out, bool) { return out && !c.hexInfo; }}, // a tile has to go into an empty place
    };
    for (const auto& [title, needs] : lessons) {
        SCOPED_TRACE(title);
        const ShippedLevel* shipped = Find(title);
        ASSERT_NE(shipped, nullptr);
        EXPECT_TRUE(SomePlaceNeeds(shipped->level, needs)) << "the lesson is not part of the work";
    }

    // The first lessons show their idea alone: turning on 1-1 to 1-3, moving on 1-4 to 1-6.
    for (const char* title : {"1-1", "1-2", "1-3", "1-4", "1-5", "1-6"}) {
        SCOPED_TRACE(title);
        const ShippedLevel* shipped = Find(title);
        ASSERT_NE(shipped, nullptr);
        const Features f = FeaturesOf(shipped->level);
        const bool turning = std::string(title) <= "1-3";
        EXPECT_EQ(f.turnOnly, turning);
        EXPECT_EQ(f.moveOnly, !turning);
        EXPECT_FALSE(f.both);
    }
    // The hint button first shows on 1-7, the first level that mixes both kinds of tile
    // and asks for more work than any before it.
    const ShippedLevel* hintLevel = Find("1-7");
    ASSERT_NE(hintLevel, nullptr);
    EXPECT_TRUE(FeaturesOf(hintLevel->level).turnOnly && FeaturesOf(hintLevel->level).moveOnly);
    for (const ShippedLevel& shipped : levels_) {
        if (shipped.pack == 0 && shipped.index < hintLevel->index) {
            EXPECT_LT(shipped.plan.distance.Effort(), hintLevel->plan.distance.Effort()) << shipped.Name();
        }
    }
}

TEST_F(LevelContent, DecorationIsBlankAndOnlyWhereNoHintCanLandOnIt) {
    ForEachLoaded([](const ShippedLevel& shipped) {
        // The hint buttons stay hidden on the first six levels of pack1; elsewhere a
        // video hint could be spent on a decoration tile.
        const bool hintsHidden = shipped.packId == "pack1" && shipped.index < 6;
        for (const auto* cells : {&shipped.level.startCellsInfo, &shipped.level.solutionCellsInfo}) {
            for (const auto& cell : *cells) {
                if (!cell || !cell->educationFake) continue;
                EXPECT_TRUE(hintsHidden);
                // Blank, so it never shows a line end that cannot light.
                ASSERT_TRUE(cell->hexInfo.has_value());
                EXPECT_TRUE(cell->hexInfo->lineColors && cell->hexInfo->lineColors->empty());
                // Neither dragged nor dropped on, so it never gets in the lesson's way.
                EXPECT_EQ(cell->hexInfo->rotationType, R::RotateNoMove);
            }
        }
    });
}

// The built-in configuration names levels and packs by title and id; a name the
// catalogue lacks would silently do nothing. The level files carry the same energy as
// the built-in table, so a served table that leaves a level out changes nothing.
TEST_F(LevelContent, TheBuiltInConfigurationNamesShippedLevels) {
    const server_config::ServerConfigDO defaults;
    std::map<std::string, const ShippedLevel*> byTitle;
    for (const ShippedLevel& shipped : levels_) byTitle[shipped.title] = &shipped;

    const std::pair<const char*, const std::vector<server_config::IDValueItemDO>*> tables[] = {
        {"LevelEnergy", &defaults.Common.LevelEnergy},
        {"LevelCoinsReward", &defaults.Common.LevelCoinsReward},
        {"LevelEnergyReward", &defaults.Common.LevelEnergyReward},
    };
    for (const auto& [name, table] : tables) {
        for (const auto& entry : *table) EXPECT_TRUE(byTitle.count(entry.id)) << name << " names " << entry.id;
    }
    for (const std::string& title : defaults.Ads.FullscreenLevels) {
        EXPECT_TRUE(byTitle.count(title)) << "FullscreenLevels names " << title;
    }
    for (const auto& entry : defaults.Common.LevelEnergy) {
        const auto it = byTitle.find(entry.id);
        if (it == byTitle.end()) continue;
        const LevelListItemInfo& listed = Packs()[it->second->pack].levels[it->second->index];
        EXPECT_EQ(listed.energy, entry.value) << entry.id;
    }

    // The packs sold for coins are the last two.
    std::vector<std::string> sold;
    for (const auto& entry : defaults.Prices.PackPrices) sold.push_back(entry.id);
    std::vector<std::string> lastTwo;
    for (std::size_t p = Packs().size() >= 2 ? Packs().size() - 2 : 0; p < Packs().size(); ++p) {
        lastTwo.push_back(Packs()[p].packId);
    }
    EXPECT_EQ(sold, lastTwo);
}

TEST_F(LevelContent, BoardsAndColoursGrowPackByPack) {
    const ShippedLevel* first = Find("1-1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->level.side, 2);
    EXPECT_EQ(FeaturesOf(first->level).colours, 1);

    std::vector<int> largestSide(Packs().size(), 0), mostColours(Packs().size(), 0);
    for (const ShippedLevel& shipped : levels_) {
        if (!shipped.loadError.empty()) continue;
        largestSide[shipped.pack] = std::max(largestSide[shipped.pack], shipped.level.side);
        mostColours[shipped.pack] = std::max(mostColours[shipped.pack], FeaturesOf(shipped.level).colours);
    }
    for (std::size_t p = 1; p < Packs().size(); ++p) {
        EXPECT_GE(largestSide[p], largestSide[p - 1]) << "pack " << p + 1;
        EXPECT_GE(mostColours[p], mostColours[p - 1]) << "pack " << p + 1;
    }
    EXPECT_EQ(largestSide.back(), 5);
    EXPECT_EQ(mostColours.back(), 7);
}

// Measured with the solver: packs get harder on average, and each ends on its hardest level.
TEST_F(LevelContent, EveryPackEndsOnItsHardestLevel) {
    std::vector<std::vector<const ShippedLevel*>> packs(Packs().size());
    for (const ShippedLevel& shipped : levels_) packs[shipped.pack].push_back(&shipped);
    double previousMean = 0;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        SCOPED_TRACE("pack " + std::to_string(p + 1));
        ASSERT_FALSE(packs[p].empty());
        const ShippedLevel& last = *packs[p].back();
        int total = 0;
        for (const ShippedLevel* shipped : packs[p]) {
            total += shipped->plan.distance.Effort();
            if (shipped != &last) {
                EXPECT_LT(shipped->plan.distance.Effort(), last.plan.distance.Effort()) << shipped->Name();
            }
        }
        const double mean = static_cast<double>(total) / static_cast<double>(packs[p].size());
        EXPECT_GE(mean, previousMean);
        previousMean = mean;
    }
}

} // namespace
