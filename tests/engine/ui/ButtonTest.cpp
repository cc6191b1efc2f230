// Button: clicks, the interactable rules and the state tint.
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {

// Drives a Button through simulated pointer input, counting clicks through onClick and reading its
// look from the image's stateTint. The constructor builds a stretched panel holding a 300 x 120
// button at the origin, subscribes the click counter and runs one frame. Each test then starts
// from that tree with clicks at 0.
class ButtonTest : public uitest::UiTest {
protected:
    ButtonTest()
        : panel(Root().CreateChild("panel")),
          node(Box(panel, "ok", {0, 0}, {300, 120})),
          button(node.AddComponent<Button>()),
          image(*node.GetComponent<Image>()) {
        panel.Rect().StretchToParent();
        image.color = Color::Rgb(0x3366CC); // the game's own tint, never to be touched
        button.onClick.Subscribe([this] { ++clicks; });
        app.Frame();
    }

    // References are initialised in declaration order: node is built from panel, then button and
    // image from node. Moving one above the one it needs would use an unbound reference.
    Node& panel;
    Node& node;
    Button& button;
    Image& image;
    int clicks = 0;
};

TEST_F(ButtonTest, TapClicksAndThePressShowsWhileHeldOverTheButton) {
    EXPECT_EQ(image.stateTint, button.normalColor);
    pointer.Press({0, 0});
    EXPECT_EQ(button.CurrentState(), Button::State::Pressed);
    EXPECT_EQ(image.stateTint, button.pressedColor);

    pointer.MoveTo({400, 0}); // slid off: looks normal, no click when released out here
    EXPECT_EQ(image.stateTint, button.normalColor);
    pointer.MoveTo({0, 0}); // back on: pressed again
    EXPECT_EQ(image.stateTint, button.pressedColor);
    pointer.Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.stateTint, button.normalColor);
    EXPECT_EQ(image.color, Color::Rgb(0x3366CC));
    // The state tint is multiplied in at draw time, which is how image.color can keep the game's
    // own value through every state.
    EXPECT_EQ(image.DrawColor().r, image.color.r * button.normalColor.r);

    pointer.Press({0, 0});
    pointer.Release({400, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableItselfOrThroughAGroupIsDisabledAndSilent) {
    struct Case {
        const char* what;
        std::function<void(bool off)> set;
    };
    const Case cases[] = {
        {"button.interactable", [this](bool off) { button.interactable = !off; }},
        {"group.interactable",
         [this](bool off) {
             auto* g = panel.GetComponent<CanvasGroup>();
             // Added by the first set(true) and found again by set(false), so both calls flip the
             // same group.
             if (!g) g = &panel.AddComponent<CanvasGroup>();
             g->interactable = !off;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(true);
        app.Frame(); // the look follows at the end of the frame
        EXPECT_FALSE(button.IsInteractable());
        EXPECT_EQ(image.stateTint, button.disabledColor);
        pointer.Tap({0, 0});
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(image.stateTint, button.disabledColor);

        // Switched back on so that the next case tests its own switch alone.
        c.set(false);
        app.Frame();
        EXPECT_EQ(image.stateTint, button.normalColor);
        pointer.Tap({0, 0});
        EXPECT_EQ(clicks, 1);
        clicks = 0;
    }
}

TEST_F(ButtonTest, SwitchedOffButtonLeavesItsImagePlainAndTakesNoClicks) {
    pointer.Press({0, 0});
    button.SetEnabled(false);
    // The tint turns white at once, with no frame in between; multiplying by white leaves the
    // image's own colour.
    EXPECT_EQ(image.stateTint, (Color{1, 1, 1, 1}));
    pointer.Release();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ListenersAreReplacedAndAClickMayCloseItsOwnScreen) {
    // "The back button's only listener becomes Close": clear, then subscribe anew.
    button.onClick.Clear();
    int closes = 0;
    button.onClick.Subscribe([&] {
        ++closes;
        panel.Destroy();
    });
    pointer.Tap({0, 0});
    app.Frame();
    // Clear also removed the counter subscribed by the fixture.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Root().FindChild("panel"), nullptr);
    pointer.Tap({0, 0}); // nothing left there
    EXPECT_EQ(closes, 1);
}

TEST_F(ButtonTest, ATargetGraphicElsewhereIsTintedAndOutlivedSafely) {
    // The last argument keeps the icon from catching the pointer, so the press at the origin still
    // reaches the button beneath it.
    Node& icon = Box(node, "icon", {0, 0}, {50, 50}, false);
    Image& iconImage = *icon.GetComponent<Image>();
    button.SetTargetGraphic(&iconImage);
    pointer.Press({0, 0});
    EXPECT_EQ(iconImage.stateTint, button.pressedColor);
    // Destroyed in mid-press: the button must forget the graphic yet still finish the click.
    app.GetScene().DestroyImmediate(icon);
    pointer.Release();
    app.Frame();
    EXPECT_EQ(button.TargetGraphic(), nullptr);
    EXPECT_EQ(clicks, 1);
}

} // namespace
