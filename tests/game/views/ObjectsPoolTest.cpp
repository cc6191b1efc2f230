// ObjectsPool: pools made at start, copies handed out and taken back, and every log line of a mistake.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/testing/HeadlessApp.h"
#include "game/views/AnimationCustomEnd.h"
#include "game/views/ObjectsPool.h"
#include "game/views/PoolObject.h"

namespace {

using engine::LogLevel;
using engine::Node;

// Each call returns a new template that makes one child under whatever parent the pool passes in.
// The child's name turns up in the double-return warning checked below, so changing it here breaks
// that test.
engine::NodePool::Template Item() {
    return [](Node& parent) -> Node& { return parent.CreateChild("LevelButton"); };
}

// The constructor body fills poolInfo before the first frame, because the pools are made from it
// at Start. Each entry is a name, a template, a starting size and whether the size is fixed:
// "fixed" holds two copies and stays at two, "growing" begins with one and may make more.
struct PoolScene : ::testing::Test {
    PoolScene() {
        pools.poolInfo = {{"fixed", Item(), 2, true}, {"growing", Item(), 1, false}};
        app.Frame(); // Start makes the pools
    }
    engine::testing::HeadlessApp app;
    // Declared after app because members are initialised in declaration order and this one is
    // created through app.
    ObjectsPool& pools = app.Add<ObjectsPool>("ObjectsPool");
};

TEST_F(PoolScene, CopiesAreMadeAtStartAndHandedOutPlacedAndActive) {
    ASSERT_NE(pools.FindPool("fixed"), nullptr);
    EXPECT_EQ(pools.FindPool("fixed")->Available(), 2);
    EXPECT_EQ(ObjectsPool::inst(), &pools);
    Node* copy = pools.GetObjectFromPool("fixed", {120, -40}, 30);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_NEAR(copy->WorldPosition().x, 120, 0.01f);
    EXPECT_NEAR(copy->WorldPosition().y, -40, 0.01f);
    EXPECT_FLOAT_EQ(copy->Rect().angle, 30);
    PoolObject* po = copy->GetComponent<PoolObject>();
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->poolName, "fixed");
    EXPECT_FALSE(po->isPooled);

    pools.ReturnObjectToPool(*copy);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(po->isPooled);
    // The pool had two copies, so another idle one was there to choose. Getting the same pointer
    // back shows that idle copies are reused last in, first out.
    EXPECT_EQ(pools.GetObjectFromPool("fixed", {}, 0), copy) << "the last returned is the first reused";
}

TEST_F(PoolScene, AFixedPoolThatRunsDryAnswersNoneWithBothWarnings) {
    EXPECT_NE(pools.GetObjectFromPool("fixed", {}, 0), nullptr);
    EXPECT_NE(pools.GetObjectFromPool("fixed", {}, 0), nullptr);
    // Both copies are out and neither was returned, so the third request gets null instead of a
    // third copy. That one request leaves both warnings, and the size stays 2.
    EXPECT_EQ(pools.GetObjectFromPool("fixed", {}, 0), nullptr);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning, "No object available & cannot grow pool: fixed"));
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning,
                                    "No object available in pool. Consider setting fixedSize to false.: fixed"));
    EXPECT_EQ(pools.FindPool("fixed")->Size(), 2);
}

TEST_F(PoolScene, AGrowingPoolLogsItsNewSizeAndKeepsWorking) {
    Node* first = pools.GetObjectFromPool("growing", {}, 0);
    // The single starting copy is already out, so this request has to make another and the size
    // goes from 1 to 2.
    Node* second = pools.GetObjectFromPool("growing", {}, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, "Growing pool growing. New size: 2"));
    EXPECT_EQ(pools.FindPool("growing")->Size(), 2);
    // A copy made while growing needs the pool's name as much as those made at Start, since a
    // return finds its pool through that name.
    EXPECT_EQ(second->GetComponent<PoolObject>()->poolName, "growing");
}

