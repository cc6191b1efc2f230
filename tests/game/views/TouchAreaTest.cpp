// TouchArea: small icon art takes a fingertip's touch round it, also in a scaled-down popup; big buttons stay as they are.
#include "game/views/TouchArea.h"

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "game/views/UiKit.h"
#include "tests/game/GameSceneFixture.h"

namespace {

class TouchAreaTest : public gametest::SceneTest {
protected:
    TouchAreaTest() { PhoneCanvas(); }
};

TEST_F(TouchAreaTest, ATouchJustBesideSmallIconArtPressesItsButton) {
    struct Case {
        const char* name;
        float scale;     // of the panel the button sits in
        float side;      // of the art, in the panel's units
        float touchSide; // the area's side on the canvas
    };
    const Case cases[] = {
        {"a 100-unit icon", 1, 100, 126},
        {"a 124-unit icon in a popup drawn at 0.8", 0.8f, 124, 126},
        {"a 180-unit icon keeps its own size", 1, 180, 180},
    };
    for (const Case& c : cases) {
        engine::Node& panel = app.GetScene().Root().CreateChild(std::string("panel ") + c.name);
        panel.Rect().sizeDelta = {800, 800};
        panel.Rect().scale = {c.scale, c.scale};
        int pressed = 0;
        engine::Button& button = uikit::AddIconButton(panel, "closeButton", "icon_close", [&] { ++pressed; });
        engine::Layout::Center(button.GetNode(), {c.side, c.side});
        app.Frame(2);
        const engine::Node* area = button.GetNode().FindChild("closeButtonTouchArea");
        ASSERT_TRUE(area) << c.name;
        EXPECT_NEAR(area->Size().x * c.scale, c.touchSide, 0.5f) << c.name;
        EXPECT_NEAR(area->Size().y * c.scale, c.touchSide, 0.5f) << c.name;
        // Two units inside the area's edge, outside the art when the art is smaller.
        const engine::Vec2 centre = button.GetNode().LocalToWorld().Apply({0, 0});
        pointer.Tap(centre + engine::Vec2{c.touchSide / 2 - 2, 0});
        app.Frame();
        EXPECT_EQ(pressed, 1) << c.name;
        pointer.Tap(centre + engine::Vec2{c.touchSide / 2 + 4, 0});
        app.Frame();
        EXPECT_EQ(pressed, 1) << c.name << ": beyond the area";
        panel.Destroy();
        app.Frame();
    }
}

} // namespace
