// GameTimeWallClock: the local time set from the command line and carried on by the frames.
#include "engine/app/GameTimeWallClock.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Scene.h"

using engine::DateTime;
using engine::GameTimeWallClock;
using engine::LocalClock;

// Steps an application by hand in fixed frames while a game-time clock stands in for the local
// clock, then checks which strings are accepted as a start time. The clock takes over LocalClock
// when it is built and gives it back when it is destroyed, so readings of the faked time have to
// stay inside the inner block.
TEST(GameTimeWallClock, StartsWhereToldAndRunsOnWithEachFrame) {
    engine::Scene scene;
    engine::FixedStepClock frames;
    engine::Application app(scene, frames);
    {
        GameTimeWallClock clock(app, DateTime(2026, 12, 31, 23, 59, 59));
        EXPECT_EQ(LocalClock::Now(), DateTime(2026, 12, 31, 23, 59, 59));
        // 120 frames of 1/60 s add up to 2 s, which carries 23:59:59 past midnight to 00:00:01 on
        // 1 January 2027.
        for (int i = 0; i < 120; ++i) app.RunFrame(1.0f / 60);
        EXPECT_NEAR(LocalClock::Now().TotalSecondsSince(DateTime(2026, 12, 31, 23, 59, 59)), 2.0, 1e-3);
        EXPECT_EQ(LocalClock::Now().Year(), 2027);
    }
    EXPECT_FALSE(LocalClock::IsFake()) << "the real clock is back once the run is over";
}

TEST(GameTimeWallClock, ParsesExactlyOneShape) {
    EXPECT_EQ(GameTimeWallClock::Parse("2028-02-29T00:00:00"), DateTime(2028, 2, 29));
    // The earliest accepted time equals a default DateTime, so a caller can tell it from a refusal
    // only by testing the optional.
    EXPECT_EQ(GameTimeWallClock::Parse("0001-01-01T00:00:00"), DateTime());
    // Each string misses the shape or the calendar in its own way: 2027 has no 29 February, a
    // minute stops at 59, and a zone suffix is refused.
    for (const char* bad : {"", "2026-12-24", "2026-12-24T08:30", "2026-12-24T08:30:00Z", "2026-12-24 08:30:00",
                            "2026-13-01T00:00:00", "2027-02-29T00:00:00", "2026-12-24T23:60:00", "0000-01-01T00:00:00",
                            "2026-1a-24T08:30:00", "-026-12-24T08:30:00"}) {
        EXPECT_FALSE(GameTimeWallClock::Parse(bad)) << bad;
    }
}
