// NodeTweens: each shortcut reaches its value, is killed through its node, and dies with what it writes.
#include "engine/ui/NodeTweens.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/testing/HeadlessApp.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Runs the tween shortcuts against one node that carries an image, a text and a canvas group,
// stepping a headless app's clock by hand. The tests start tweens, advance frames or seconds, then
// read the written fields or the tween manager's counts. The node hangs under a shifted parent, so
// its local and world positions differ.
class NodeTweens : public ::testing::Test {
protected:
    NodeTweens()
        : node(app.CreateNode("panel")),
          image(node.AddComponent<Image>()),
          text(node.AddComponent<Text>()),
          group(node.AddComponent<CanvasGroup>()) {
        Node& parent = app.CreateNode("shifted");
        parent.Rect().anchoredPosition = {100, 100};
        node.SetParent(parent);
    }

    engine::testing::HeadlessApp app;
    Node& node;
    Image& image;
    Text& text;
    CanvasGroup& group;
};

TEST_F(NodeTweens, EachReachesItsValue) {
    struct Case {
        const char* what;
        std::function<Tween()> start;
        std::function<bool()> reached;
    };
    RectTransform& r = node.Rect();
    // The cases run in order on the same node, so each starts from what the earlier ones left. A
    // new case needs a target that does not already hold by then.
    const Case cases[] = {
        {"MoveTo",
         [&] {
             return ui::MoveTo(node, {30, -40}, 0.4f);
         },
         [&] { return r.anchoredPosition == Vec2(30, -40); }},
        {"MoveX", [&] { return ui::MoveX(node, 25, 0.4f); }, [&] { return r.anchoredPosition.x == 25; }},
        {"MoveY", [&] { return ui::MoveY(node, -2524.4f, 0.4f); }, [&] { return r.anchoredPosition.y == -2524.4f; }},
        {"MoveWorldTo",
         [&] {
             // Writing the world target straight into anchoredPosition would leave the node off by
             // its parent's (100, 100).
             return ui::MoveWorldTo(node, {0, 0}, 0.4f);
         },
         [&] { return node.WorldPosition().Length() < 1e-3f; }},
        {"ScaleTo", [&] { return ui::ScaleTo(node, 1.1f, 0.1f); }, [&] { return r.scale == Vec2(1.1f, 1.1f); }},
        {"RotateTo", [&] { return ui::RotateTo(node, -60, 0.25f); }, [&] { return std::fabs(r.angle + 60) < 1e-3f; }},
        {"SizeTo",
         [&] {
             return ui::SizeTo(node, {300, 50}, 0.2f);
         },
         [&] { return r.sizeDelta == Vec2(300, 50); }},
        {"Fade image", [&] { return ui::Fade(image, 0.65f, 0.4f); }, [&] { return image.color.a == 0.65f; }},
        {"Fade text", [&] { return ui::Fade(text, 0, 0.4f); }, [&] { return text.color.a == 0; }},
        {"Fade group", [&] { return ui::Fade(group, 0.5f, 0.4f); }, [&] { return group.alpha == 0.5f; }},
        {"ColorTo", [&] { return ui::ColorTo(image, Color::Rgb(0xFF0000), 0.2f); },
         [&] { return image.color == Color::Rgb(0xFF0000); }},
        {"FillTo past 1", [&] { return ui::FillTo(image, 1.7f, 0.2f); }, [&] { return image.fillAmount == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // FillTo asks for 1.7 and must stop at 1, so it has to start from something other than 1.
        image.fillAmount = 0;
        bool completed = false;
        c.start().OnComplete([&] { completed = true; });
        EXPECT_FALSE(c.reached()); // nothing moves inside the call that starts it
        // Longer than the longest duration in the table, 0.4, so one step finishes any case.
        app.Advance(0.5);
        EXPECT_TRUE(completed);
        EXPECT_TRUE(c.reached());
    }
}

TEST_F(NodeTweens, RotateToTakesTheShortWayWhenAsked) {
    node.Rect().angle = 0;
    ui::RotateTo(node, 270, 0.1f, AnglePath::Shortest);
    app.Frame(3);
    // From 0 the long way to 270 only passes through positive angles, so the sign alone tells the
    // direction, wherever the tween is by now.
    EXPECT_LT(node.Rect().angle, 0); // on its way to -90
}

TEST_F(NodeTweens, KillByTheNodeStopsItsMovesAndItsComponentsFades) {
    ui::MoveY(node, 500, 1);
    ui::Fade(image, 0, 1);
    ui::Fade(group, 0, 1);
    app.Frame(2);
    EXPECT_TRUE(app.Tweens().IsTweening(&node));
    // Three: the node's own move and the fades on its two components, all found through the node.
    EXPECT_EQ(app.Tweens().Kill(&node), 3);
    const float y = node.Rect().anchoredPosition.y;
    // As long as the tweens' full duration: a survivor would have moved y on and brought the alpha
    // down to 0.
    app.Advance(1);
    EXPECT_EQ(node.Rect().anchoredPosition.y, y);
    EXPECT_GT(image.color.a, 0);
}

TEST_F(NodeTweens, DieWithWhatTheyWrite) {
    // A destroyed component's fade stops without writing again; the node's move goes on.
    ui::MoveY(node, 500, 1);
    ui::Fade(image, 0, 1);
    app.Frame(2);
    // The fixture's image reference must not be used after this; the test goes on by the manager's
    // count alone.
    image.Destroy();
    app.Frame(2);
    EXPECT_EQ(app.Tweens().ActiveCount(), 1);
    // A destroyed node takes its tweens along; nothing touches the freed node.
    node.Destroy();
    app.Advance(1);
    EXPECT_EQ(app.Tweens().ActiveCount(), 0);
}

} // namespace
