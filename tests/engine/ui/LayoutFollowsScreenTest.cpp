// Layout follows the window: a change of shape after start resizes the canvas root and lays out again what depends on the shape.
#include <gtest/gtest.h>

#include <utility>

#include "engine/render/Canvas.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

// A window the test can reshape; it draws into a fixed off-screen frame.
class ReshapableWindow : public RenderTarget {
public:
    SDL_Renderer* Sdl() override { return frame.Sdl(); }
    int PixelWidth() const override { return width; }
    int PixelHeight() const override { return height; }
    void Present() override { frame.Present(); }
    bool TakeRedrawRequest() override { return false; }

    OffscreenTarget frame{1536, 2048};
    int width = 1080;
    int height = 1920;
};

// Scales its node the way the game's tablet layouts do, from the screen's shape.
class ShapeScaled : public Component {
public:
    int layouts = 0;

protected:
    void Awake() override {
        Relayout();
        Layout::FollowScreenShape(*this, [this] { Relayout(); });
    }

private:
    void Relayout() {
        ++layouts;
        const Application& app = *Application::Current();
        const float ratio = static_cast<float>(app.ScreenWidth()) / static_cast<float>(app.ScreenHeight());
        const float a = ratio >= 0.74f ? 0.85f : 1.0f;
        GetNode().Rect().scale = {a, a};
    }
};

struct LayoutFollowsScreen : ::testing::Test {
    LayoutFollowsScreen() {
        Node& screen = app.CreateNode("screen");
        Layout::Stretch(screen);
        bar = &screen.CreateChild("bar");
        Layout::BandTop(*bar, 200);
        board = &app.CreateNode("board").AddComponent<ShapeScaled>();
        app.App().OnScreenShapeChanged().Subscribe([this](int w, int h) { changes.emplace_back(w, h); });
        app.Frame();
    }
    // The top edge of the bar, in canvas units.
    float BarTop() const { return bar->LocalToWorld().Apply({0, bar->LocalMax().y}).y; }

    engine::testing::HeadlessApp app;
    ReshapableWindow window;
    Canvas canvas{app.App(), window, engine::testing::RenderFixture::Options()};
    Node* bar = nullptr;
    ShapeScaled* board = nullptr;
    std::vector<std::pair<int, int>> changes;
};

TEST_F(LayoutFollowsScreen, APhoneWindowReshapedToATabletLaysTheScreenOutAgain) {
    EXPECT_EQ(app.GetScene().Root().Rect().sizeDelta, (Vec2{1080, 1920}));
    EXPECT_FLOAT_EQ(BarTop(), 960);
    EXPECT_FLOAT_EQ(board->GetNode().Rect().scale.x, 1.0f);

    window.width = 1536;
    window.height = 2048;
    app.Frame();
    EXPECT_EQ(app.GetScene().Root().Rect().sizeDelta, (Vec2{1080, 1440}));
    EXPECT_FLOAT_EQ(BarTop(), 720) << "the band stays pinned to the new top edge";
    EXPECT_FLOAT_EQ(bar->Size().y, 200);
    EXPECT_FLOAT_EQ(board->GetNode().Rect().scale.x, 0.85f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::pair{1536, 2048}));
    // A pointer at the top of the window lands on the bar of the new layout.
    EXPECT_NEAR(EventSystem::Get(app.GetScene()).ScreenToWorld({768, 10}).y, 720 - 10 * 1080.0f / 1536, 0.01);

    // The same shape at another size: the canvas is the same, so nothing is laid out again.
    const int layouts = board->layouts;
    window.width = 768;
    window.height = 1024;
    app.Frame();
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(board->layouts, layouts);

    // And back to the phone.
    window.width = 1080;
    window.height = 1920;
    app.Frame();
    EXPECT_EQ(app.GetScene().Root().Rect().sizeDelta, (Vec2{1080, 1920}));
    EXPECT_FLOAT_EQ(board->GetNode().Rect().scale.x, 1.0f);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(LayoutFollowsScreen, ALayoutThatIsGoneIsNotCalledAgain) {
    const int layouts = board->layouts;
    ShapeScaled* gone = board;
    app.GetScene().DestroyImmediate(gone->GetNode());
    window.width = 1536;
    window.height = 2048;
    app.Frame(); // would touch freed memory if the subscription outlived the component
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(layouts, 1);
}

} // namespace
