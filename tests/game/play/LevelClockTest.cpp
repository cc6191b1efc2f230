// The level's clocks: standing while the game is put aside or paused.
#include <string>

#include "engine/core/Application.h"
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
    view->Back();  // the panel's continue, as the back key gives it
    ASSERT_FALSE(panels.pauseOpen);
    // The desktop loop sleeps while nothing moves: the frame of the tap covers the pause.
    LongFrame(30);
    EXPECT_FLOAT_EQ(view->gameCountdown, left);
    EXPECT_EQ(panels.timeOuts, 0);
    app.Advance(1);
    EXPECT_NEAR(view->gameCountdown, left - 1, 0.05);
}

} // namespace
} // namespace playtest
