// Tween lifetimes: killing, completing, owners, stale handles and changes made from callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::Ease;
using engine::LogLevel;
using engine::LoopType;
using engine::Tween;
using engine::TweenManager;

using TweenLifetime = TweenFixture;

// One tween is started per way of being found: by target, by target plus integer id, by string id,
// and one with neither. After each kind of kill, the returned count, the frozen values and the
// completions must all agree with the survivors column.
TEST_F(TweenLifetime, KillByTargetIdOrAllStopsExactlyThoseSilently) {
    int boardTag = 0;
    int menuTag = 0;
    struct Case {
        const char* name;
        std::function<int(TweenManager&)> kill;
        std::vector<bool> survivors; // board, menu, pulse, plain
    };
    const Case cases[] = {
        {"target", [&](TweenManager& m) { return m.Kill(&boardTag); }, {false, true, true, true}},
        {"int id", [](TweenManager& m) { return m.KillById(7); }, {true, false, true, true}},
        {"string id", [](TweenManager& m) { return m.KillById("pulse"); }, {true, true, false, true}},
        {"unknown id", [](TweenManager& m) { return m.KillById(8) + m.KillById("pulse2"); }, {true, true, true, true}},
        {"null target", [](TweenManager& m) { return m.Kill(nullptr); }, {true, true, true, true}},
        {"all", [](TweenManager& m) { return m.KillAll(); }, {false, false, false, false}},
        {"shortcut", [&](TweenManager&) { return Tween::KillTarget(&menuTag); }, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tweens hold references to these elements, so the vector gets its full size up front
        // and must not grow while they run.
        std::vector<float> values(4, 0.0f);
        int completions = 0;
        auto count = [&] { ++completions; };
        std::vector<Tween> started = {
            FloatTo(values[0], 1, 1.0f).SetTarget(&boardTag).OnComplete(count),
            FloatTo(values[1], 1, 1.0f).SetTarget(&menuTag).SetId(7).OnComplete(count),
            FloatTo(values[2], 1, 1.0f).SetId("pulse").OnComplete(count),
            FloatTo(values[3], 1, 1.0f).OnComplete(count),
        };
        // Moves all four part of the way, to 0.4375 with the default OutQuad curve. A killed tween
        // can then be told apart both from one that never ran and from one that jumped to its end.
        tweens.Update(0.25f);
        // The kill functions return how many tweens they stopped, so the unknown id and null
        // target cases must return 0 and \"all\" must return 4.
        int expectedKilled = 0;
        for (bool survives : c.survivors) expectedKilled += survives ? 0 : 1;
        EXPECT_EQ(c.kill(tweens), expectedKilled);
        EXPECT_EQ(tweens.IsTweening(&boardTag), c.survivors[0]);
        const std::vector<float> before = values;
        // Brings the total to 1.25 s, past the 1 s duration. Survivors finish at 1, killed ones
        // stay at 0.4375, and no tween is left over for the next case.
        tweens.Update(1.0f);
        for (size_t i = 0; i < started.size(); ++i) {
            EXPECT_FALSE(started[i].IsActive());
            EXPECT_EQ(values[i], c.survivors[i] ? 1.0f : before[i]) << "tween " << i;
        }
        int expectedCompletions = 4 - expectedKilled;
        EXPECT_EQ(completions, expectedCompletions);
    }
}

TEST_F(TweenLifetime, ATweenMayKillItselfFromItsOwnCallbacks) {
    float x = 0;
    int updates = 0;
    int completed = 0;
    // Declared ahead of the tween so that the callback can capture it by reference. The callback
    // first runs in Update, when the handle has already been assigned.
    Tween self;
    int afterKill = 0;
    self = FloatTo(x, 1.0f, 1.0f)
               .OnUpdate([&] {
                   if (++updates == 2) {
                       self.Kill();
                       ++afterKill; // the callback's own captures must still be there
                   }
               })
               .OnComplete([&] { ++completed; });
    // Ten frames are far more than the four the tween would need, so a kill that failed to hold
    // would show up as more updates and a completion.
    Frames(10, 0.25f);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(afterKill, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(self.IsActive());

    // From its completion the tween is already over: killing it does nothing, and
    // what it starts waits for the next frame.
    float y = 0;
    float z = 0;
    Tween first;
    Tween second;
    bool activeInsideCompletion = true;
    first = FloatTo(y, 1.0f, 0.5f).OnComplete([&] {
        activeInsideCompletion = first.IsActive();
        first.Kill();
        second = FloatTo(z, 2.0f, 0.5f).SetEase(Ease::Linear);
    });
    tweens.Update(0.5f);
    EXPECT_FALSE(activeInsideCompletion);
    EXPECT_EQ(y, 1.0f);
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(z, 0.0f) << "a tween started during Update must not advance in it";
    // Only now does the second tween move: 0.25 s of its 0.5 s, linear, is half the way from 0 to
    // 2.
    tweens.Update(0.25f);
    EXPECT_FLOAT_EQ(z, 1.0f);
}

TEST_F(TweenLifetime, KillAllFromACallbackStopsTheRestOfTheFrameAndKeepsLaterStarts) {
    std::vector<int> steps(3, 0);
    Tween restarted;
    float r = 0;
    tweens.Value(engine::Tween::Global, 0, 1, 1.0f, [&](float) { ++steps[0]; });
    // Started between the two stepping tweens, so in one frame the first has already stepped when
    // KillAll runs and the last has not. KillAll also covers this call itself; the tween started
    // right after it must survive.
    tweens.DelayedCall(engine::Tween::Global, 0.1f, [&] {
        tweens.KillAll();
        restarted = tweens.Value(engine::Tween::Global, 0, 1, 1.0f, [&](float v) { r = v; });
    });
    tweens.Value(engine::Tween::Global, 0, 1, 1.0f, [&](float) { ++steps[2]; }); // after the killer in this frame
    tweens.Update(0.25f);
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(steps[2], 0);
    EXPECT_EQ(tweens.ActiveCount(), 1);
    ASSERT_TRUE(restarted.IsActive());
    // The new tween did not advance in the frame that started it, but finishes here. The first
    // counter staying at 1 shows that the killed tween has not come back.
    tweens.Update(2.0f);
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(r, 1.0f);
}

TEST_F(TweenLifetime, KillAllFromASetterIsSafe) {
    int writes = 0;
    tweens
        .Value(engine::Tween::Global, 0, 1, 1.0f,
               [&](float) {
                   // The setter's own tween is killed while the setter is still running. The
                   // increment after it uses a capture, so the function must stay alive until it
                   // returns.
                   tweens.KillAll();
                   ++writes;
               })
        .OnComplete([] { FAIL() << "killed tweens never complete"; });
    tweens.Value(engine::Tween::Global, 0, 1, 1.0f, [&](float) { ++writes; });
    tweens.Update(0.25f);
    tweens.Update(1.0f);
    // The single write is the one made by the killing setter. The second tween gets no step in
    // that frame or in the next.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenLifetime, AnExpiredOwnerKillsItsTweensWithoutACallback) {
    auto screen = std::make_shared<int>(0);
    float x = 0;
    int callbacks = 0;
    // SetOwner only watches the owner's lifetime and does not extend it, which is why the reset
    // below is enough to end the tween.
    Tween move =
        FloatTo(x, 1.0f, 1.0f).SetOwner(screen).OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    Tween call = tweens.DelayedCall(screen, 0.5f, [&] { ++callbacks; });
    Tween unowned = tweens.DelayedCall(engine::Tween::Global, 0.5f, [&] { ++callbacks; });
    tweens.Update(0.25f);
    // The one callback so far is the update of the moving tween. Both delayed calls are due at 0.5
    // s.
    EXPECT_EQ(callbacks, 1);
    const float before = x;
    screen.reset();
    tweens.Update(1.0f);
    EXPECT_EQ(x, before);
    EXPECT_EQ(callbacks, 2) << "only the unowned delayed call runs";
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(call.IsActive());
    EXPECT_FALSE(unowned.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenLifetime, EveryTweenIsStartedWithAnOwnerOrAsGlobal) {
    // Given at the start: a lifetime that ends, one that lives on, the global
    // marker, and a lifetime never attached to anything (a forgotten owner).
    engine::testing::LogCapture logs;
    auto screen = std::make_shared<char>();
    auto app = std::make_shared<char>();
    std::vector<std::string> ran;
    tweens.DelayedCall(screen, 0.5f, [&] { ran.push_back("screen"); }).OnComplete([&] { ran.push_back("done"); });
    tweens.DelayedCall(app, 0.5f, [&] { ran.push_back("app"); });
    tweens.DelayedCall(Tween::Global, 0.5f, [&] { ran.push_back("global"); });
    tweens.DelayedCall(std::weak_ptr<void>{}, 0.5f, [&] { ran.push_back("empty"); });
    // Checked before any Update: the warning comes when the tween is started, not when its call
    // would be due. That call then does not run.
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "empty owner"));
    screen.reset();
    tweens.Update(1.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"app", "global"}));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// A completion normally follows the call in the same frame, so the owner has to be checked again
