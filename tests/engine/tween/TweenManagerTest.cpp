// Tween values over time: end values, timing, delays, loops, paths, angles and the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::AnglePath;
using engine::Color;
using engine::Ease;
using engine::LogLevel;
using engine::LoopType;
using engine::Tween;
using engine::TweenManager;
using engine::Vec2;
using engine::Vec3;

using TweenTiming = TweenFixture;

// Frame steps that do not divide the duration, and curves that overshoot, must still
// leave the value exactly on its target.
TEST_F(TweenTiming, EveryEaseLandsExactlyOnTheEndValue) {
    for (Ease ease : engine::kAllEases) {
        SCOPED_TRACE(std::string(engine::ToString(ease)));
        float x = 0.1f;
        FloatTo(x, 0.7f, 0.3f).SetEase(ease);
        // About 0.417 s in all, enough to pass the 0.3 s duration whichever way the steps add up.
        Frames(25, 1.0f / 60.0f);
        // Compared without tolerance on purpose: computing start + (end - start) in floats can
        // miss the end by a rounding error, so the last step has to deliver the target itself.
        EXPECT_EQ(x, 0.7f);
        EXPECT_EQ(tweens.ActiveCount(), 0);
    }
}

// Start and end values are picked with fractions that floats cannot hold exactly, so a final step
// that interpolates instead of writing the end would be likely to show in some component.
TEST_F(TweenTiming, EveryValueTypeLandsExactly) {
    Vec2 v2{0.1f, -3.3f};
    Vec3 v3{1.1f, 2.2f, 3.3f};
    Color c{0.9f, 0.1f, 0.3f, 0.7f};
    float f = 0;
    tweens.To(
        engine::Tween::Global, [&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{7.7f, 0.3f}, 0.35f);
    tweens.To(
        engine::Tween::Global, [&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{-0.1f, 0.7f, 9.9f}, 0.35f);
    tweens.To(
        engine::Tween::Global, [&] { return c; }, [&](Color v) { c = v; }, Color{0.3f, 0.6f, 0.9f, 0.1f}, 0.35f);
    tweens.Value(engine::Tween::Global, 0.3f, 0.9f, 0.35f, [&](float v) { f = v; }).SetEase(Ease::OutElastic);
    Frames(30, 1.0f / 60.0f);
    EXPECT_EQ(v2, (Vec2{7.7f, 0.3f}));
    EXPECT_EQ(v3, (Vec3{-0.1f, 0.7f, 9.9f}));
    EXPECT_EQ(c, (Color{0.3f, 0.6f, 0.9f, 0.1f}));
    EXPECT_EQ(f, 0.9f);
}

TEST_F(TweenTiming, DefaultEaseIsOutQuadAndValuesFollowIt) {
    float x = 0;
    FloatTo(x, 10.0f, 1.0f);
    // OutQuad at half time is 0.75, which gives 7.5 of 10; a linear tween would give 5.
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(x, 7.5f);

    // Applies to tweens started from here on. The new one is at a quarter of its way after a
    // quarter of its time.
    tweens.SetDefaultEase(Ease::Linear);
    float y = 0;
    FloatTo(y, 10.0f, 1.0f);
    tweens.Update(0.25f);
    EXPECT_FLOAT_EQ(y, 2.5f);
}

TEST_F(TweenTiming, CompletesOnTheFrameItsDurationIsReachedNeverInsideTheStart) {
    int completed = 0;
    float x = 0;
    FloatTo(x, 1.0f, 0.5f).OnComplete([&] { ++completed; });
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(x, 0.0f) << "starting a tween writes nothing";
    // One step short of the duration: 29 of the 30 steps of 1/60 s that make up 0.5 s. Rounding in
    // the summed time must not push completion to a later frame than the thirtieth.
    Frames(29, 1.0f / 60.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(x, 1.0f);
    tweens.Update(1.0f / 60.0f);
    EXPECT_EQ(completed, 1);
    Frames(5, 1.0f / 60.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTiming, ZeroDurationTweensAndDelayedCallsCompleteOnTheNextUpdate) {
    float x = 0;
    int completed = 0;
    int called = 0;
    FloatTo(x, 4.0f, 0.0f).OnComplete([&] { ++completed; });
    tweens.DelayedCall(engine::Tween::Global, 0.0f, [&] { ++called; });
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(completed + called, 0);
    // Even a step of no time completes what has no duration, but it takes an Update: neither the
    // value nor the callbacks are touched at the start.
    tweens.Update(0.0f);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(called, 1);
}

// Negative, NaN and infinite steps are each treated as 0. An infinite one taken at its word would
// finish the tween at once, which the active count rules out.
TEST_F(TweenTiming, BrokenFrameTimesCountAsNoTime) {
    float x = 0;
    FloatTo(x, 1.0f, 0.5f).SetEase(Ease::Linear);
    tweens.Update(-3.0f);
    tweens.Update(std::nanf(""));
    tweens.Update(INFINITY);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenTiming, DelayedCallRunsOnceItsTimeHasPassed) {
    int called = 0;
    tweens.DelayedCall(engine::Tween::Global, 0.1f, [&] { ++called; });
    tweens.Update(0.05f);
    EXPECT_EQ(called, 0);
    // Twice 0.05f is exactly 0.1f, so the call is due in this very frame and not one later.
    tweens.Update(0.05f);
    EXPECT_EQ(called, 1);
    Frames(3, 0.05f);
    EXPECT_EQ(called, 1);
}

TEST_F(TweenTiming, LoopingDelayedCallIsATimer) {
    std::vector<int> firedAtFrame;
    int frame = 0;
    tweens.DelayedCall(engine::Tween::Global, 0.125f, [&] { firedAtFrame.push_back(frame); })
        .SetLoops(3, LoopType::Restart);
    // The loop uses the captured variable itself as its counter, so the callback records the
    // current frame. At two frames of 0.0625 s per play, three loops fire in frames 2, 4 and 6,
    // and frames 7 and 8 stay silent.
    for (frame = 1; frame <= 8; ++frame) tweens.Update(0.0625f);
    EXPECT_EQ(firedAtFrame, (std::vector<int>{2, 4, 6}));

    int ticks = 0;
    tweens.DelayedCall(engine::Tween::Global, 0.5f, [&] { ++ticks; }).SetLoops(-1, LoopType::Restart);
    tweens.Update(0.5f);
    tweens.Update(1000.0f); // a stall: one tick, not two thousand
    EXPECT_EQ(ticks, 2);
}

TEST_F(TweenTiming, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    float x = 0;
    FloatTo(x, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    tweens.Update(0.25f);
    EXPECT_EQ(x, 0.0f);
    x = 6.0f;            // someone moves the value during the wait; the tween starts from there
    tweens.Update(0.5f); // 0.25 s of this step is left over for the tween
    // The start value is read when the delay ends, so the way is from 6 to 10. The 0.25 s left
    // over is a quarter of the duration: 6 + 4 * 0.25 = 7.
    EXPECT_FLOAT_EQ(x, 7.0f);
    tweens.Update(0.75f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// The pulse of the hint button: back and forth without end, under uneven frame times
// that never divide the duration; after a hundred seconds it must still be in phase.
TEST_F(TweenTiming, EndlessYoyoStaysInPhase) {
    const float duration = 0.7f;
    // The four steps average 0.021 s, so 5000 frames cover about 105 s, or 150 plays of 0.7 s. The
    // turn count below leaves some room under that.
    const float frameTimes[] = {1.0f / 60.0f, 0.013f, 1.0f / 30.0f, 0.021f};
    float opacity = 1.0f;
    tweens
        .Opacity(
            engine::Tween::Global, [&] { return opacity; }, [&](float v) { opacity = v; }, 0.3f, duration)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo);
    double time = 0;
    int turns = 0;
    float previous = opacity;
    bool falling = true;
    for (int frame = 1; frame <= 5000; ++frame) {
        const float dt = frameTimes[frame % 4];
        tweens.Update(dt);
        time += dt;
        // Works out the expected value independently of the tween. One round trip is 1.4 s and
        // phase runs from 0 to 2 over it; above 1 the way leads back. At 1.05 s phase is 1.5,
        // progress 0.5 and the opacity 0.65.
        const double phase = std::fmod(time, 2.0 * duration) / duration;
        const double progress = phase < 1.0 ? phase : 2.0 - phase;
        ASSERT_NEAR(opacity, 1.0 - 0.7 * progress, 1e-4) << "frame " << frame;
        // A turn is a step against the current direction. Equal values are left out, since they
        // would otherwise be taken for a fall and counted as a turn while the value rises.
        if ((opacity > previous) == falling && opacity != previous) {
            falling = !falling;
            ++turns;
        }
        previous = opacity;
    }
    EXPECT_GT(turns, 140);
    EXPECT_EQ(tweens.ActiveCount(), 1);
}

TEST_F(TweenTiming, FiniteLoopsEndWhereTheirLastPlayEnds) {
    struct Case {
        const char* name;
        int count;
        LoopType type;
        float endValue;
        int completeFrame; // frames of 0.25 s, plays of 0.5 s
    };
    const Case cases[] = {
        {"once", 1, LoopType::Restart, 8.0f, 2},
        {"restart three times", 3, LoopType::Restart, 8.0f, 6},
        {"yoyo there and back", 2, LoopType::Yoyo, 2.0f, 4},
        {"yoyo three plays", 3, LoopType::Yoyo, 8.0f, 6},
        {"zero counts as once", 0, LoopType::Yoyo, 8.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 2.0f;
        int completed = 0;
        FloatTo(x, 8.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.count, c.type).OnComplete([&] { ++completed; });
        // Stops one frame short, so the next Update pins down the exact frame of completion. Three
        // plays of 0.5 s take six frames of 0.25 s, so five run here.
        Frames(c.completeFrame - 1, 0.25f);
        EXPECT_EQ(completed, 0);
        tweens.Update(0.25f);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(x, c.endValue);
    }
}

TEST_F(TweenTiming, RestartCarriesLeftoverTimeIntoTheNextPlay) {
    float x = 0;
    FloatTo(x, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    tweens.Update(0.75f);
    EXPECT_FLOAT_EQ(x, 0.75f);
    // The total is 1.5 s: one whole play and 0.5 s of the next. Dropping the leftover at the
    // restart would give 0 here.
    tweens.Update(0.75f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // A long stall (the app was in the background) skips whole plays in one step.
    tweens.Update(1000.25f);
    EXPECT_FLOAT_EQ(x, 0.75f);
}

TEST_F(TweenTiming, YoyoBackwardPlayIsTheForwardPlayReversed) {
    float x = 0;
    FloatTo(x, 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    tweens.Update(0.25f);
    EXPECT_FLOAT_EQ(x, 0.0625f);
    // The backward play mirrors time, not the curve's output: 0.75 s back is progress 0.25, and
    // 0.25 squared is 0.0625. Easing the backward play afresh would give 1 - 0.5625 = 0.4375
    // instead.
    tweens.Update(1.5f); // 0.75 s into the backward play: the same place as 0.25 s forward
    EXPECT_FLOAT_EQ(x, 0.0625f);
}

TEST_F(TweenTiming, RelativeEndIsAnOffsetFromTheStartAndRestartsFromIt) {
    float angle = 30.0f;
    tweens
        .Angle(
            engine::Tween::Global, [&] { return angle; }, [&](float v) { angle = v; }, -90.0f, 5.0f)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
    tweens.Update(2.5f);
    // The offset of -90 puts the end at -60, and half of the 5 s turn gives 30 - 45 = -15.
    EXPECT_FLOAT_EQ(angle, -15.0f);
    tweens.Update(3.75f);
    EXPECT_FLOAT_EQ(angle, 7.5f); // 1.25 s into the second turn, which again starts at 30
}

TEST_F(TweenTiming, AnglesTakeTheRawOrTheShortWay) {
    struct Case {
        float from, to;
        AnglePath path;
        float middle, end;
    };
    // The short way turns by at most half a circle and does not wrap the result. From 350 to 10 is
    // +20, so the value ends at 370, and from -720 to 90 is 810 degrees, or 90 without the whole
    // turns, so it ends at -630.
    const Case cases[] = {
        {0, 270, AnglePath::Raw, 135, 270},          {0, 270, AnglePath::Shortest, -45, -90},
        {350, 10, AnglePath::Shortest, 360, 370},    {10, 350, AnglePath::Shortest, 0, -10},
        {-720, 90, AnglePath::Shortest, -675, -630},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        float a = c.from;
        tweens
            .Angle(
                engine::Tween::Global, [&] { return a; }, [&](float v) { a = v; }, c.to, 1.0f, c.path)
            .SetEase(Ease::Linear);
        tweens.Update(0.5f);
        EXPECT_NEAR(a, c.middle, 1e-3f);
        tweens.Update(0.5f);
        EXPECT_NEAR(a, c.end, 1e-3f);
    }
}

TEST_F(TweenTiming, OpacityStaysWithinZeroAndOneUnderOvershoot) {
    float a = 0.2f;
    float highest = 0;
    tweens
        .Opacity(
            engine::Tween::Global, [&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f)
        .SetEase(Ease::OutBack)
        .OnUpdate([&] { highest = std::max(highest, a); });
    Frames(20, 0.05f);
    EXPECT_EQ(highest, 1.0f);
    EXPECT_EQ(a, 1.0f);
}

TEST_F(TweenTiming, BezierPathPassesItsEndsAndMiddle) {
    const Vec3 p0{0, 0, 0}, c1{0, 4, 1}, c2{8, 4, 2}, p3{8, 0, 3};
    std::vector<Vec3> seen3;
    std::vector<Vec2> seen2;
    tweens
        .Path(
            engine::Tween::Global, [&](Vec3 p) { seen3.push_back(p); }, p0, c1, c2, p3, 1.0f)
        .SetEase(Ease::Linear);
    tweens
        .Path(
            engine::Tween::Global, [&](Vec2 p) { seen2.push_back(p); }, p0.XY(), c1.XY(), c2.XY(), p3.XY(), 1.0f)
        .SetEase(Ease::Linear);
    // Starting writes nothing, so a step of no time is used to get the first point of each path.
    // The three updates give exactly three points.
    tweens.Update(0.0f);
    tweens.Update(0.5f);
    tweens.Update(0.5f);
    ASSERT_EQ(seen3.size(), 3u);
    ASSERT_EQ(seen2.size(), 3u);
    EXPECT_EQ(seen3[0], p0);
    // At half way a cubic Bezier curve is (p0 + 3 c1 + 3 c2 + p3) / 8.
    EXPECT_FLOAT_EQ(seen3[1].x, 4.0f);
    // For y that is (0 + 3 * 4 + 3 * 4 + 0) / 8 = 3, and for z (0 + 3 + 6 + 3) / 8 = 1.5.
    EXPECT_FLOAT_EQ(seen3[1].y, 3.0f);
    EXPECT_FLOAT_EQ(seen3[1].z, 1.5f);
    EXPECT_EQ(seen3[2], p3);
    EXPECT_EQ(seen2[1], (Vec2{4.0f, 3.0f}));
    EXPECT_EQ(seen2[2], p3.XY());
}

TEST_F(TweenTiming, YoungerTweenHasTheLastWordEvenInAReusedSlot) {
    float x = 0;
    Tween first = tweens.Value(engine::Tween::Global, 0, 1, 1.0f, [&](float v) { x = v; });
    tweens.Value(engine::Tween::Global, 0, 2, 1.0f, [&](float v) { x = v; });
    first.Kill(); // frees the oldest slot for the next tween
    tweens.Value(engine::Tween::Global, 0, 4, 1.0f, [&](float v) { x = v; }).SetEase(Ease::Linear);
    tweens.Update(0.5f);
    // The last tween started must also write last, though it may sit in the oldest slot. Going by
    // slot order, the second tween would overwrite it with 2 * 0.75 = 1.5.
    EXPECT_FLOAT_EQ(x, 2.0f);
}

TEST_F(TweenTiming, PoolGrowsPastItsCapacityWithOneWarning) {
    engine::testing::LogCapture log;
    tweens.Init(4);
    EXPECT_EQ(tweens.Capacity(), 4);
    std::vector<float> values(300, 0.0f);
    // The second round starts as many tweens again with other end values. It must reuse the grown
    // pool correctly and add no second warning.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < values.size(); ++i) FloatTo(values[i], static_cast<float>(i + round), 0.1f);
        EXPECT_EQ(tweens.ActiveCount(), 300);
        Frames(2, 0.05f);
        for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], static_cast<float>(i + round));
    }
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "more than 4 tweens at once"));
}

TEST_F(TweenTiming, SettingsRefuseNonsense) {
    engine::testing::LogCapture log;
    EXPECT_EQ(tweens.Capacity(), TweenManager::kDefaultCapacity);
    tweens.SetMaxEventTypes(50);
    EXPECT_EQ(tweens.MaxEventTypes(), 50);
    // A refused setting leaves the earlier one in force: the limit stays at the 50 set above and
    // the capacity at its default.
    tweens.SetMaxEventTypes(0);
    tweens.Init(-1);
    EXPECT_EQ(tweens.MaxEventTypes(), 50);
    EXPECT_EQ(tweens.Capacity(), TweenManager::kDefaultCapacity);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "event type limit 0 refused, keeping 50"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "tween capacity -1 refused, keeping 200"));
}
