// The runtime writes the preference store at the end of every frame that changed it: once, and never at rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/core/Component.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;
using engine::Runtime;

// Runs what the test hands it inside the next frame's Update, as game code runs.
class InFrame : public engine::Component {
public:
    std::vector<std::function<void()>> next;

protected:
    void Update() override {
        auto work = std::move(next);
        next.clear();
        for (auto& step : work) step();
    }
};

class FrameSave : public ::testing::Test {
protected:
    FrameSave() {
        auto c = std::make_unique<engine::FixedStepClock>();
        clock = c.get();
        runtime = std::make_unique<engine::Runtime>(std::move(c), std::make_unique<PreferenceStore>(file));
        inFrame = &runtime->GetScene().CreateNode("work").AddComponent<InFrame>();
        Frame(); // the component starts
    }
    void Frame() {
        clock->Advance(Step);
        runtime->App().RunFrame(static_cast<float>(Step));
    }
    void Frames(double seconds) {
        for (double t = 0; t < seconds; t += Step) Frame();
    }
    PreferenceStore& Prefs() { return runtime->Prefs(); }
    // What a start of the game would read now.
    int OnDisk(const char* key) { return PreferenceStore(file).GetInt(key, -1); }

    static constexpr double Step = 1.0 / 60;
    engine::testing::TempDir dir;
    fs::path file = dir / "prefs.json";
    engine::FixedStepClock* clock = nullptr;
    std::unique_ptr<engine::Runtime> runtime;
    InFrame* inFrame = nullptr;
};

} // namespace

TEST_F(FrameSave, AValueChangedInAFrameIsOnDiskWhenThatFrameEnds) {
    inFrame->next.push_back([this] { Prefs().SetInt("coins", 120); });
    Frame();
    EXPECT_EQ(OnDisk("coins"), 120);
    EXPECT_FALSE(Prefs().HasUnsavedChanges());

    // Deleting is a change like any other.
    inFrame->next.push_back([this] { Prefs().DeleteKey("coins"); });
    Frame();
    EXPECT_EQ(OnDisk("coins"), -1);
}

TEST_F(FrameSave, ABurstOfSavesInOneFrameWritesOnceAtItsEnd) {
    const int before = Prefs().Writes();
    bool onDiskMidFrame = true;
    inFrame->next.push_back([&] {
        // A hint: the coins, the counter, the board, each saved at once as the code asks.
        Prefs().SetInt("coins", 90);
        EXPECT_TRUE(Prefs().Save());
        Prefs().SetInt("hints_use_1-5", 1);
        EXPECT_TRUE(Prefs().Save());
        Prefs().SetString("level_progress_L5", "[]");
        Prefs().SetFloat("level_time_L5", 12.5f);
        EXPECT_TRUE(Prefs().Save());
        onDiskMidFrame = fs::exists(file);
    });
    Frame();
    EXPECT_FALSE(onDiskMidFrame) << "a save inside a frame waits for the frame's end";
    EXPECT_EQ(Prefs().Writes() - before, 1);
    EXPECT_EQ(OnDisk("coins"), 90);
    EXPECT_EQ(OnDisk("hints_use_1-5"), 1);
}

TEST_F(FrameSave, FramesThatChangeNothingWriteNothing) {
    inFrame->next.push_back([this] { Prefs().SetInt("coins", 7); });
    Frame();
    const int before = Prefs().Writes();
    // A value set again to what it holds, every frame for two seconds, is no change.
    for (int i = 0; i < 120; ++i) {
        inFrame->next.push_back([this] { Prefs().SetInt("coins", 7); });
        Frame();
    }
    EXPECT_EQ(Prefs().Writes(), before);
}

TEST_F(FrameSave, AtRestTheLoopWakesOnlyToTryAFailedWriteAgain) {
    fs::create_directory(dir / "prefs.json.tmp");
    engine::testing::LogCapture log;
    inFrame->next.push_back([this] { Prefs().SetInt("coins", 5); });
    Frame();
    ASSERT_EQ(log.Count(LogLevel::Error), 1);

    std::vector<double> sleeps;
    engine::Application& app = runtime->App();
    app.SetIdleWait([&](double seconds) {
        sleeps.push_back(seconds);
        if (sleeps.size() == 1) fs::remove(dir / "prefs.json.tmp");
        if (sleeps.size() == 2) app.Quit();
        clock->Advance(seconds < 0 ? 1000 : seconds);
    });
    app.Run();
    ASSERT_EQ(sleeps.size(), 2u);
    EXPECT_GT(sleeps[0], 0.9) << "the pause after a failed write";
    EXPECT_LE(sleeps[0], Runtime::FirstSaveRetrySeconds);
    EXPECT_LT(sleeps[1], 0) << "written: nothing is due, the loop sleeps until something comes";
    EXPECT_EQ(OnDisk("coins"), 5);
}

TEST_F(FrameSave, AFailedWriteIsSaidOnceThenTriedAgainAfterAPause) {
    // A folder under the temporary file's name: the write cannot replace it.
    fs::create_directory(dir / "prefs.json.tmp");
    engine::testing::LogCapture log;
    auto change = [this](int value) {
        inFrame->next.push_back([this, value] { Prefs().SetInt("coins", value); });
        Frame();
    };
    change(1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    for (int i = 2; i < 50; ++i) change(i); // most of the first second
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "not once a frame";
    Frames(0.3);
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << "tried again after a second";
    fs::remove(dir / "prefs.json.tmp");
    Frames(2.1); // the next pause is two seconds
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(OnDisk("coins"), 49);
    // After a good write, the next change is written in its own frame again.
    change(50);
    EXPECT_EQ(OnDisk("coins"), 50);
}

TEST_F(FrameSave, OutsideFramesASaveWritesAtOnceAndQuitWritesWhatIsLeft) {
    Prefs().SetInt("coins", 3);
    EXPECT_TRUE(Prefs().Save());
    EXPECT_EQ(OnDisk("coins"), 3);
    Prefs().SetInt("coins", 4);
    runtime->App().Shutdown();
    EXPECT_EQ(OnDisk("coins"), 4);
}
