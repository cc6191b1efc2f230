// Event: owners that end subscriptions, and raising that stays consistent when a listener throws or unsubscribes.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/core/Scene.h"

using namespace engine;

TEST(EventTest, OwnedListenerEndsWithItsOwner) {
    Event<int> event;
    std::vector<int> seen;
    // Only the lifetime of the owner matters, not the char in it. The event must not keep it
    // alive, or the reset below would end nothing.
    auto owner = std::make_shared<char>();
    event.Subscribe(owner, [&](int v) { seen.push_back(v); });
    event.Subscribe([&](int v) { seen.push_back(100 + v); });
    event.Invoke(1);
    owner.reset();
    // The ended listener is left out of the count at once, before another Invoke has had a chance
    // to notice it.
    EXPECT_EQ(event.Count(), 1);
    event.Invoke(2);
    // Invoke(1) reaches both listeners and gives 1 and 101; Invoke(2) reaches only the one without
    // an owner and gives 102.
    EXPECT_EQ(seen, (std::vector<int>{1, 101, 102}));
    // An owner that is already gone subscribes nothing.
    EXPECT_EQ(event.Subscribe(std::weak_ptr<void>{}, [&](int) { seen.push_back(-1); }), 0);
    event.Invoke(3);
    EXPECT_EQ(seen.back(), 103);
}

TEST(EventTest, ListenerBoundToANodeEndsWhenTheNodeIsDestroyed) {
    Scene scene;
    Event<> event;
    Node& screen = scene.CreateNode("screen");
    int calls = 0;
    event.Subscribe(screen.Lifetime(), [&] { ++calls; });
    event.Invoke();
    // The immediate form ends the node's lifetime before the next Invoke, with no destroy queue to
    // flush.
    scene.DestroyImmediate(screen);
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.Count(), 0);
}

TEST(EventTest, OwnerDestroyedByAnEarlierListenerOfTheSameInvokeIsNotCalled) {
    Event<> event;
    auto owner = std::make_shared<char>();
    int later = 0;
    // The owner dies in the middle of the round, so whether it is alive has to be looked at just
    // before each call and not once at the start.
    event.Subscribe([&] { owner.reset(); });
    event.Subscribe(owner, [&] { ++later; });
    event.Invoke();
    EXPECT_EQ(later, 0);
}

TEST(EventTest, ThrowingListenerLeavesTheEventUsable) {
    Event<> event;
    std::vector<std::string> seen;
    bool throwNow = true;
    // Captured by reference, because the id is only known after the listener that uses it has been
    // subscribed.
    int removeMe = 0;
    event.Subscribe([&] { seen.push_back("a"); });
    event.Subscribe([&] {
        // Unsubscribes another listener, then throws: the removal must still be
        // compacted away once the exception has left Invoke.
        event.Unsubscribe(removeMe);
        if (throwNow) throw std::runtime_error("listener failed");
    });
    removeMe = event.Subscribe([&] { seen.push_back("removed"); });
    event.Subscribe([&] { seen.push_back("c"); });

    EXPECT_THROW(event.Invoke(), std::runtime_error);
    // The exception ends the round at the second listener, so "c" is not reached.
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    EXPECT_EQ(event.Count(), 3);

    // Not stuck "inside Invoke": a removal outside Invoke takes effect at once,
    // and the next Invoke runs every listener left.
    throwNow = false;
    seen.clear();
    // The second listener now asks to remove an id that is already gone, which must change
    // nothing.
    event.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
}

TEST(EventTest, ThrowFromANestedInvokeUnwindsBothLevels) {
    Event<int> event;
    std::vector<int> seen;
    // Depth 0 records itself and raises the event again; depth 1 records itself and throws. The
    // exception therefore leaves the inner Invoke first and then the outer one.
    event.Subscribe([&](int depth) {
        seen.push_back(depth);
        if (depth == 0) event.Invoke(1);
        else throw std::runtime_error("inner");
    });
    EXPECT_THROW(event.Invoke(0), std::runtime_error);
    // Adding and removing a listener shows that the event has left both levels: the count is back
    // at the single original listener.
    const int id = event.Subscribe([&](int) {});
    event.Unsubscribe(id);
    EXPECT_EQ(event.Count(), 1);
    seen.clear();
    EXPECT_THROW(event.Invoke(0), std::runtime_error);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(EventTest, UnsubscribingDuringInvoke) {
    struct Case {
        const char* name;
        int who; // 0: the running listener removes itself, 1: removes the next one, 2: clears all
        std::vector<std::string> first, second;
    };
    const std::vector<Case> cases = {
        {"self", 0, {"a", "b", "c"}, {"b", "c"}},
        {"next", 1, {"a", "c"}, {"a", "c"}},
        {"clear", 2, {"a"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> event;
        std::vector<std::string> seen;
        int a = 0, b = 0;
        a = event.Subscribe([&] {
            seen.push_back("a");
            if (c.who == 0) event.Unsubscribe(a);
            if (c.who == 1) event.Unsubscribe(b);
            if (c.who == 2) event.Clear();
        });
        b = event.Subscribe([&] { seen.push_back("b"); });
        event.Subscribe([&] { seen.push_back("c"); });
        event.Invoke();
        EXPECT_EQ(seen, c.first);
        seen.clear();
        event.Invoke();
        EXPECT_EQ(seen, c.second);
    }
}

TEST(EventTest, ListenerAddedDuringInvokeRunsFromTheNextInvoke) {
    Event<> event;
    int added = 0;
    // Limits the test to a single added listener, although the outer one runs twice.
    bool once = false;
    event.Subscribe([&] {
        if (once) return;
        once = true;
        event.Subscribe([&] { ++added; });
    });
    event.Invoke();
    EXPECT_EQ(added, 0);
    event.Invoke();
    EXPECT_EQ(added, 1);
}
