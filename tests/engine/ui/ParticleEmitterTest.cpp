// ParticleEmitter: births by rate and burst, the emitter circle, flight, fade, the cap, repeatable seeds and trails.
#include "engine/ui/ParticleEmitter.h"

#include <gtest/gtest.h>

#include "engine/testing/HeadlessApp.h"

using namespace engine;

namespace {

class Particles : public ::testing::Test {
protected:
    ParticleEmitter& MakeEmitter(std::uint64_t seed = 7) {
        Node& node = app.CreateNode("effect");
        auto& e = node.AddComponent<ParticleEmitter>();
        e.Seed(seed);
        return e;
    }
    engine::testing::HeadlessApp app;
};

TEST_F(Particles, SteadyRateKeepsRateTimesLifetimeAlive) {
    auto& e = MakeEmitter();
    e.rate = 30;
    e.lifetime = 0.5f;
    app.Advance(2);
    EXPECT_NEAR(static_cast<int>(e.Particles().size()), 15, 1);
    e.Stop();
    EXPECT_TRUE(e.IsAlive()); // the last ones finish their lives
    app.Advance(0.6);
    EXPECT_TRUE(e.Particles().empty());
    EXPECT_FALSE(e.IsAlive());
}

TEST_F(Particles, BornInsideTheCircleAndFlyAtTheirSpeed) {
    auto& e = MakeEmitter();
    e.playOnEnable = false;
    e.Stop();
    e.radius = 40;
    e.speed = 0;
    e.fade = false;
    e.Emit(300);
    float farthest = 0;
    for (const Particle& p : e.Particles()) farthest = std::max(farthest, p.position.Length());
    EXPECT_LE(farthest, 40.001f);
    EXPECT_GT(farthest, 38); // and they do reach out to it

    // Straight up at 100 a second from the pivot: half a second is 50 up.
    e.Clear();
    e.radius = 0;
    e.speed = 100;
    e.direction = 90;
    e.spread = 0;
    e.Emit(1);
    e.Simulate(0.5f);
    ASSERT_EQ(e.Particles().size(), 1u);
    EXPECT_NEAR(e.Particles()[0].position.x, 0, 1e-3f);
    EXPECT_NEAR(e.Particles()[0].position.y, 50, 1e-3f);
}

TEST_F(Particles, ColourSizeAndFadeFollowTheLife) {
    auto& e = MakeEmitter();
    e.playOnEnable = false;
    e.Stop();
    e.startColor = Color::Rgb(0xFFCC33, 0.8f);
    e.startSize = 20;
    e.endSize = 4;
    e.lifetime = 1;
    e.Emit(1);
    e.Simulate(0.25f);
    const Particle& p = e.Particles()[0];
    EXPECT_NEAR(p.color.a, 0.8f * 0.75f, 1e-4f);
    EXPECT_NEAR(p.size, 16, 1e-4f);
    EXPECT_EQ(p.color.WithAlpha(1), Color::Rgb(0xFFCC33));

    // With a fade-in the speck starts invisible and is brightest part way through.
    e.Clear();
    e.fadeIn = 0.5f;
    e.Emit(1);
    EXPECT_EQ(e.Particles()[0].color.a, 0);
    e.Simulate(0.25f);
    EXPECT_NEAR(e.Particles()[0].color.a, 0.8f * 0.5f * 0.75f, 1e-4f);
}

TEST_F(Particles, TheCapHoldsAndASeedRepeatsTheEffect) {
    auto& a = MakeEmitter(42);
    a.maxParticles = 25;
    a.rate = 1000;
    app.Frame(10);
    EXPECT_EQ(a.Particles().size(), 25u);

    auto& b = MakeEmitter(42);
    auto& c = MakeEmitter(43);
    for (auto* e : {&b, &c}) {
        e->playOnEnable = false;
        e->Stop();
        e->radius = 30;
        e->Emit(20);
        e->Simulate(0.1f);
    }
    auto& again = MakeEmitter(42);
    again.playOnEnable = false;
    again.Stop();
    again.radius = 30;
    again.Emit(20);
    again.Simulate(0.1f);
    ASSERT_EQ(b.Particles().size(), again.Particles().size());
    for (size_t i = 0; i < b.Particles().size(); ++i) {
        EXPECT_EQ(b.Particles()[i].position, again.Particles()[i].position);
    }
    EXPECT_NE(b.Particles()[0].position, c.Particles()[0].position);
}

TEST_F(Particles, AWorldTrailStaysBehindTheMovingNode) {
    auto& e = MakeEmitter();
    e.UseTrailPreset();
    e.speed = 0;
    e.Play();
    Node& node = e.GetNode();
    for (int i = 0; i < 20; ++i) {
        node.Rect().anchoredPosition.x += 30;
        app.Frame();
    }
    ASSERT_FALSE(e.Particles().empty());
    // The oldest particle was born near the start: far behind the node, to its left.
    const Particle& oldest = e.Particles().front();
    EXPECT_LT(oldest.position.x, -200);
    EXPECT_NEAR(node.LocalToWorld().Apply(oldest.position).x, oldest.worldPosition.x, 1e-2f);
    // Births of a step are spread along the step: no two particles share a place.
    for (size_t i = 1; i < e.Particles().size(); ++i) {
        EXPECT_NE(e.Particles()[i].worldPosition, e.Particles()[i - 1].worldPosition);
    }
}

TEST_F(Particles, ABurstPopsOnceAndEnds) {
    auto& e = MakeEmitter();
    e.UseBurstPreset();
    e.Play();
    app.Frame();
    EXPECT_EQ(e.Particles().size(), 30u);
    app.Frame();
    EXPECT_FALSE(e.IsEmitting());
    app.Advance(1);
    EXPECT_FALSE(e.IsAlive());

    auto& glitter = MakeEmitter();
    glitter.UseGlitterPreset();
    glitter.radius = 60;
    glitter.startColor = Color::Rgb(0x66CCFF);
    glitter.Play();
    app.Advance(3);
    EXPECT_TRUE(glitter.IsAlive());
    for (const Particle& p : glitter.Particles()) EXPECT_LE(p.position.Length(), 60 + 10 * 1.5f * 1.6f);
}

} // namespace
