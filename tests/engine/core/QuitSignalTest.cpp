// SIGTERM and SIGINT are a quit: the running frame stops at its next phase, then the quit path runs and the store is written.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/Runtime.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

namespace {

using engine::Application;
using engine::FramePhase;
using engine::PreferenceStore;

struct Trace {
    int updates = 0;
    int lateUpdates = 0;
    int draws = 0;
    int quits = 0;
    bool workAfterTheSignal = false;
};

// A frame that takes long: the signal lands in the middle of its Update, which
// then goes on with its work, as a real long frame would.
class LongFrame : public engine::Component {
public:
    LongFrame(Trace& trace, int signal, int atUpdate) : trace_(trace), signal_(signal), atUpdate_(atUpdate) {}
    void Update() override {
        ++trace_.updates;
        PreferenceStore::Instance().SetInt("updates", trace_.updates);
        if (trace_.updates == atUpdate_) {
            std::raise(signal_);
            trace_.workAfterTheSignal = true;
        }
    }
    void LateUpdate() override { ++trace_.lateUpdates; }
    void OnApplicationQuit() override {
        ++trace_.quits;
        PreferenceStore::Instance().SetString("quit", "seen");
    }

private:
    Trace& trace_;
    int signal_;
    int atUpdate_;
};

class QuitSignal : public ::testing::TestWithParam<int> {
protected:
    QuitSignal() { Application::CatchQuitSignals(); }
    ~QuitSignal() override { Application::ReleaseQuitSignals(); }

    // The game's wiring: a real store on a file, written by the quit path.
    std::unique_ptr<engine::Runtime> MakeRuntime(Trace& trace, int atUpdate) {
        auto clock = std::make_unique<engine::FixedStepClock>();
        auto runtime =
            std::make_unique<engine::Runtime>(std::move(clock), std::make_unique<PreferenceStore>(dir_ / "prefs.json"));
        runtime->GetScene().CreateNode("long frame").AddComponent<LongFrame>(trace, GetParam(), atUpdate);
        runtime->App().AddSystem(FramePhase::Draw, [&trace](float) { ++trace.draws; });
        return runtime;
    }

    void ExpectQuitAfterThreeUpdates(const Trace& trace) {
        EXPECT_TRUE(trace.workAfterTheSignal) << "the handler only takes note; the frame's own work goes on";
        EXPECT_EQ(trace.updates, 3) << "no frame after the one the signal came in";
        EXPECT_EQ(trace.lateUpdates, 2) << "the rest of that frame is skipped";
        EXPECT_EQ(trace.draws, 2);
        EXPECT_EQ(trace.quits, 1);
        PreferenceStore written(dir_ / "prefs.json");
        EXPECT_EQ(written.GetInt("updates"), 3);
        EXPECT_EQ(written.GetString("quit"), "seen") << "OnApplicationQuit ran before the store was written";
    }

    engine::testing::TempDir dir_;
    engine::testing::LogCapture logs_;
};

std::string SignalName(const ::testing::TestParamInfo<int>& info) {
    return info.param == SIGTERM ? "SIGTERM" : "SIGINT";
}

} // namespace

// The window's loop.
TEST_P(QuitSignal, EndsRunWithinTheFrameAndWritesTheStore) {
    Trace trace;
    auto runtime = MakeRuntime(trace, 3);
    runtime->App().Run();
    ExpectQuitAfterThreeUpdates(trace);
    EXPECT_TRUE(logs_.Contains(engine::LogLevel::Info, " received: quitting"));
}

// The screenshot's loop: frames run by hand until the quit, then the quit path.
TEST_P(QuitSignal, EndsALoopOfSingleFramesAndWritesTheStore) {
    Trace trace;
    auto runtime = MakeRuntime(trace, 3);
    int frames = 0;
    for (; frames < 1000 && !runtime->App().QuitRequested(); ++frames) runtime->App().RunFrame(1.0f / 60);
    EXPECT_EQ(frames, 3);
    runtime->App().Shutdown();
    ExpectQuitAfterThreeUpdates(trace);
}

// A signal during the start-up, before the first frame: no frame runs at all.
TEST_P(QuitSignal, BeforeTheFirstFrameQuitsWithoutRunningOne) {
    Trace trace;
    auto runtime = MakeRuntime(trace, 0);
    std::raise(GetParam());
    runtime->App().Run();
    EXPECT_EQ(trace.updates, 0);
    EXPECT_EQ(trace.draws, 0);
    EXPECT_EQ(trace.quits, 1);
    EXPECT_EQ(PreferenceStore(dir_ / "prefs.json").GetString("quit"), "seen");
}

// A frame that never ends cannot see the first signal; the second one ends the
// process as the default action would.
TEST_P(QuitSignal, ASecondSignalBeforeTheFirstWasSeenEndsTheProcess) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::raise(GetParam());
        std::raise(GetParam());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << "status " << status;
}

INSTANTIATE_TEST_SUITE_P(Application, QuitSignal, ::testing::Values(SIGTERM, SIGINT), SignalName);
