// Tests of the per-scene service registry.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Services.h"

namespace {

// Checks a registry that keeps one object per interface type: setting, borrowing, replacing and
// removing it, a default made only when none is set, and release with the scene. The number in a
// greeter tells which object a lookup returned.
struct IGreeter {
    virtual ~IGreeter() = default;
    virtual int Hello() = 0;
};
struct Greeter : IGreeter {
    explicit Greeter(int v) : value(v) {}
    int Hello() override { return value; }
    int value;
};

TEST(Services, SetFindReplaceRemove) {
    engine::Services services;
    EXPECT_EQ(services.Find<IGreeter>(), nullptr);
    services.Set<IGreeter>(std::make_shared<Greeter>(1));
    ASSERT_NE(services.Find<IGreeter>(), nullptr);
    EXPECT_EQ(services.Find<IGreeter>()->Hello(), 1);
    Greeter borrowed(2);
    services.SetBorrowed<IGreeter>(borrowed);
    // Comparing addresses shows that the registry hands out the caller's own object, not a copy.
    EXPECT_EQ(services.Find<IGreeter>(), &borrowed);
    services.Remove<IGreeter>();
    EXPECT_FALSE(services.Has<IGreeter>());
}

TEST(Services, SetIfAbsentKeepsWhatATestSetFirst) {
    engine::Services services;
    auto fake = std::make_shared<Greeter>(7);
    services.Set<IGreeter>(fake);
    bool made = false;
    // The maker must not even run when a greeter is set, so a test's fake also prevents the side
    // effects of building the real one.
    IGreeter& used = services.SetIfAbsent<IGreeter>([&] {
        made = true;
        return std::make_shared<Greeter>(1);
    });
    EXPECT_FALSE(made);
    EXPECT_EQ(&used, fake.get());
}

TEST(Services, EachSceneHasItsOwnAndReleasesThemWithIt) {
    auto fake = std::make_shared<Greeter>(3);
    {
        engine::Scene scene;
        scene.Services().Set<IGreeter>(fake);
        // One count is the test's pointer and one the scene's; after the block only the test's is
        // left.
        EXPECT_EQ(fake.use_count(), 2);
        engine::Scene next;
        EXPECT_FALSE(next.Services().Has<IGreeter>());
    }
    EXPECT_EQ(fake.use_count(), 1);
}

} // namespace
