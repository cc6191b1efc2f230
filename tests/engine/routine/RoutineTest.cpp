// Routines: each kind of wait, children, and every way a routine is stopped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/testing/LogCapture.h"

using namespace engine;

namespace {

// An empty type is enough here, since StartRoutine, StopRoutine and SetEnabled all come from
// Component.
struct Host : Component {};

// Something with IsDone(), like a network request.
struct Job {
    bool done = false;
    bool IsDone() const { return done; }
};

// Members are built in the order they are declared, and each one needs those above it: app refers
// to scene and clock, node comes from scene and host from node. Keep that order when adding
// members.
struct World {
    std::vector<std::string> log;
    Scene scene;
    FixedStepClock clock;
    Application app{scene, clock};
    Node& node = scene.CreateNode("host");
    Host& host = node.AddComponent<Host>();

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame(0.1f);
    }

    // The log notes the frame number at each resume, so a wait that ends a frame early or late
    // changes the text the test compares.
    Routine Steps() {
        log.push_back("begin");
        co_await Wait(0.25f);
        log.push_back("after wait @" + std::to_string(scene.Time().frameCount));
        co_await NextFrame();
        log.push_back("next frame @" + std::to_string(scene.Time().frameCount));
        co_await EndOfFrame();
        log.push_back("end of frame @" + std::to_string(scene.Time().frameCount));
    }

    // The tick comes before the first wait, so StartRoutine itself counts one and each later frame
    // adds another: after n frames ticks is n + 1. The routine keeps a reference, so the caller's
    // counter must live as long as the routine runs.
    Routine Forever(int& ticks) {
        while (true) {
            ++ticks;
            co_await NextFrame();
        }
    }
};

struct RoutineFixture : ::testing::Test, World {};

} // namespace

TEST_F(RoutineFixture, WaitsResumeAtTheRightFrame) {
    Frames(1); // frame 1, t = 0.1
    host.StartRoutine(Steps());
    EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
    Frames(3); // t = 0.2, 0.3, 0.4: the wait (from 0.1 to 0.35) ends at frame 4
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "after wait @4"}));
    Frames(1);
    EXPECT_EQ(log.back(), "end of frame @5") << "the end-of-frame wait falls in the same frame";
    EXPECT_EQ(log[2], "next frame @5");
    EXPECT_EQ(scene.Routines().Count(), 0);
}

TEST_F(RoutineFixture, UntilAndAwaitedJobs) {
    auto job = std::make_shared<Job>();
    bool flag = false;
    int stage = 0;
    // The captures live in the lambda object, not in the running routine. The lambda is therefore
    // kept in a named local that outlasts the frames driven below.
    auto routine = [&]() -> Routine {
        co_await Until([&] { return flag; });
        stage = 1;
        // Await hands back the awaited pointer once the job is done. A different object would set
        // stage to -1 and fail the last check.
        auto same = co_await Await(job);
        stage = same == job ? 2 : -1;
    };
    host.StartRoutine(routine());
    Frames(3);
    EXPECT_EQ(stage, 0);
    flag = true;
    Frames(1);
    EXPECT_EQ(stage, 1);
    job->done = true;
    Frames(1);
    EXPECT_EQ(stage, 2);
}

TEST_F(RoutineFixture, ChildRoutineRunsToTheEndBeforeTheParentGoesOn) {
    auto child = [&]() -> Routine {
        log.push_back("child begin");
        co_await Wait(0.15f);
        log.push_back("child end");
    };
    auto parent = [&]() -> Routine {
        co_await child();
        log.push_back("parent after child");
    };
    host.StartRoutine(parent());
    // Starting the parent runs straight into the child up to the child's first wait, so its first
    // line is logged before any frame.
    EXPECT_EQ(log, (std::vector<std::string>{"child begin"}));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"child begin", "child end", "parent after child"}));
}

