// Level generation speed: the whole catalogue from the committed recipe, in memory, and the solver over it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/puzzle/LevelSolver.h"
#include "tools/levelgen/LevelFiles.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/Recipe.h"

namespace {

Recipe CommittedRecipe() {
    std::ifstream in(std::string(TILIORA_SOURCE_DIR) + "/tools/levelgen/recipe.json", std::ios::binary);
    if (!in) throw std::runtime_error("cannot read tools/levelgen/recipe.json");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseRecipe(text.str(), "recipe.json");
}

std::vector<LevelInfo> GenerateAll(const Recipe& recipe) {
    std::vector<LevelInfo> levels;
    for (std::size_t p = 0; p < recipe.packs.size(); ++p) {
        for (std::size_t l = 0; l < recipe.packs[p].levels.size(); ++l) {
            levels.push_back(LevelGenerator::Generate(recipe.packs[p].levels[l], LevelTitle(p, l)));
        }
    }
    return levels;
}

// What `levelgen` does short of writing the files: every level built, measured and laid out.
void BM_GenerateCatalogue(benchmark::State& state) {
    const Recipe recipe = CommittedRecipe();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const LevelInfo& level : GenerateAll(recipe)) {
            benchmark::DoNotOptimize(LevelSolver::Solve(level).distance);
            bytes += LevelFiles::LevelText(level).size();
        }
        bytes += LevelFiles::PackListText(recipe).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_GenerateCatalogue)->Unit(benchmark::kMillisecond);

// The solver alone, over all 220 levels: what the content test pays for its figures.
void BM_SolveCatalogue(benchmark::State& state) {
    const std::vector<LevelInfo> levels = GenerateAll(CommittedRecipe());
    for (auto _ : state) {
        for (const LevelInfo& level : levels) benchmark::DoNotOptimize(LevelSolver::Solve(level).distance);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(levels.size()));
}
BENCHMARK(BM_SolveCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
