// Image fills and tints, and what nested canvas groups make of the opacity and the interaction below them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FillGeometry.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// Checks the values an image is drawn with: the clamped fill amount, the polygon left visible by a
// fill, the colour after the state tint, and the alpha and interaction flags that canvas groups
// pass down to a leaf. Fields are set directly and the results read straight back, so no frame or
// pointer is involved.
TEST(ImageFill, AmountIsClampedToWholeOrNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // NaN fails every ordered comparison, so a careless clamp could let it through; it must come
    // out as 0, while the infinities go to the nearer end.
    const struct {
        float amount, expected;
    } cases[] = {{0.4f, 0.4f}, {-0.5f, 0}, {1.5f, 1}, {nan, 0}, {inf, 1}, {-inf, 0}};
    Scene scene;
    Image& image = scene.CreateNode("bar").AddComponent<Image>();
    for (const auto& c : cases) {
        // A direct write leaves the clamping to FillFraction, whereas SetFillAmount stores the
        // value already clamped.
        image.fillAmount = c.amount;
        EXPECT_EQ(image.FillFraction(), c.expected) << c.amount;
        image.SetFillAmount(c.amount);
        EXPECT_EQ(image.fillAmount, c.expected) << c.amount;
    }
}

TEST(ImageFill, VisiblePartFollowsMethodAndAmount) {
    // Radial fills go by angle from the top, clockwise, so on a wide rectangle an eighth
    // of the turn is less than an eighth of the area.
    const struct {
        Vec2 size;
        FillMethod method;
        float amount;
        // Share of the whole rectangle's area. For an eighth of a turn on 200 x 100, the 45 degree
        // ray meets the top edge 50 from its middle, giving a triangle of 50 * 50 / 2 = 1250,
        // which is 0.0625 of 20000.
        float areaShare;
    } cases[] = {
        {{100, 100}, FillMethod::None, 0.2f, 1},
        {{100, 100}, FillMethod::Horizontal, 0.3f, 0.3f},
        {{100, 100}, FillMethod::Horizontal, 2, 1},
        {{100, 100}, FillMethod::Horizontal, 0, 0},
        {{100, 100}, FillMethod::Radial360, 0.125f, 0.125f},
        {{100, 100}, FillMethod::Radial360, 0.25f, 0.25f},
        {{100, 100}, FillMethod::Radial360, 0.5f, 0.5f},
        {{100, 100}, FillMethod::Radial360, 0.75f, 0.75f},
        {{100, 100}, FillMethod::Radial360, 1, 1},
        {{100, 100}, FillMethod::Radial360, -1, 0},
        {{200, 100}, FillMethod::Radial360, 0.25f, 0.25f},
        {{200, 100}, FillMethod::Radial360, 0.125f, 0.0625f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " " << c.amount << " " << c.size.x);
        const Vec2 min{-c.size.x / 2, -c.size.y / 2}, max{c.size.x / 2, c.size.y / 2};
        const auto fan = FillGeometry::Polygon(min, max, c.method, c.amount);
        EXPECT_NEAR(FillGeometry::Area(fan), c.areaShare * c.size.x * c.size.y, 0.01f);
        for (const Vec2 p : fan) {
            // The small slack absorbs float rounding at the edges.
            EXPECT_TRUE(p.x >= min.x - 1e-3f && p.x <= max.x + 1e-3f && p.y >= min.y - 1e-3f && p.y <= max.y + 1e-3f);
        }
    }
    // A quarter starts at the top middle and ends at the right middle.
    const auto quarter = FillGeometry::Polygon({-50, -50}, {50, 50}, FillMethod::Radial360, 0.25f);
    // Stops the test here on a wrong count, since points 1 and 3 are read next. The quarter is a
    // 50 x 50 square, hence four points.
    ASSERT_EQ(quarter.size(), 4u);
    EXPECT_EQ(quarter[1], Vec2(0, 50));
    EXPECT_NEAR(quarter[3].x, 50, 1e-3f);
    EXPECT_NEAR(quarter[3].y, 0, 1e-3f);
}

TEST(ImageTint, ButtonStateTintMultipliesTheGamesColour) {
    Scene scene;
    Image& image = scene.CreateNode("i").AddComponent<Image>();
    image.color = {0.5f, 1, 0.2f, 0.8f};
    image.stateTint = {0.5f, 0.5f, 1, 0.5f};
    // Multiplied channel by channel, alpha included: 0.8 * 0.5 = 0.4.
    EXPECT_EQ(image.DrawColor(), (Color{0.25f, 0.5f, 0.2f, 0.4f}));
}

TEST(CanvasGroupTree, NestedGroupsMultiplyAndDisabledOnesDoNotCount) {
    Scene scene;
    Node& outer = scene.CreateNode("outer");
    Node& middle = outer.CreateChild("middle");
    Node& inner = middle.CreateChild("inner");
    Node& leaf = inner.CreateChild("leaf");
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(leaf), 1);

    auto& a = outer.AddComponent<CanvasGroup>();
    auto& b = middle.AddComponent<CanvasGroup>();
    auto& c = inner.AddComponent<CanvasGroup>();
    a.alpha = 0.5f;
    b.alpha = 0.5f;
    c.alpha = 0.8f;
    // The leaf takes all three groups, 0.5 * 0.5 * 0.8 = 0.2. A node counts its own group and
    // those above it, not those below, so middle gets 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(middle), 0.25f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(outer), 0.5f);

    b.SetEnabled(false);
    // With the middle group out, 0.5 * 0.8 remains.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.4f);
    c.alpha = 3; // out of range counts as 1, a broken value as 0
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
    c.alpha = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0);

    EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf));
    // One enabled group that refuses is enough, even at the top of the chain with a willing group
    // nearer the leaf. Raycast blocking is separate and stays on.
    a.interactable = false;
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf));
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsAt(leaf));
    c.blocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::BlocksRaycastsAt(leaf));
    // The group on inner affects inner and what is below it; middle lies above and still blocks.
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsAt(middle));
}

} // namespace