TEST_F(RoutineFixture, StoppedExplicitlyByDisablingAndByDestroying) {
    struct Case {
        const char* name;
        std::function<void(World&, RoutineHandle)> stop;
    };
    const std::vector<Case> cases = {
        {"StopRoutine", [](World& f, RoutineHandle h) { f.host.StopRoutine(h); }},
        {"StopAllRoutines", [](World& f, RoutineHandle) { f.host.StopAllRoutines(); }},
        {"component disabled", [](World& f, RoutineHandle) { f.host.SetEnabled(false); }},
        {"node deactivated", [](World& f, RoutineHandle) { f.node.SetActive(false); }},
        {"node destroyed", [](World& f, RoutineHandle) { f.node.Destroy(); }},
        {"component destroyed", [](World& f, RoutineHandle) { f.host.Destroy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, because some of the stops destroy the node or the
        // component. It is also why the stop functions take the world as a parameter.
        World f;
        int ticks = 0;
        const RoutineHandle h = f.host.StartRoutine(f.Forever(ticks));
        f.Frames(2);
        EXPECT_EQ(ticks, 3);
        c.stop(f, h);
        f.Frames(3);
        // Without a stop, three more frames would bring ticks from 3 to 6. One extra tick is
        // allowed, for a stop that takes effect only during the next frame.
        EXPECT_LE(ticks, 4) << "at most the frame of the stop itself";
        EXPECT_FALSE(f.scene.Routines().IsRunning(h));
        EXPECT_EQ(f.scene.Routines().Count(), 0);
    }
}

TEST_F(RoutineFixture, ARoutineMayStopItselfAndOthersWhileRunning) {
    int ticks = 0;
    const RoutineHandle other = host.StartRoutine(Forever(ticks));
    // StartRoutine returns the handle only after the stopper has run to its first wait. The
    // stopper must therefore wait a frame before it uses self, or it would still see the empty
    // handle.
    RoutineHandle self;
    auto stopper = [&]() -> Routine {
        co_await NextFrame();
        host.StopRoutine(other);
        // Stopping itself does not cut the routine off on the spot. The body goes on to its next
        // wait and is not resumed from there, which is why only the first message is logged.
        host.StopRoutine(self);
        log.push_back("still running after stopping myself");
        co_await NextFrame();
        log.push_back("never");
    };
    self = host.StartRoutine(stopper());
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"still running after stopping myself"}));
    EXPECT_EQ(scene.Routines().Count(), 0);
}

TEST_F(RoutineFixture, InactiveComponentStartsNothingAndExceptionsAreLogged) {
    host.SetEnabled(false);
    int ticks = 0;
    EXPECT_FALSE(host.StartRoutine(Forever(ticks)));
    // Calling Forever only creates the routine. Its body has not run even to the first tick when
    // the start is refused.
    EXPECT_EQ(ticks, 0);

    host.SetEnabled(true);
    engine::testing::LogCapture logs;
    auto thrower = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    host.StartRoutine(thrower());
    Frames(2);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(scene.Routines().Count(), 0);
}

TEST_F(RoutineFixture, AConditionThatThrowsEndsOnlyItsOwnRoutine) {
    engine::testing::LogCapture logs;
    int ticks = 0;
    auto waiter = []() -> Routine { co_await Until([]() -> bool { throw std::runtime_error("bad condition"); }); };
    host.StartRoutine(waiter());
    host.StartRoutine(Forever(ticks));
    Frames(3);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "bad condition"));
    EXPECT_EQ(ticks, 4) << "the other routine runs on every frame";
    EXPECT_EQ(scene.Routines().Count(), 1);
    // The end-of-frame phase was left as it should be: a wait for the end of the
    // frame asked for from Update still means this frame's end.
    int ends = 0;
    // The lambda is a temporary that is gone after this statement, while its routine is still
    // waiting. The counter is passed as a parameter, which the routine keeps for itself, instead
    // of being captured.
    host.StartRoutine([](int& n) -> Routine {
        co_await EndOfFrame();
        ++n;
    }(ends));
    Frames(1);
    EXPECT_EQ(ends, 1);
}
