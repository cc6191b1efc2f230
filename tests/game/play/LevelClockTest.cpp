// The level's clocks: standing while the game is put aside or paused, and bounded however long a timer is asked for.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/testing/LogCapture.h"
#include "engine/ui/Text.h"
#include "game/topbar/TopPanelFacade.h"
#include "tests/game/play/PlayTestScene.h"

namespace playtest {
namespace {

class LevelClock : public PlayTest {
protected:
    std::string Shown() { return view->topPanel->TimerText()->text; }
    std::string CountdownKey() { return "level_time_fake_" + Level("2-3").fileName; }
    // One frame carrying `seconds`: what the desktop loop runs after it slept, and a
    // phone after its time in the background.
    void LongFrame(float seconds) { app.App().RunFrame(seconds); }
};

TEST_F(LevelClock, ItStandsWhileTheGameIsPutAsideAndTheFirstFrameBackIsNoPlayingTime) {
    Timed("2-3", 20);
    Start("2-3");
    app.Advance(2);
    const float left = view->gameCountdown;
    const float played = view->realGameTimer;
    const std::string shown = Shown();
    ASSERT_GT(left, 15);

    // Minimised for 30 s: frames may run all the while (a desktop) or none (a phone).
    app.Pause(true);
    EXPECT_FLOAT_EQ(app.Prefs().GetFloat(CountdownKey()), left) << "the countdown saved is the one shown";
    app.Advance(30);
    app.Pause(false);
    LongFrame(30);
    EXPECT_FLOAT_EQ(view->gameCountdown, left);
    EXPECT_FLOAT_EQ(view->realGameTimer, played);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(panels.timeOuts, 0);

    // Put aside and back before a frame ran: that frame's time was not played either.
    app.Pause(true);
    app.Pause(false);
    LongFrame(30);
    EXPECT_FLOAT_EQ(view->gameCountdown, left);
    EXPECT_EQ(panels.timeOuts, 0);

    app.Advance(1);
    EXPECT_NEAR(view->gameCountdown, left - 1, 0.05) << "and it runs on once back";
    EXPECT_NEAR(view->realGameTimer, played + 1, 0.05);
}

TEST_F(LevelClock, ItStandsWhileThePausePanelIsOpenAndTheFrameThatClosesItIsNoPlayingTime) {
    Timed("2-3", 20);
    Start("2-3");
    view->GamePause(false);
    const float left = view->gameCountdown;
    app.Advance(30);
    EXPECT_FLOAT_EQ(view->gameCountdown, left);
    view->Back(); // the panel's continue, as the back key gives it
    ASSERT_FALSE(panels.pauseOpen);
    // The desktop loop sleeps while nothing moves: the frame of the tap covers the pause.
    LongFrame(30);
    EXPECT_FLOAT_EQ(view->gameCountdown, left);
    EXPECT_EQ(panels.timeOuts, 0);
    app.Advance(1);
    EXPECT_NEAR(view->gameCountdown, left - 1, 0.05);
}

TEST_F(LevelClock, AHugeTimerFromTheConfigurationOrASavedCountdownIsBoundedAndStillRuns) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::int32_t levelTime;
        std::optional<float> saved; // the stored countdown a resumed start reads
        const char* shown;
        bool timeOut;
        const char* warning;
    };
    const Case cases[] = {
        {"LevelTime 2147483647", std::numeric_limits<std::int32_t>::max(), std::nullopt, "99:59", false,
         "LevelTime of 2-3 is 2147483647 s"},
        {"LevelTime just within", 5999, std::nullopt, "99:59", false, nullptr},
        {"a saved countdown of +inf", 90, inf, "99:59", false, "Saved countdown of"},
        {"a saved countdown of 1e30", 90, 1e30f, "99:59", false, "Saved countdown of"},
        {"a saved countdown that is not a number", 90, std::nanf(""), "00:00", true, "Saved countdown of"},
        {"a saved countdown of -inf", 90, -inf, "00:00", true, "Saved countdown of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::LogCapture logs;
        panels.timeOuts = 0;
        panels.timeOutOpen = false;
        progress->RemoveUncompletedGame(Level("2-3").fileName, "2-3");
        Timed("2-3", c.levelTime);
        if (c.saved) {
            Start("2-3");
            view->GamePause(false); // a timed level is saved at the pause
            ASSERT_TRUE(progress->HasUncompletedGameForTitle("2-3"));
            app.Prefs().SetFloat(CountdownKey(), *c.saved);
        }
        view->StartGame(Level("2-3"));
        EXPECT_TRUE(std::isfinite(view->gameCountdown));
        EXPECT_LE(view->gameCountdown, 5999);
        app.Frame();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(panels.timeOuts, c.timeOut ? 1 : 0);
        if (c.warning) {
            EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, c.warning));
        }
        if (!c.timeOut) {
            app.Advance(0.5);
            EXPECT_EQ(Shown(), "99:58") << "a clock that runs, and so runs out";
        }
    }

    // Extra time of 2147483647 s bought at the time-out is bounded the same way.
    server_config::ServerConfigDO config = ServerConfig::inst()->Config();
    config.Common.ContinueTime = std::numeric_limits<std::int32_t>::max();
    ServerConfig::inst()->SetConfig(config);
    view->gameCountdown = 0;
    view->AddLevelTime();
    EXPECT_FLOAT_EQ(view->gameCountdown, 5999);
    view->UpdateGameTimer();
    EXPECT_EQ(Shown(), "99:59");
}

TEST_F(LevelClock, ASavedPlayingTimeOutOfBoundsReadsAsNothing) {
    Timed("2-3", 90);
    Start("2-3");
    view->GamePause(false);
    const std::string key = "level_time_" + Level("2-3").fileName;
    for (float stored : {std::numeric_limits<float>::infinity(), std::nanf(""), -3.f}) {
        app.Prefs().SetFloat(key, stored);
        EXPECT_EQ(progress->LoadUncompletedGameRealTime(Level("2-3").fileName), 0) << stored;
    }
    app.Prefs().SetFloat(key, 42.5f);
    EXPECT_FLOAT_EQ(progress->LoadUncompletedGameRealTime(Level("2-3").fileName), 42.5f);
}

} // namespace
} // namespace playtest
