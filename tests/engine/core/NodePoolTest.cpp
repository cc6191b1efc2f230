// NodePool: copies from the template, deactivated when put back, last in first out, dead copies skipped.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/NodePool.h"
#include "engine/core/Scene.h"

using engine::Node;
using engine::NodePool;

namespace {

// Drives a pool whose builder makes numbered items, each with a "Label" child, under a holder
// node. A copy goes round in three steps: Make hands it out active, Put deactivates it, moves it
// back under the holder and stacks it, and Take returns the newest waiting one, still inactive, or
// null when none waits. GoogleTest builds a new fixture for each test, so the names start again at
// Item0.
struct PoolFixture : ::testing::Test {
    engine::Scene scene;
    Node& holder = scene.CreateNode("Holder");
    int built = 0;
    // Members are built in declaration order, so holder must stay above the pool. The lambda reads
    // built through this at each Make, which is why the second copy is Item1.
    NodePool pool{holder, [this](Node& parent) -> Node& {
                      Node& item = parent.CreateChild("Item" + std::to_string(built++));
                      item.CreateChild("Label");
                      return item;
                  }};
};

TEST_F(PoolFixture, MakesCopiesUnderTheHolderFromTheTemplate) {
    Node& a = pool.Make();
    Node& b = pool.Make();
    EXPECT_EQ(a.Parent(), &holder);
    EXPECT_EQ(b.Name(), "Item1");
    EXPECT_NE(b.FindChild("Label"), nullptr);
    EXPECT_TRUE(a.ActiveSelf());
    EXPECT_EQ(pool.Made(), 2);
    EXPECT_EQ(pool.Available(), 0) << "a new copy is in use, not waiting";
}

TEST_F(PoolFixture, PutDeactivatesAndTakeIsLastInFirstOut) {
    Node& a = pool.Make();
    Node& b = pool.Make();
    EXPECT_TRUE(pool.Put(a));
    EXPECT_TRUE(pool.Put(b));
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_EQ(pool.Available(), 2);
    EXPECT_TRUE(pool.Holds(a));
    EXPECT_EQ(pool.Take(), &b);
    EXPECT_EQ(pool.Take(), &a);
    EXPECT_FALSE(a.ActiveSelf()) << "the caller places and activates it";
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(pool.Made(), 2);
}

TEST_F(PoolFixture, ACopyPutBackLeavesItsListSoTheNextFillingKeepsItsOrder) {
    Node& list = scene.CreateNode("List");
    Node& a = pool.Make();
    Node& b = pool.Make();
    a.SetParent(list);
    b.SetParent(list);
    pool.Put(a);
    pool.Put(b);
    EXPECT_EQ(a.Parent(), &holder);
    EXPECT_EQ(b.Parent(), &holder);
    // Put alone takes the copies out of the list; the test never detaches them itself.
    EXPECT_TRUE(list.Children().empty());
    // Refilled in the stack's order, the list holds the copies in the order they were added.
    Node* first = pool.Take();
    Node* second = pool.Take();
    first->SetParent(list);
    second->SetParent(list);
    ASSERT_EQ(list.Children().size(), 2u);
    EXPECT_EQ(list.Children()[0].get(), first);
    EXPECT_EQ(list.Children()[1].get(), second);
}

TEST_F(PoolFixture, PuttingACopyTwiceLeavesTheStackAsItWas) {
    Node& a = pool.Make();
    EXPECT_TRUE(pool.Put(a));
    EXPECT_FALSE(pool.Put(a));
    EXPECT_EQ(pool.Available(), 1);
    EXPECT_EQ(pool.Take(), &a);
    EXPECT_EQ(pool.Take(), nullptr);
}

TEST_F(PoolFixture, ACopyDestroyedWhileWaitingIsNeverHandedOut) {
    Node& a = pool.Make();
    Node& b = pool.Make();
    pool.Put(a);
    pool.Put(b);
    b.Destroy();
    // Destroy only queues b, so the flush is needed to have it gone here. b lies on top of the
    // stack, so Take has to pass over it to reach a.
    scene.FlushDestroyQueue();
    EXPECT_EQ(pool.Available(), 1);
    EXPECT_FALSE(pool.Holds(b));
    EXPECT_EQ(pool.Take(), &a);
    EXPECT_EQ(pool.Take(), nullptr);
}

} // namespace