TEST_F(PoolScene, ReturningACopyTwiceWarnsAndLeavesThePoolAsItWas) {
    Node* copy = pools.GetObjectFromPool("fixed", {}, 0);
    pools.ReturnObjectToPool(*copy);
    // The count of idle copies goes 2, 1, 2 and must then stay at 2. If the copy were stored a
    // second time, the pool could later hand the same node to two callers.
    pools.ReturnObjectToPool(*copy);
    EXPECT_TRUE(app.Logs().Contains(
        LogLevel::Warning, "LevelButton is already in pool. Why are you trying to return it again? Check usage."));
    EXPECT_EQ(pools.FindPool("fixed")->Available(), 2);
}

TEST_F(PoolScene, MistakesOfTheCallerAreLoggedNeverFatal) {
    EXPECT_EQ(pools.GetObjectFromPool("nope", {}, 0), nullptr);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "Invalid pool name specified: nope"));

    Node& stranger = app.CreateNode("Stranger");
    pools.ReturnObjectToPool(stranger);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning, "Specified object is not a pooled inst: Stranger"));

    // With a PoolObject attached the node passes the first check, so the return now fails at the
    // next step, the lookup of the pool by name.
    stranger.AddComponent<PoolObject>().poolName = "gone";
    pools.ReturnObjectToPool(stranger);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning, "No pool available with name: gone"));

    // A copy of one pool handed to another pool directly.
    Node* copy = pools.GetObjectFromPool("fixed", {}, 0);
    // This pool starts with no copies and is called directly, which skips the lookup by name in
    // ObjectsPool. The copy still carries "fixed", so it is refused and the idle count stays 0.
    Pool other("growing", Item(), 0, false, app.CreateNode("Holder"));
    other.ReturnObjectToPool(*copy->GetComponent<PoolObject>());
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "Trying to add object to incorrect pool fixed growing"));
    EXPECT_EQ(other.Available(), 0);
}

TEST(ObjectsPoolNames, EmptyAndRepeatedNamesAreReportedAndTheLaterPoolWins) {
    engine::testing::HeadlessApp app;
    auto& pools = app.Add<ObjectsPool>("ObjectsPool");
    // The messages use positions in this list: entry 0 has no name, and entries 1 and 3 share "a".
    // Their sizes differ, 1 against 3, so the size found under "a" tells which one was kept.
    pools.poolInfo = {{"", Item(), 1, true}, {"a", Item(), 1, true}, {"b", Item(), 1, true}, {"a", Item(), 3, true}};
    app.Frame();
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "Pool 0 does not have a name!"));
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "Pool 1 & 3 have the same name. Assign different names."));
    EXPECT_EQ(app.Logs().Count(LogLevel::Error), 2);
    ASSERT_NE(pools.FindPool("a"), nullptr);
    EXPECT_EQ(pools.FindPool("a")->Size(), 3);
}

TEST(AnimationCustomEnd, RunsItsHandlerElseTakesTheEffectAway) {
    engine::testing::HeadlessApp app;
    auto& withHandler = app.Add<AnimationCustomEnd>("Sparkles");
    int ended = 0;
    withHandler.SetHandler([&] { ++ended; });
    withHandler.OnFinished();
    EXPECT_EQ(ended, 1);

    auto& plain = app.Add<AnimationCustomEnd>("Burst");
    // Taken before the effect ends, so the test can ask whether the node still exists without
    // touching plain, which is a dangling reference once the node is gone.
    const auto life = plain.GetNode().Lifetime();
    plain.OnFinished();
    EXPECT_FALSE(life.expired()) << "destroyed at the end of the frame, not under the caller";
    app.Frame();
    EXPECT_TRUE(life.expired());
    // A handler takes the place of the removal, so this effect outlives the frame that destroyed
    // the plain one.
    EXPECT_FALSE(withHandler.IsDestroyed());
}

} // namespace
