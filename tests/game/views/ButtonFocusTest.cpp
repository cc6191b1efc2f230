// Menus by keys: the ring goes to the buttons a tap could reach, in reading order and by direction, and Enter taps.
#include "game/views/ButtonFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/KeyboardInput.h"
#include "tests/game/views/ViewsTestScene.h"

namespace viewstest {
namespace {

// Moves a focus ring over a small menu with simulated key presses. The fixture puts two buttons
// side by side above a wide one, and each click adds its node's name to a list, so a test can tell
// moving the ring from pressing a button. One case walks the ring through the menu, the other
// opens a popup on top and checks that the keys stay inside it.
class ButtonFocusTest : public ViewsScene {
protected:
    ButtonFocusTest() {
        engine::Node& view = a->GetNode();
        left = &AddButton(view, "left", {-200, 300}, {200, 120});
        right = &AddButton(view, "right", {200, 300}, {200, 120});
        big = &AddButton(view, "big", {0, -200}, {500, 160});
        app.Frame();
    }

    engine::Button& AddButton(engine::Node& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size) {
        engine::Node& node = parent.CreateChild(name);
        node.Rect().anchoredPosition = at;
        node.Rect().sizeDelta = size;
        // The ring goes where a tap could land, so the button needs an image that takes raycasts.
        node.AddComponent<engine::Image>().raycastTarget = true;
        auto& button = node.AddComponent<engine::Button>();
        button.onClick.Subscribe([this, &node] { pressed.push_back(node.Name()); });
        return button;
    }
    ButtonFocus& Focus() { return *app.GetScene().FindFirst<ButtonFocus>(); }
    // Runs a frame after the key, so that the focus is up to date when the test looks at it.
    void Press(engine::KeyPress key) {
        engine::KeyboardInput::Get(app.GetScene()).Press(key);
        app.Frame();
    }

    engine::Button* left = nullptr;
    engine::Button* right = nullptr;
    engine::Button* big = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(ButtonFocusTest, TheFirstKeyShowsTheRingOnTheMainActionThenKeysMoveItAndEnterTaps) {
    Press({"Return"});
    EXPECT_EQ(Focus().Focused(), big);
    EXPECT_TRUE(Focus().RingShown());
    EXPECT_TRUE(pressed.empty()) << "the first key only shows where the keys are";

    Press({"Up"});
    // The upper buttons lie 200 units to either side of the big one, equally near, so either may
    // be chosen. The next Left ends on the left button from both.
    EXPECT_TRUE(Focus().Focused() == left || Focus().Focused() == right);
    Press({"Left"});
    EXPECT_EQ(Focus().Focused(), left);
    Press({"Left"});
    EXPECT_EQ(Focus().Focused(), left) << "at the edge the ring stays";
    Press({"Right"});
    EXPECT_EQ(Focus().Focused(), right);
    Press({"Tab"});
    EXPECT_EQ(Focus().Focused(), big) << "reading order: the top row, then the next";
    // With its last flag set, Tab steps back in reading order, from big to right.
    Press({"Tab", false, true});
    EXPECT_EQ(Focus().Focused(), right);

    // The ring is showing by now, so Return taps where the very first one only revealed it.
    Press({"Return"});
    EXPECT_EQ(pressed, std::vector<std::string>{"right"});
    Press({"Space"});
    EXPECT_EQ(pressed, (std::vector<std::string>{"right", "right"}));

    engine::KeyboardInput::Get(app.GetScene()).PointerMoved();
    app.Frame();
    EXPECT_FALSE(Focus().RingShown()) << "the hand is back on the pointer";
}

TEST_F(ButtonFocusTest, APopupTakesTheKeysAndWhatItCoversIsOutOfReach) {
    popup->Popup(
        "Keep going?", [] {}, [] {});
    // Gives the popup half a second to open before asking what can be reached.
    app.Advance(0.5);
    for (engine::Button* button : Focus().Reachable()) {
        EXPECT_NE(button, left);
        EXPECT_NE(button, right);
        EXPECT_NE(button, big);
    }
    // As in the menu, the first Return only brings up the ring and the second one presses. The
    // empty list then shows that no covered button was hit.
    Press({"Return"});
    ASSERT_NE(Focus().Focused(), nullptr);
    EXPECT_TRUE(Focus().Focused()->GetNode().IsDescendantOf(popup->GetNode()));
    Press({"Return"});
    EXPECT_TRUE(pressed.empty());
    app.Advance(0.5);
    EXPECT_FALSE(popup->isActive()) << "Enter pressed one of the popup's buttons";
}

} // namespace
} // namespace viewstest