// between the two. The lambda captures screen by reference; a copy would keep the owner alive and
// defeat the test.
TEST_F(TweenLifetime, ACallThatEndsItsOwnOwnerRunsNoCompletion) {
    auto screen = std::make_shared<char>();
    int completions = 0, calls = 0;
    tweens
        .DelayedCall(screen, 0.1f,
                     [&] {
                         ++calls;
                         screen.reset();
                     })
        .OnComplete([&] { ++completions; });
    tweens.Update(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completions, 0);
}

// Complete leaves the value where the last play would end. Two yoyo plays finish back at the start
// value 1, while an endless tween has no last play and stops at the end of a forward one, 5.
TEST_F(TweenLifetime, CompleteJumpsToTheEndAndRunsTheCompletionAtOnce) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float endValue;
    };
    const Case cases[] = {
        {"single play", 1, LoopType::Restart, 5.0f},
        {"there and back", 2, LoopType::Yoyo, 1.0f},
        {"endless", -1, LoopType::Yoyo, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 1.0f;
        int completed = 0;
        Tween t = FloatTo(x, 5.0f, 1.0f).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
        // Called before any Update, so the start value has to be read here for the yoyo case to
        // return to it.
        t.Complete();
        EXPECT_EQ(x, c.endValue);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(t.IsActive());
        tweens.Update(1.0f);
        EXPECT_EQ(completed, 1);
    }
    int called = 0;
    // For a delayed call, completing means running the call now instead of after its 3 s.
    tweens.DelayedCall(engine::Tween::Global, 3.0f, [&] { ++called; }).Complete();
    EXPECT_EQ(called, 1);
}

