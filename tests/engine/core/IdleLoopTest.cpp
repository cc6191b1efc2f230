// The main loop asleep while nothing is due: it wakes for a routine's time, a request, or work that runs every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/ParticleEmitter.h"

namespace {

using engine::Application;

// Waits, then (optionally) runs a few frames in a row, then quits.
class Sleeper : public engine::Component {
public:
    // Negative until the wait has ended, so a routine that did not resume cannot pass for one that
    // resumed at time 0.
    double resumedAt = -1;
    int busyFrames = 0;
    float waitSeconds = 2;

protected:
    // The routine starts with the component's first frame and not in AddComponent, so a test can
    // still set the public fields in between.
    void Start() override { StartRoutine(Run()); }

private:
    engine::Routine Run() {
        co_await engine::Wait(waitSeconds);
        resumedAt = GetScene().Time().time;
        for (int i = 0; i < busyFrames; ++i) co_await engine::NextFrame();
        Application::Current()->Quit();
    }
};

struct Loop {
    Loop() {
        auto c = std::make_unique<engine::FixedStepClock>();
        clock = c.get();
        runtime = std::make_unique<engine::Runtime>(std::move(c), nullptr);
        Application& app = runtime->App();
        app.SetIdleWait([this](double seconds) {
            sleeps.push_back(seconds);
            clock->Advance(seconds < 0 ? 1000 : seconds); // nothing comes in: the time passes
        });
        app.AddSystem(engine::FramePhase::Draw, [this](float) { ++frames; });
    }
    engine::FixedStepClock* clock = nullptr;
    std::unique_ptr<engine::Runtime> runtime;
    std::vector<double> sleeps;
    int frames = 0;
};

TEST(IdleLoop, SleepsUntilTheRoutineIsDueAndGivesThatFrameTheTimeSlept) {
    Loop loop;
    auto& sleeper = loop.runtime->GetScene().CreateNode("sleeper").AddComponent<Sleeper>();
    loop.runtime->App().Run();
    EXPECT_NEAR(sleeper.resumedAt, 2.0, 1e-3) << "the routine's time came with the frame after the sleep";
    ASSERT_EQ(loop.sleeps.size(), 1u);
    EXPECT_NEAR(loop.sleeps[0], 2.0, 1e-3);
    EXPECT_EQ(loop.frames, 2) << "one frame to start, one when the time had come";
}

TEST(IdleLoop, RunsEveryFrameWhileSomethingWaitsForFrames) {
    Loop loop;
    auto& sleeper = loop.runtime->GetScene().CreateNode("sleeper").AddComponent<Sleeper>();
    sleeper.waitSeconds = 0.5f;
    sleeper.busyFrames = 30;
    loop.runtime->App().Run();
    EXPECT_EQ(loop.sleeps.size(), 1u) << "no sleep while a routine waits frame by frame";
    // One frame starts the routine, one resumes it after the half second, and thirty more answer
    // its NextFrame waits. The frame in which it quits is still drawn and counted.
    EXPECT_EQ(loop.frames, 2 + 30);
}

TEST(IdleLoop, ARequestForLaterWakesTheLoopThenAndNothingElseDoes) {
    Loop loop;
    engine::Scene& scene = loop.runtime->GetScene();
    Application& app = loop.runtime->App();
    // Infinity stands for nothing being due at all.
    EXPECT_TRUE(std::isinf(app.SecondsUntilDue()));
    scene.RequestFrameAt(scene.Time().time + 3);
    EXPECT_NEAR(app.SecondsUntilDue(), 3, 1e-9);
    int woken = 0;
    app.AddSystem(engine::FramePhase::Input, [&](float) {
        // The first Input phase belongs to the starting frame, the second to the frame after the
        // sleep, so the quit comes only once the request has woken the loop.
        if (++woken == 2) app.Quit();
    });
    app.Run();
    ASSERT_EQ(loop.sleeps.size(), 1u);
    EXPECT_NEAR(loop.sleeps[0], 3, 1e-3);
    EXPECT_NEAR(scene.Time().time, 3, 1e-3);
    // A wake source answers with the seconds until it has work. Infinity after its removal also
    // shows that the request for second 3 has been used up.
    const int source = app.AddWakeSource([] { return 0.0; });
    EXPECT_EQ(app.SecondsUntilDue(), 0) << "a wake source with work now";
    app.RemoveWakeSource(source);
    EXPECT_TRUE(std::isinf(app.SecondsUntilDue()));
}

TEST(IdleLoop, AnAmbientEffectStandsStillWhileTheWindowIsUnfocusedAndThenCostsNoFrames) {
    Loop loop;
    Application& app = loop.runtime->App();
    auto& glitter = loop.runtime->GetScene().CreateNode("glitter").AddComponent<engine::ParticleEmitter>();
    glitter.UseGlitterPreset();
    glitter.ambient = true;
    // A fixed seed gives the same particles in each run.
    glitter.Seed(7);
    for (int i = 0; i < 30; ++i) app.RunFrame(1.0f / 60);
    EXPECT_FALSE(glitter.Particles().empty());
    EXPECT_EQ(app.SecondsUntilDue(), 0) << "living particles move every frame";

    app.Focus(false);
    // The particles are checked after one more frame, in which the emitter can react to the lost
    // focus.
    app.RunFrame(1.0f / 60);
    EXPECT_TRUE(glitter.Particles().empty());
    EXPECT_TRUE(std::isinf(app.SecondsUntilDue())) << "nothing moves: the loop may sleep";
    // Focus comes back before reduced motion is switched on, so the empty result below is due to
    // reduced motion alone.
    app.Focus(true);
    app.SetReducedMotion(true);
    for (int i = 0; i < 30; ++i) app.RunFrame(1.0f / 60);
    EXPECT_TRUE(glitter.Particles().empty()) << "reduced motion stops it as well";
    app.SetReducedMotion(false);
    for (int i = 0; i < 30; ++i) app.RunFrame(1.0f / 60);
    EXPECT_FALSE(glitter.Particles().empty()) << "and it comes back";
}

TEST(IdleLoop, ADelayedCallIsDueWhenItFiresAndADelayedTweenWhenItStarts) {
    Loop loop;
    Application& app = loop.runtime->App();
    app.RunFrame(0);
    int fired = 0;
    engine::Tween::DelayedCall(engine::TweenOwner(engine::GlobalTweenOwner{}), 2.5f, [&] { ++fired; });
    EXPECT_NEAR(app.SecondsUntilDue(), 2.5, 1e-6) << "a timer only waits: no frames until it fires";
    float value = 0;
    engine::Tween::Value(engine::TweenOwner(engine::GlobalTweenOwner{}), 0.0f, 1.0f, 1.0f, [&](float v) {
        value = v;
    }).SetDelay(0.5f);
    EXPECT_NEAR(app.SecondsUntilDue(), 0.5, 1e-6) << "a tween in its delay is due when the delay ends";
    app.AddSystem(engine::FramePhase::Draw, [&](float) {
        if (fired > 0) app.Quit();
    });
    app.Run();
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(loop.sleeps.front(), 0.5, 1e-3) << "asleep until the tween begins";
    ASSERT_EQ(loop.sleeps.size(), 2u) << "then every frame while it moves, then asleep until the call";
    EXPECT_NEAR(loop.sleeps[1], 1.0, 2.0 / 60);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST(IdleLoop, OnlyAmbientMotionIsLookedAtAtItsOwnRate) {
    Loop loop;
    Application& app = loop.runtime->App();
    app.RunFrame(0);
    float bob = 0;
    engine::Tween::Value(engine::TweenOwner(engine::GlobalTweenOwner{}), 0.0f, 1.0f, 1.2f, [&](float v) { bob = v; })
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetAmbient();
    app.RunFrame(0);
    const double step = 1.0 / engine::Runtime::AmbientFrameRate;
    // Above zero means not every frame, and at most one step means no later than the ambient rate
    // asks for.
    EXPECT_GT(app.SecondsUntilDue(), 0.0);
    EXPECT_LE(app.SecondsUntilDue(), step + 1e-9);
    // A tween of the game's own (a button's press) is due at every frame again.
    auto press = engine::Tween::Value(engine::TweenOwner(engine::GlobalTweenOwner{}), 0.0f, 1.0f, 0.2f, [](float) {});
    EXPECT_EQ(app.SecondsUntilDue(), 0);
    // With the press gone, the run below is paced by the ambient tween alone.
    press.Kill();
    int frames = 0;
    app.AddSystem(engine::FramePhase::Draw, [&](float) {
        if (++frames == 30) app.Quit();
    });
    app.Run();
    // Thirty frames a second of bobbing, not sixty: about one second went by.
    EXPECT_NEAR(loop.clock->NowSeconds(), 30 * step, 3 * step);
    // Thirty frames have twenty-nine gaps between them, and the loop has to sleep in each one.
    EXPECT_GE(loop.sleeps.size(), 29u);
    EXPECT_GT(bob, 0.0f);
}

} // namespace
