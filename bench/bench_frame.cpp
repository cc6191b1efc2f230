// One frame of the core loop: 2,000 nodes with components, 500 running tweens, 200 waiting routines.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace {

// A component that does a little work every frame, like a clock or a counter.
class Spinner : public engine::Component {
public:
    float angle = 0;

protected:
    void Update() override {
        angle += 0.5f;
        // Exactly 360 stays as it is; the next step gives 360.5, which wraps to 0.5.
        if (angle > 360) angle -= 360;
    }
};

class Waiter : public engine::Component {
public:
    // A wait that ends is followed by another, so the routine never finishes and stays in the
    // scene's count.
    engine::Routine Idle() {
        while (true) co_await engine::Wait(1000.0f);
    }

protected:
    void Start() override { StartRoutine(Idle()); }
};

void BM_Frame(benchmark::State& state) {
    engine::Scene scene;
    engine::FixedStepClock clock;
    engine::Application app(scene, clock);
    engine::TweenManager tweens;
    tweens.Init(600);
    // Tweens advance inside RunFrame, so the timed loop pays for them too.
    app.AddSystem(engine::FramePhase::AfterUpdate, [&](float dt) { tweens.Update(dt); });

    constexpr int kNodes = 2000, kTweens = 500, kRoutines = 200;
    std::vector<engine::Node*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        // The first 100 nodes are groups; each later one hangs under group i % 100, so node 250
        // goes under group 50 and every group gets 19 children.
        engine::Node& parent = i < 100 ? scene.CreateNode("group") : *nodes[static_cast<size_t>(i % 100)];
        engine::Node& node = i < 100 ? parent : parent.CreateChild("item");
        nodes.push_back(&node);
        node.AddComponent<Spinner>();
        if (i < kRoutines) node.AddComponent<Waiter>();
    }
    // Sized once and never resized: the tweens keep raw pointers into it, which a reallocation
    // would leave dangling.
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tweens
            .To(
                engine::Tween::Global, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 2.0f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutCubic);
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 10; ++i) app.RunFrame(dt); // past Start and first allocations

    long frames = 0;
    // Read after the warm-up frames, so building the scene and starting the routines don't count.
    const long long before = gAllocations;
    for (auto _ : state) {
        app.RunFrame(dt);
        ++frames;
    }
    // Taken before the counters are filled in, since adding those can allocate too.
    const long long allocations = gAllocations - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["routines"] = scene.Routines().Count();
    state.counters["tweens"] = tweens.ActiveCount();
    state.counters["components"] = scene.ComponentCount();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
