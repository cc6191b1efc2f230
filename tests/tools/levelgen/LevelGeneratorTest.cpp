// levelgen: recipes refused by path, and generated levels that hold exactly what their recipe asks for.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/BoardState.h"
#include "game/puzzle/LevelSolver.h"
#include "tools/levelgen/LevelFiles.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/Recipe.h"

namespace {

// A one-pack recipe around one level object.
std::string OneLevel(const std::string& level, const std::string& packExtra = "") {
    // packExtra goes in front of "levels" and must bring its own trailing comma. For example,
    // "defaults":{"seed":2}, with the level {"seed":1} gives
    // {"packs":[{"defaults":{"seed":2},"levels":[{"seed":1}]}]}.
    return R"({"packs":[{)" + packExtra + R"("levels":[)" + level + "]}]}";
}

TEST(LevelRecipe, RefusesWhatItCannotUseAndSaysWhere) {
    struct Case {
        const char* name;
        std::string text;
        // The part of the error message that must appear: the path to the offending setting, with
        // the reason after it. It is searched for as a substring, so the message may say more
        // around it.
        const char* where;
    };
    const Case cases[] = {
        {"not JSON", "{", "recipe.json: not JSON"},
        {"no packs", R"({"packs":[]})", "recipe.json: packs: the recipe needs at least one pack"},
        {"a pack without levels", R"({"packs":[{"levels":[]}]})", "packs[0].levels: a pack needs at least one level"},
        {"a level without a seed", OneLevel(R"({"side":3})"), "packs[0].levels[0]: has no seed"},
        {"a seed shared through the defaults", OneLevel(R"({"seed":1})", R"("defaults":{"seed":2},)"),
         "packs[0].defaults.seed: every level has a seed of its own"},
        {"a misspelt key", OneLevel(R"({"seed":1,"sides":3})"), "packs[0].levels[0].sides: is not a level setting"},
        {"a board too large", OneLevel(R"({"seed":1,"side":6})"), "packs[0].levels[0].side: 6 is outside 1 to 5"},
        {"a turn between the steps", OneLevel(R"({"seed":1,"rotation":45})"),
         "packs[0].levels[0].rotation: must be a multiple of 30"},
        {"a mix of nothing", OneLevel(R"({"seed":1,"mix":{"move":0}})"),
         "packs[0].levels[0].mix: needs a weight above 0"},
        {"a colour count as text", OneLevel(R"({"seed":1,"colors":"3"})"),
         "packs[0].levels[0].colors: must be a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseRecipe(c.text, "recipe.json");
            // Reached only when ParseRecipe returns normally. An exception other than RecipeError
            // is not caught here, so gtest fails the test and the remaining cases do not run.
            ADD_FAILURE() << "accepted";
        } catch (const RecipeError& error) {
            EXPECT_NE(std::string(error.what()).find(c.where), std::string::npos) << error.what();
        }
    }
}

// Tallies of one level. The frozen count comes from the start layout, all the others from the
// solution.
struct Counts {
    int holes = 0, empty = 0, fakes = 0, frozen = 0, transparent = 0;
    std::set<LineColorType> colours;
};

Counts CountsOf(const LevelInfo& level) {
    Counts counts;
    for (const auto& cell : level.solutionCellsInfo) {
        // The order of the checks matters: a null cell is a hole, a cell without hexInfo is an
        // empty place, and only after both is it valid to look at the tile's lines.
        if (!cell) {
            ++counts.holes;
            continue;
        }
        if (!cell->hexInfo) {
            ++counts.empty;
            continue;
        }
        // There is no continue here, so the lines of a decoration tile still count towards the
        // colours and the transparent edges.
        counts.fakes += cell->educationFake ? 1 : 0;
        for (const auto& [edge, colour] : *cell->hexInfo->lineColors) {
            (void)edge;
            // Transparent is kept out of the set, so a recipe with 7 colours and 5 transparent
            // edges must give a set of exactly 7 and a separate count of 5.
            if (colour == LineColorType::Transparent) ++counts.transparent;
            else counts.colours.insert(colour);
        }
    }
    // The whole && chain is the condition of the ?:, so holes and empty places add 0 and are never
    // dereferenced.
    for (const auto& cell : level.startCellsInfo)
        counts.frozen += cell && cell->hexInfo && cell->hexInfo->fixed ? 1 : 0;
    return counts;
}

TEST(LevelGenerator, GivesExactlyWhatTheRecipeAsksFor) {
    struct Case {
        const char* name;
        LevelRecipe recipe;
    };
    // Settings left out keep the defaults of LevelRecipe. The checks compare with the recipe
    // itself, so those defaults are held to as well.
    const Case cases[] = {
        {"turning only, with decoration",
         {.seed = 7, .side = 2, .fakes = 4, .colors = 1, .turnWeight = 1, .bothWeight = 0, .turns = 1}},
        {"moving only", {.seed = 8, .side = 3, .colors = 2, .moveWeight = 1, .bothWeight = 0, .swaps = 3}},
        {"everything at once",
         {.seed = 9,
          .side = 5,
          .rotation = 30,
          .holes = 3,
          .empty = 2,
          .colors = 7,
          .links = 30,
          .transparent = 5,
          .moveWeight = 1,
          .turnWeight = 1,
          .bothWeight = 2,
          .fixed = 4,
          .swaps = 12,
          .turns = 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelRecipe& r = c.recipe;
        const LevelInfo level = LevelGenerator::Generate(r, c.name);
        EXPECT_EQ(level.side, r.side);
        EXPECT_EQ(level.rotation, r.rotation);
        const Counts counts = CountsOf(level);
        EXPECT_EQ(counts.holes, r.holes);
        EXPECT_EQ(counts.empty, r.empty);
        EXPECT_EQ(counts.fakes, r.fakes);
        EXPECT_EQ(counts.frozen, r.fixed);
        EXPECT_EQ(counts.transparent, r.transparent);
        // The set holds each colour once, so this asks that every requested colour is really used,
        // not merely allowed.
        EXPECT_EQ(static_cast<int>(counts.colours.size()), r.colors);

        const BoardGeometry geometry(level.side);
        EXPECT_TRUE(BoardState(geometry.Side(), level.solutionCellsInfo).IsSolved());
        // The scramble must leave something to do: a start layout that is already solved would be
        // no level, even if all the counts were right.
        EXPECT_FALSE(BoardState(geometry.Side(), level.startCellsInfo).IsSolved());
        const SolverResult plan = LevelSolver::Solve(level);
        EXPECT_TRUE(plan.Reached()) << plan.problem;
        // The scramble's drags may share tiles, so the plan needs at most as many.
        EXPECT_LE(plan.distance.swaps, r.swaps);
        // Unlike the swaps, the turns must match exactly: with 12 of each in the recipe, a plan of
        // 10 swaps passes but one of 11 turned tiles does not.
        EXPECT_EQ(plan.distance.tilesToTurn, r.turns);

        // Same recipe, same bytes.
        EXPECT_EQ(LevelFiles::LevelText(LevelGenerator::Generate(r, c.name)), LevelFiles::LevelText(level));
    }
}

// These recipes are built as structs and never pass through ParseRecipe, so the refusal has to
// come from Generate itself, as a GenerationError. Each setting is plausible alone; it is the
// combination with a board of side 2 or with the weights that cannot be met.
TEST(LevelGenerator, RefusesARecipeNoBoardCanMeet) {
    struct Case {
        const char* name;
        LevelRecipe recipe;
    };
    const Case cases[] = {
        {"more frozen tiles than tiles", {.seed = 1, .side = 2, .fixed = 8, .swaps = 1}},
        {"more decoration than the board holds", {.seed = 1, .side = 2, .fakes = 6, .swaps = 1}},
        {"more turns than turnable tiles", {.seed = 1, .side = 2, .moveWeight = 1, .bothWeight = 0, .turns = 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(LevelGenerator::Generate(c.recipe, c.name), GenerationError);
    }
}

} // namespace
