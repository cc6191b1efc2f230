// ScrollRect: position and normalised position agree, edges clamp or spring back, flicks coast, the list's buttons still work.
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {

// A 600 x 800 window on a 2000-high list anchored at the window's bottom, as the pack
// menu builds it: content y 0 shows the bottom (normalised 0), -1200 the top (1).
class ScrollTest : public uitest::UiTest {
protected:
    ScrollTest()
        : view(Box(Root(), "view", {0, 0}, {600, 800})),
          scroll(view.AddComponent<ScrollRect>()),
          content(view.CreateChild("content")) {
        view.GetComponent<Image>()->color = {1, 1, 1, 0};
        view.AddComponent<Mask>();
        content.Rect().anchorMin = content.Rect().anchorMax = {0.5f, 0};
        content.Rect().pivot = {0.5f, 0};
        content.Rect().sizeDelta = {600, 2000};
        scroll.SetContent(&content);
        app.Frame();
    }

    float Position() const { return scroll.ContentPosition(); }

    Node& view;
    ScrollRect& scroll;
    Node& content;
};

TEST_F(ScrollTest, NormalisedPositionAndContentPositionAgree) {
    EXPECT_FLOAT_EQ(scroll.HiddenLength(), 1200);
    const struct {
        float position, normalised;
    } cases[] = {{0, 0}, {-300, 0.25f}, {-600, 0.5f}, {-1200, 1}, {300, -0.25f}, {-1500, 1.25f}};
    for (const auto& c : cases) {
        scroll.SetContentPosition(c.position);
        EXPECT_NEAR(scroll.VerticalNormalizedPosition(), c.normalised, 1e-4f) << c.position;
        scroll.SetVerticalNormalizedPosition(c.normalised);
        EXPECT_NEAR(Position(), c.position, 1e-3f) << c.normalised;
    }
    // Scaled content is measured as it is drawn: half as tall leaves 200 hidden.
    content.Rect().scale = {0.5f, 0.5f};
    EXPECT_FLOAT_EQ(scroll.HiddenLength(), 200);
    scroll.SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(Position(), -200, 1e-3f);
}

TEST_F(ScrollTest, ClampedNeverLeavesTheEdges) {
    scroll.movementType = ScrollRect::MovementType::Clamped;
    scroll.SetVerticalNormalizedPosition(1);
    // Pulling the top of the list further down goes nowhere.
    pointer.DragFromTo({0, 0}, {0, -300}, 6);
    EXPECT_NEAR(Position(), -1200, 1e-3f);
    // The finger up by 600 moves the list up by 600, half way; resting before it is
    // lifted leaves no speed to coast on.
    pointer.Press({0, -300});
    for (int i = 1; i <= 12; ++i) {
        pointer.MoveTo({0, -300.0f + 50 * i});
        app.Frame();
    }
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 1e-4f);
    app.Frame(40);
    pointer.Release();
    app.Advance(2);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 0.005f);
    // A hard flick past the bottom stops at the bottom.
    pointer.DragFromTo({0, -350}, {0, 350}, 2);
    for (int i = 0; i < 120; ++i) {
        app.Frame();
        ASSERT_GE(scroll.VerticalNormalizedPosition(), -1e-4f);
        ASSERT_LE(scroll.VerticalNormalizedPosition(), 1 + 1e-4f);
    }
    EXPECT_NEAR(Position(), 0, 1e-3f);
    EXPECT_EQ(scroll.Velocity(), 0);
}

TEST_F(ScrollTest, ElasticGivesLessThanThePullAndSpringsBack) {
    // At the bottom, the finger up by 400: the list follows against a growing resistance.
    pointer.Press({0, -200});
    app.Frame();
    for (int i = 1; i <= 8; ++i) {
        pointer.MoveTo({0, -200.0f + 50 * i});
        app.Frame();
    }
    EXPECT_GT(Position(), 100);
    EXPECT_LT(Position(), 400);
    EXPECT_NEAR(Position(), 172.5f, 0.5f); // 800 * (1 - 1 / (1 + 400 * 0.55 / 800))
    pointer.Release();
    app.Advance(1);
    EXPECT_NEAR(Position(), 0, 0.01f);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0, 1e-4f);
    EXPECT_FALSE(scroll.IsDragging());
}

TEST_F(ScrollTest, AFlickCoastsAndSlowsDownAndATouchCatchesIt) {
    scroll.SetVerticalNormalizedPosition(1);
    pointer.DragFromTo({0, -200}, {0, 100}, 3); // 100 units a frame
    const float released = Position();
    EXPECT_GT(scroll.Velocity(), 1000);
    app.Frame(10);
    const float coasted = Position();
    EXPECT_GT(coasted, released + 100);
    const float speedLater = scroll.Velocity();
    EXPECT_LT(speedLater, 6000);

    // A finger on the moving list stops it where it is.
    pointer.Press({0, 0});
    EXPECT_EQ(scroll.Velocity(), 0);
    app.Frame(5);
    EXPECT_FLOAT_EQ(Position(), coasted);
    pointer.Release();

    // Without inertia the list stays where the finger left it.
    scroll.inertia = false;
    scroll.SetVerticalNormalizedPosition(1);
    pointer.DragFromTo({0, -200}, {0, 100}, 3);
    const float left = Position();
    app.Frame(10);
    EXPECT_FLOAT_EQ(Position(), left);
}

TEST_F(ScrollTest, ShortContentSitsByItsPivotAndReturnsThere) {
    // A 500-high list pinned to the window's top.
    content.Rect().anchorMin = content.Rect().anchorMax = {0.5f, 1};
    content.Rect().pivot = {0.5f, 1};
    content.Rect().sizeDelta = {600, 500};
    content.Rect().anchoredPosition = {0, 0};
    EXPECT_EQ(scroll.HiddenLength(), 0);
    pointer.DragFromTo({0, 0}, {0, -200}, 4);
    EXPECT_LT(Position(), 0);
    app.Advance(1);
    EXPECT_NEAR(Position(), 0, 0.01f);
}

TEST_F(ScrollTest, ButtonsInTheListClickOnATapButNotOnADrag) {
    // 400 above the list's bottom: at the middle of the window while the list shows its bottom.
    Node& item = Box(content, "item", {0, -600}, {400, 150});
    Button& button = item.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });

    pointer.Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    pointer.DragFromTo({0, 0}, {0, -300}, 5); // starts on the button, scrolls the list
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(Position(), -200);
    EXPECT_EQ(button.CurrentState(), Button::State::Normal);
}

TEST_F(ScrollTest, WheelScrollsAndValueChangesAreReported) {
    std::vector<float> reported;
    scroll.onValueChanged.Subscribe([&](float v) { reported.push_back(v); });
    app.Frame();
    EXPECT_TRUE(reported.empty()); // nothing moved, nothing said

    Events().ScrollWorld({0, 0}, 3); // away from the player: toward the top
    app.Frame();
    EXPECT_NEAR(Position(), -120, 1e-3f);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NEAR(reported[0], 0.1f, 1e-4f);

    scroll.movementType = ScrollRect::MovementType::Clamped;
    Events().ScrollWorld({0, 0}, -10); // back past the bottom: stops at it
    EXPECT_NEAR(Position(), 0, 1e-3f);
}

} // namespace
