// Drawing: one whole gallery frame with the software renderer, and an idle frame in which nothing changed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCounter.h"
#include "engine/platform/Resources.h"
#include "engine/render/Canvas.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/testing/HeadlessApp.h"
#include "game/gallery/GalleryScene.h"

namespace {

// The gallery on a 1080 x 1920 off-screen frame, run for a second so the popup has
// slid in and the particles are flying; drawing is left to the benchmark.
struct GalleryFrame {
    engine::testing::HeadlessApp app;
    engine::OffscreenTarget target{1080, 1920};
    engine::Canvas canvas{app.App(), target, Options()};

    static engine::Canvas::Options Options() {
        engine::Resources::SetRoot(std::filesystem::path(TILIORA_SOURCE_DIR) / "resources");
        engine::Canvas::Options options;
        options.drawEachFrame = false;
        return options;
    }

    GalleryFrame() {
        BuildGalleryScene(app.GetScene(), GameOptions{});
        app.Advance(1.0);
        canvas.DrawNow(); // caches warm: sprites and texts rasterised once
    }

    void Report(benchmark::State& state, const engine::DrawStats& stats) {
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["images"] = stats.images;
        state.counters["texts"] = stats.texts;
        state.counters["particles"] = stats.particles;
        state.counters["rasterised"] = stats.spritesRasterised + stats.textsRasterised;
        state.counters["commands"] = static_cast<double>(canvas.List().size());
    }
};

// Everything drawn again from warm caches: what a frame with something moving costs.
void BM_GalleryFrameSoftware(benchmark::State& state) {
    GalleryFrame f;
    for (auto _ : state) {
        f.canvas.DrawNow();
        benchmark::DoNotOptimize(f.target.Surface());
    }
    f.Report(state, f.canvas.LastFrame());
}
BENCHMARK(BM_GalleryFrameSoftware)->Unit(benchmark::kMillisecond);

// Rebuilding the draw list alone (the walk and the comparison), nothing drawn.
void BM_GalleryIdleFrame(benchmark::State& state) {
    GalleryFrame f;
    const int64_t drawnBefore = f.canvas.FramesDrawn();
    long frames = 0;
    const long long before = gAllocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.canvas.DrawIfChanged());
        ++frames;
    }
    f.Report(state, f.canvas.LastFrame());
    state.counters["frames_drawn"] = static_cast<double>(f.canvas.FramesDrawn() - drawnBefore);
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(gAllocations - before) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_GalleryIdleFrame)->Unit(benchmark::kMicrosecond);

// A whole game frame of the running gallery: Update, tweens, particles, then the draw.
void BM_GalleryRunningFrame(benchmark::State& state) {
    GalleryFrame f;
    for (auto _ : state) {
        f.app.Frame();
        f.canvas.DrawIfChanged();
    }
    f.Report(state, f.canvas.LastFrame());
}
BENCHMARK(BM_GalleryRunningFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
