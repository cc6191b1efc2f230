// HeadlessApp: the harness keeps its promises (fixed steps, moving wall clock, preferences across a restart).
#include <gtest/gtest.h>

#include "engine/audio/SoundPlayer.h"
#include "engine/testing/HeadlessApp.h"

using engine::DateTime;
using engine::testing::HeadlessApp;

namespace {
// Checks the headless harness through what a component and the test can observe: updates per
// simulated second, the quit call on a restart, stored preferences and recorded sounds. Counter
// reports from inside the scene, and its quit flag lives in the test because the component itself
// does not survive Restart.
struct Counter : engine::Component {
    int updates = 0;
    // Optional: stays null where the quit is of no interest.
    bool* quit = nullptr;
    void Update() override { ++updates; }
    void OnApplicationQuit() override {
        if (quit) *quit = true;
    }
};
} // namespace

TEST(HeadlessApp, FramesAreFixedStepsAndTheWallClockFollowsThem) {
    HeadlessApp app({.framesPerSecond = 50, .localTime = DateTime(2026, 12, 31, 23, 59, 59)});
    Counter& counter = app.Add<Counter>("counter");
    // One second at 50 frames is 50 steps of 0.02 s, and carries the clock from 23:59:59 into the
    // new year.
    app.Advance(1.0);
    EXPECT_EQ(counter.updates, 50);
    EXPECT_NEAR(app.GetScene().Time().time, 1.0, 1e-6);
    EXPECT_EQ(app.LocalTime().Year(), 2027);
    EXPECT_EQ(app.LocalTime().Second(), 0);

    int seen = 0;
    // True on the fifth call alone, so asking again after success would see 6 and fail.
    EXPECT_TRUE(app.RunUntil([&] { return ++seen == 5; }, 1.0));
    EXPECT_FALSE(app.RunUntil([] { return false; }, 0.5));
}

TEST(HeadlessApp, RestartQuitsSavesAndStartsAnEmptySceneOnTheSameFile) {
    HeadlessApp app;
    bool quit = false;
    app.Add<Counter>("counter").quit = &quit;
    app.Prefs().SetInt("coins", 42);
    app.Frame();
    app.Restart();
    EXPECT_TRUE(quit) << "the old scene heard the quit before it went";
    EXPECT_EQ(app.GetScene().Root().ChildCount(), 0);
    EXPECT_EQ(app.Prefs().GetInt("coins"), 42);
    EXPECT_TRUE(std::filesystem::exists(app.PrefsFile()));
}

TEST(HeadlessApp, SoundsGoToTheRecordingBackend) {
    HeadlessApp app;
    // Built after the app and given no reference to it, yet its sounds reach the app's backend.
    engine::SoundPlayer sounds;
    sounds.Play("ButtonClick");
    EXPECT_EQ(app.Audio().OneShots(), std::vector<std::string>{"ButtonClick"});
}
