// AnimatedCircleShine: the shines glow up and turn a quarter over and over while shown, and go clear and still when hidden.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/Image.h"
#include "game/widgets/AnimatedCircleShine.h"

namespace {

using engine::testing::HeadlessApp;

// The holder is switched off before the component is added, so nothing starts while the list of
// shines is still being filled. Each test begins the animation by switching the holder on.
struct AnimatedCircleShineTest : ::testing::Test {
    AnimatedCircleShineTest() {
        holder = &app.CreateNode("holder");
        holder->SetActive(false);
        shine = &holder->AddComponent<AnimatedCircleShine>();
        for (const char* name : {"a", "b"}) {
            engine::Node& node = holder->CreateChild(name);
            engine::Image& image = node.AddComponent<engine::Image>();
            image.color.a = 0;
            shine->shineImgs.push_back(&image);
        }
        // One shine starts at 0 and the other at 30 degrees, so a turn measured from each start
        // can be told from a turn to one fixed angle.
        node(1).Rect().angle = 30;
    }
    engine::Node& node(int i) { return shine->shineImgs[static_cast<size_t>(i)]->GetNode(); }
    float Alpha(int i) { return shine->shineImgs[static_cast<size_t>(i)]->color.a; }

    HeadlessApp app;
    engine::Node* holder = nullptr;
    AnimatedCircleShine* shine = nullptr;
};

TEST_F(AnimatedCircleShineTest, ShownTheShinesFadeInOverHalfASecondAndTurnAQuarterInFiveSecondsOverAndOver) {
    holder->SetActive(true);
    EXPECT_EQ(shine->tweens.size(), 2u);
    // Half of the fade's half second. The wide bounds leave room for an easing curve and still
    // rule out a jump to either end.
    app.Advance(0.25);
    EXPECT_GT(Alpha(0), 0.2f);
    EXPECT_LT(Alpha(0), 0.8f);
    app.Advance(0.3);
    EXPECT_FLOAT_EQ(Alpha(0), 1);
    EXPECT_FLOAT_EQ(Alpha(1), 1);

    // Brings the total to 2.5 s, half of a five-second turn: half of -90 degrees is -45.
    app.Advance(2.5 - 0.55);
    EXPECT_NEAR(node(0).Rect().angle, -45, 0.5f) << "a steady turn";
    EXPECT_NEAR(node(1).Rect().angle, 30 - 45, 0.5f) << "each from where it stood";
    // Now 6.25 s in all, 1.25 s into the second turn. A quarter of -90 is -22.5; a turn that
    // carried on without starting over would stand at -112.5.
    app.Advance(2.5 + 1.25);
    // The turn started over from its start: a quarter of the next one is done.
    EXPECT_NEAR(node(0).Rect().angle, -22.5f, 0.5f);
    EXPECT_NEAR(node(1).Rect().angle, 30 - 22.5f, 0.5f);
}

TEST_F(AnimatedCircleShineTest, HiddenTheTurnsStopAndTheShinesAreClearAtOnceAndShownAgainTheyGlowUpAgain) {
    holder->SetActive(true);
    app.Advance(0.2); // mid-fade
    holder->SetActive(false);
    EXPECT_TRUE(shine->tweens.empty());
    EXPECT_FLOAT_EQ(Alpha(0), 0);
    EXPECT_FLOAT_EQ(Alpha(1), 0);
    const float angle = node(0).Rect().angle;
    // A turn still running would move 18 degrees in this second, far beyond what the comparison
    // allows.
    app.Advance(1.0);
    EXPECT_FLOAT_EQ(Alpha(0), 0) << "no fade left running";
    EXPECT_FLOAT_EQ(node(0).Rect().angle, angle) << "no turn left running";

    holder->SetActive(true);
    EXPECT_EQ(shine->tweens.size(), 2u) << "one turn per shine, not one more each time";
    app.Advance(0.6);
    EXPECT_FLOAT_EQ(Alpha(0), 1);
}

} // namespace
