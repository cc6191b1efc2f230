// Catalogue start-up cost: the shipped pack list read into packs and levels, and the open levels of all 220 worked out.
#include <benchmark/benchmark.h>

#include "engine/platform/Resources.h"
#include "engine/testing/HeadlessApp.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"

namespace {

// What the game does once at every start: ParsePacks reads "Levels/list" from disk, links
// the chain, looks up the pack titles and refreshes every pack's open levels; the loop
// then asks for each of the 220 levels whether it is open, as the level menus do. Half
// of the game is completed, so the open lists are long.
void BuildCatalogueAndOpenLevels(benchmark::State& state) {
    engine::Resources::SetRoot(TILIORA_SOURCE_DIR "/resources");
    engine::testing::HeadlessApp app;
    auto& progress = app.Add<PlayerProgressManager>("PlayerProgressManager");
    auto& catalogue = app.Add<LevelSerialization>("LevelSerialization");
    catalogue.ParsePacks();
    for (std::size_t i = 0; i < catalogue.AllLevelsList().size(); i += 2) {
        progress.SaveLevelCompleted(catalogue.AllLevelsList()[i]->title);
    }
    for (auto _ : state) {
        catalogue.ParsePacks();
        int open = 0;
        for (const LevelListItemInfo* level : catalogue.AllLevelsList()) {
            open += progress.IsLevelAvalible(level->title, level->pack) ? 1 : 0;
        }
        benchmark::DoNotOptimize(open);
    }
    state.counters["levels"] = static_cast<double>(catalogue.AllLevelsList().size());
}
BENCHMARK(BuildCatalogueAndOpenLevels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
