// Tween benchmarks: one frame of 500 running tweens, and the heap traffic it causes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr int kTweens = 500;
constexpr float kFrame = 1.0f / 60.0f;

void StartEndless(engine::TweenManager& tweens, std::vector<float>& values) {
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tweens
            .To(
                engine::Tween::Global, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f,
                0.5f + 0.001f * static_cast<float>(i))
            .SetEase(engine::Ease::InOutCubic)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

// The steady state: nothing starts or ends, so a frame must cost no allocation.
void BM_UpdateRunningTweens(benchmark::State& state) {
    const long long atSetUp = gAllocations;
    engine::TweenManager tweens;
    tweens.Init(kTweens);
    std::vector<float> values(kTweens, 0.0f);
    StartEndless(tweens, values);
    tweens.Update(kFrame); // the first step reads the start values
    // Shows the counter is live: building the pool does allocate.
    state.counters["setup_allocs"] = static_cast<double>(gAllocations - atSetUp);
    const long long before = gAllocations;
    for (auto _ : state) {
        tweens.Update(kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations()));
    state.counters["tweens"] = tweens.ActiveCount();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_UpdateRunningTweens);

// A busy screen: 500 running, and every frame ten short tweens end while ten new ones start.
void BM_UpdateWithChurn(benchmark::State& state) {
    engine::TweenManager tweens;
    tweens.Init(kTweens + 64);
    std::vector<float> values(kTweens, 0.0f);
    StartEndless(tweens, values);
    float scratch[10] = {};
    auto startShort = [&] {
        for (float& s : scratch) {
            float* v = &s;
            tweens.Value(engine::Tween::Global, 0.0f, 1.0f, kFrame / 2, [v](float x) { *v = x; });
        }
    };
    startShort();
    tweens.Update(kFrame);
    const long long before = gAllocations;
    for (auto _ : state) {
        startShort();
        tweens.Update(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UpdateWithChurn);

} // namespace

BENCHMARK_MAIN();
