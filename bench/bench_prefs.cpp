// The preference store written at the end of a frame: a player far into the game (every level done, the
// configuration, three unfinished games), what the encoding costs, what a frame that changed a value costs with
// the durable write, and what a frame that changed nothing costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/TempDir.h"

namespace {

// 220 levels as the catalogue has them, each completed with its reward and video-hint
// flags; dates, switches, ids; a configuration of 8 KB; three saved boards.
void FillLikeALongPlayedGame(engine::PreferenceStore& store) {
    for (int pack = 1; pack <= 11; ++pack) {
        for (int level = 1; level <= 20; ++level) {
            const std::string title = std::to_string(pack) + "-" + std::to_string(level);
            store.SetInt("level_completed_" + title, 1);
            store.SetInt("level_reward_got_" + title, 1);
            store.SetInt("video_hint_" + title, 0);
        }
        store.SetInt("DGCrownsForPack" + std::string("pack") + std::to_string(pack), 3);
    }
    for (const char* date : {"first_launch_date", "EnergyStartTime", "DGStart", "UnlimitedEnergyStartTime"}) {
        for (const char* part : {"_year", "_month", "_day", "_hour", "_minute", "_second", "_msecond"}) {
            store.SetInt(std::string(date) + part, 12);
        }
    }
    store.SetString("device_id", "b91cc280-399c-46a2-bff7-04255fafc3a4");
    store.SetString("server_config", std::string(8 * 1024, 'c'));
    for (const char* file : {"L31", "L77", "L140"}) {
        store.SetString(std::string("level_progress_") + file, std::string(1200, '['));
        store.SetFloat(std::string("level_time_") + file, 41.5f);
    }
    store.SetInt("coins", 1275);
}

void BM_PrefsText(benchmark::State& state) {
    engine::PreferenceStore store;
    FillLikeALongPlayedGame(store);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = store.Text();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PrefsText)->Unit(benchmark::kMicrosecond);

struct Game {
    Game() {
        auto c = std::make_unique<engine::FixedStepClock>();
        clock = c.get();
        runtime = std::make_unique<engine::Runtime>(std::move(c),
                                                    std::make_unique<engine::PreferenceStore>(dir / "prefs.json"));
        FillLikeALongPlayedGame(runtime->Prefs());
        Frame();
    }
    void Frame() {
        clock->Advance(1.0 / 60);
        runtime->App().RunFrame(1.0f / 60);
    }
    engine::testing::TempDir dir;
    engine::FixedStepClock* clock = nullptr;
    std::unique_ptr<engine::Runtime> runtime;
};

// A frame in which the player earned something: the coins change, the frame's end
// encodes the store and writes it durably (fsync of the file and of the folder).
void BM_PrefsFrameThatEarned(benchmark::State& state) {
    Game game;
    int coins = 0;
    for (auto _ : state) {
        game.runtime->Prefs().SetInt("coins", ++coins);
        game.Frame();
    }
    state.counters["writes"] = static_cast<double>(game.runtime->Prefs().Writes());
}
BENCHMARK(BM_PrefsFrameThatEarned)->Unit(benchmark::kMicrosecond);

// A frame that changed nothing: the store is looked at and not written.
void BM_PrefsFrameAtRest(benchmark::State& state) {
    Game game;
    const int writes = game.runtime->Prefs().Writes();
    for (auto _ : state) game.Frame();
    state.counters["writes"] = static_cast<double>(game.runtime->Prefs().Writes() - writes);
}
BENCHMARK(BM_PrefsFrameAtRest)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