TEST_F(TweenLifetime, StaleHandlesAreInert) {
    float x = 0;
    int completed = 0;
    Tween old = FloatTo(x, 1.0f, 0.5f);
    tweens.Update(0.5f);
    ASSERT_FALSE(old.IsActive());

    // The next tween may take over the old one's slot; the old handle must not reach it.
    float y = 0;
    Tween fresh = FloatTo(y, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // Each setting would leave a trace if it reached the fresh tween: the delay would hold y at 0,
    // the endless loops would prevent completion, and the callback would add 10 instead of 1.
    old.SetEase(Ease::InExpo).SetLoops(-1, LoopType::Yoyo).SetDelay(5.0f).OnComplete([&] { completed += 10; });
    old.Kill();
    old.Complete();
    EXPECT_TRUE(fresh.IsActive());
    tweens.Update(0.5f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    tweens.Update(0.5f);
    EXPECT_EQ(completed, 1);

    // A handle that was never given a tween must accept the same calls as a stale one, chaining
    // included.
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.SetEase(Ease::OutBack).Kill();
    none.Complete();
}

// The inner manager replaces the fixture's as the current one and is destroyed at the end of the
// block. Its destruction must clear the current pointer, and the handle must notice that its
// manager is gone before touching it.
TEST_F(TweenLifetime, HandlesOutliveTheirManager) {
    Tween kept;
    {
        TweenManager scene;
        TweenManager::SetCurrent(&scene);
        kept = Tween::DelayedCall(engine::Tween::Global, 1.0f, [] {});
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_EQ(TweenManager::Current(), nullptr);
    EXPECT_FALSE(kept.IsActive());
    kept.Kill();
    kept.SetEase(Ease::Linear).Complete();
}

TEST_F(TweenLifetime, ShortcutsWithoutACurrentManagerLogAndDoNothing) {
    engine::testing::LogCapture log;
    TweenManager::SetCurrent(nullptr);
    int called = 0;
    // With no delay, the call would run on the next Update if it had been started anywhere. The
    // fixture's own manager still exists but is not current, so updating it below must not run the
    // call.
    Tween t = Tween::DelayedCall(engine::Tween::Global, 0.0f, [&] { ++called; });
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tween::KillAll(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no current TweenManager"));
    tweens.Update(1.0f);
    EXPECT_EQ(called, 0);
}

TEST_F(TweenLifetime, ShortcutsStartOnTheCurrentManager) {
    float x = 0;
    Tween t = Tween::Value(engine::Tween::Global, 0.0f, 3.0f, 0.5f, [&](float v) { x = v; }).SetId(4);
    EXPECT_TRUE(t.IsActive());
    // The current manager is the fixture's, set in SetUp, so a tween started through the static
    // shortcut is counted there and can be killed by its id.
    EXPECT_EQ(tweens.ActiveCount(), 1);
    EXPECT_EQ(Tween::KillById(4), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// What a finished tween's functions hold is let go after the frame; a destructor in
// there that starts or kills tweens must find the pool in order.
TEST_F(TweenLifetime, DestructorsOfCapturedStateMayUseTheManager) {
    float x = 0;
    int completed = 0;
    Tween other = tweens.DelayedCall(engine::Tween::Global, 5.0f, [] {});
    {
        // The deleter stands in for a destructor that uses the manager: it kills one tween and
        // starts another. It runs when the last copy of the pointer goes.
        std::shared_ptr<int> guard(new int(0), [&](int* p) {
            delete p;
            other.Kill();
            FloatTo(x, 1.0f, 0.5f).OnComplete([&] { ++completed; });
        });
        // The lambda takes a copy of guard, and the local one ends with this block. The copy
        // stored in the tween is then the last, so the deleter runs when the manager lets go of
        // the finished tween's function.
        tweens.DelayedCall(engine::Tween::Global, 0.1f, [guard] {});
    }
    tweens.Update(0.1f);
    EXPECT_FALSE(other.IsActive());
    // The one active tween is the one the deleter started; the finished call and the killed one no
    // longer count.
    EXPECT_EQ(tweens.ActiveCount(), 1);
    tweens.Update(0.5f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenLifetime, UpdateFromInsideACallbackIsRefused) {
    engine::testing::LogCapture log;
    int calls = 0;
    tweens.DelayedCall(engine::Tween::Global, 0.0f, [&] {
        ++calls;
        tweens.Update(1.0f);
    });
    tweens.DelayedCall(engine::Tween::Global, 0.0f, [&] { ++calls; });
    tweens.Update(0.0f);
    // Each call has run once, both from the outer Update. The nested one is logged and returns
    // without advancing anything.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Update called from inside a tween callback"));
}

TEST_F(TweenLifetime, AThrowingCallbackLeavesTheManagerWorking) {
    tweens.DelayedCall(engine::Tween::Global, 0.0f, [] { throw std::runtime_error("bad callback"); });
    // The exception passes through Update to the caller. If the manager were left believing it was
    // still inside that Update, the one below would be refused and x would stay at 0.
    EXPECT_THROW(tweens.Update(0.0f), std::runtime_error);
    float x = 0;
    FloatTo(x, 1.0f, 0.5f);
    tweens.Update(0.5f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}
