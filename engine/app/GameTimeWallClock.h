// GameTimeWallClock: the local wall clock made to start at a chosen time and run on with game time.
#pragma once

#include <optional>
#include <string_view>

#include "engine/platform/LocalClock.h"

namespace engine {

class Application;

// While it lives, LocalClock::Now() is a fake one that starts at `start` (or at the
// real now) and moves on by each frame's time at the end of the frame, as a test
// harness moves it. A script's `clock +S` moves it on top of that. Game time is what
// counts: in a window a long stall is counted as at most the application's longest step.
class GameTimeWallClock {
public:
    GameTimeWallClock(Application& app, std::optional<DateTime> start);
    ~GameTimeWallClock();
    GameTimeWallClock(const GameTimeWallClock&) = delete;
    GameTimeWallClock& operator=(const GameTimeWallClock&) = delete;

    // "2026-12-24T08:30:00"; none when the text is not exactly that shape or not a real moment.
    static std::optional<DateTime> Parse(std::string_view text);

private:
    Application& app_;
    int system_ = 0;
};

} // namespace engine
