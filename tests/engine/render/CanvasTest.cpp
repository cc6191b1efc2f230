// Canvas: the frame follows the target's size, and a frame in which nothing changed draws nothing.
#include <gtest/gtest.h>

#include <fstream>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/render/CanvasSpace.h"
#include "engine/render/FontLibrary.h"
#include "engine/testing/TempDir.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Mask.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::CanvasSpace;
using engine::Vec2;
using engine::testing::RenderFixture;
using engine::testing::Rgb;

TEST(CanvasSpace, MapsCanvasUnitsToPixels) {
    struct Case {
        int w, h;
        Vec2 canvas, pixels;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0}, {540, 960}},        {1080, 1920, {-540, 960}, {0, 0}},
        {1080, 1920, {540, -960}, {1080, 1920}}, {540, 960, {540, -960}, {540, 960}},
        {1536, 2048, {0, 720}, {768, 0}}, // a 3:4 tablet: the canvas is 1080 x 1440
        {1536, 2048, {-540, -720}, {0, 2048}},
    };
    for (const Case& c : cases) {
        const CanvasSpace space(c.w, c.h);
        const Vec2 p = space.ToPixels(c.canvas);
        EXPECT_NEAR(p.x, c.pixels.x, 1e-3);
        EXPECT_NEAR(p.y, c.pixels.y, 1e-3);
        const Vec2 back = space.ToCanvas(p);
        EXPECT_NEAR(back.x, c.canvas.x, 1e-3);
        EXPECT_NEAR(back.y, c.canvas.y, 1e-3);
        const Vec2 viaMatrix = space.CanvasToPixels().Apply(c.canvas);
        EXPECT_NEAR(viaMatrix.x, p.x, 1e-3);
        EXPECT_NEAR(viaMatrix.y, p.y, 1e-3);
    }
    EXPECT_FLOAT_EQ(CanvasSpace(1536, 2048).Size().y, 1440);
    EXPECT_FLOAT_EQ(CanvasSpace(1536, 2048).ContentRatio(), 0.75f);
    EXPECT_EQ(CanvasSpace(0, -5).PixelWidth(), 1) << "a degenerate size counts as one pixel";
}

TEST(Canvas, SizesTheApplicationAndTheSceneRootFromTheTarget) {
    RenderFixture f(768, 1024);
    EXPECT_EQ(f.app.App().ScreenWidth(), 768);
    EXPECT_EQ(f.app.App().ScreenHeight(), 1024);
    EXPECT_EQ(f.app.GetScene().Root().Rect().sizeDelta, (Vec2{1080, 1440}));
    // A full-screen child stretches to the canvas.
    auto& full = f.AddImage("full", {0, 0}, {0, 0}, "", {1, 1, 1, 1});
    full.GetNode().Rect().StretchToParent();
    f.app.Frame();
    EXPECT_EQ(f.target.At(0, 0), Rgb(255, 255, 255));
    // The opposite corner's last pixel shows that the stretch reaches all four edges.
    EXPECT_EQ(f.target.At(767, 1023), Rgb(255, 255, 255));
}

TEST(CanvasSpace, AFrameWiderThanATabletKeepsA3To4View) {
    struct Case {
        int w, h, view;
    };
    const Case cases[] = {
        {1080, 1920, 1080}, // phone: the whole frame
        {1536, 2048, 1536}, // tablet 3:4: the whole frame
        {1000, 1000, 750},  // square
        {1920, 1080, 810},  // landscape
        {5, 1, 1},          // degenerate, never empty
    };
    for (const Case& c : cases) EXPECT_EQ(CanvasSpace::ViewWidth(c.w, c.h), c.view) << c.w << "x" << c.h;
}

TEST(CanvasSpace, ReportsTheViewAndTheBandsBesideItInTheFrame) {
    using engine::PixelRect;
    struct Case {
        int view, h, frame;
        int left;
        PixelRect leftBand, rightBand;
    };
    const Case cases[] = {
        {1080, 1920, 1080, 0, {0, 0, 0, 1920}, {1080, 0, 0, 1920}},      // phone: no bands
        {1080, 1920, 0, 0, {0, 0, 0, 1920}, {1080, 0, 0, 1920}},         // no frame given: the view is the frame
        {810, 1080, 1920, 555, {0, 0, 555, 1080}, {1365, 0, 555, 1080}}, // a maximised desktop window
        {675, 900, 1600, 462, {0, 0, 462, 900}, {1137, 0, 463, 900}},    // an odd remainder goes right
    };
    for (const Case& c : cases) {
        const CanvasSpace space(c.view, c.h, c.frame);
        EXPECT_EQ(space.FrameWidth(), std::max(c.frame, c.view)) << c.view << " in " << c.frame;
        EXPECT_EQ(space.ViewLeft(), c.left) << c.view << " in " << c.frame;
        EXPECT_EQ(space.LeftBand(), c.leftBand) << c.view << " in " << c.frame;
        EXPECT_EQ(space.RightBand(), c.rightBand) << c.view << " in " << c.frame;
        EXPECT_EQ(space.HasBands(), c.frame > c.view) << c.view << " in " << c.frame;
        // The canvas itself is the view's, whatever the frame.
        EXPECT_EQ(space.Size(), CanvasSpace(c.view, c.h).Size());
        EXPECT_EQ(space.Scale(), CanvasSpace(c.view, c.h).Scale());
    }
    EXPECT_FALSE(CanvasSpace(810, 1080, 1920) == CanvasSpace(810, 1080, 1600)) << "a wider frame is another space";
}

// On a landscape frame the canvas (1080 x 1440, the tablet layout) sits in the middle at
// full height, and its layout and touches know only the view.
TEST(Canvas, AWideFrameDrawsTheCanvasInItsMiddle) {
    RenderFixture f(1600, 900);
    EXPECT_EQ(f.app.App().ScreenWidth(), 675);
    EXPECT_EQ(f.app.App().ScreenHeight(), 900);
    EXPECT_EQ(f.app.GetScene().Root().Rect().sizeDelta, (Vec2{1080, 1440}));
    EXPECT_EQ(f.canvas.Space().FrameWidth(), 1600);
    auto& box = f.AddImage("box", {100, 100}, {0, 0}, "", {1, 1, 1, 1});
    box.GetNode().Rect().anchoredPosition = {-490, 0}; // touching the view's left edge
    f.app.Frame();
    const int left = (1600 - 675) / 2;
    EXPECT_EQ(f.target.At(left - 1, 450), Rgb(0, 0, 0)) << "nothing covers the canvas: the bands keep the background";
    EXPECT_EQ(f.target.At(left + 1, 450), Rgb(255, 255, 255));
    EXPECT_EQ(f.target.At(left + 676, 450), Rgb(0, 0, 0));
}

// What covers the whole canvas runs on into the bands, mirrored at the view's edges, under
// a shade that deepens towards the frame's edges; a tint over the canvas dims them too.
TEST(Canvas, TheBandsCarryOnWhatCoversTheCanvas) {
    RenderFixture f(1600, 900);
    const int left = (1600 - 675) / 2, right = left + 675;
    auto& backdrop = f.AddImage("backdrop", {0, 0}, {0, 0}, "quadrants");
    backdrop.GetNode().Rect().StretchToParent();
    f.app.Frame();
    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    EXPECT_EQ(f.target.At(left + 2, 10), Rgb(255, 0, 0));
    EXPECT_EQ(f.target.At(left - 3, 10).r, 255) << "the mirror of the view's left edge, unshaded at the seam";
    EXPECT_EQ(f.target.At(left - 3, 890).b, 255);
    const auto mirroredFar = f.target.At(left - 400, 10); // the mirror of the view's x = 399: its right half
    EXPECT_GT(mirroredFar.g, 150);
    EXPECT_EQ(mirroredFar.r, 0);
    EXPECT_EQ(f.target.At(right + 2, 10).g, 255) << "the mirror of the view's right edge";
    const auto edge = f.target.At(2, 890); // beyond the mirrored copy, upright again: the view's right half
    EXPECT_GT(edge.r, 120) << "white, shaded";
    EXPECT_LT(edge.r, 200) << "the frame's edge is shaded";
    EXPECT_EQ(edge.r, edge.b);

    // A popup's dimming over the whole canvas dims the bands as well.
    auto& tint = f.AddImage("tint", {0, 0}, {0, 0}, "", {0, 0, 0, 0.5f});
    tint.GetNode().Rect().StretchToParent();
    f.app.Frame();
    EXPECT_NEAR(f.target.At(left - 3, 10).r, 128, 2);
    EXPECT_NEAR(f.target.At(left + 2, 10).r, 128, 2);

    // A clip keeps what it holds inside the canvas.
    tint.GetNode().SetActive(false);
    backdrop.GetNode().SetActive(false);
    auto& clip = f.Box("clip", {0, 0});
    clip.Rect().StretchToParent();
    clip.AddComponent<engine::Mask>();
    auto& inside = f.AddImage("inside", {0, 0}, {0, 0}, "", {1, 1, 1, 1}, &clip);
    inside.GetNode().Rect().StretchToParent();
    f.app.Frame();
    EXPECT_EQ(f.target.At(left + 2, 450), Rgb(255, 255, 255));
    EXPECT_EQ(f.target.At(left - 3, 450), Rgb(0, 0, 0));
}

TEST(Canvas, TheBandBackdropLiesUnderWhatTheCanvasCarriesOn) {
    engine::testing::HeadlessApp app;
    engine::OffscreenTarget target(1920, 1080);
    engine::Canvas::Options options = RenderFixture::Options();
    options.bandBackdrop = "quadrants";
    engine::Canvas canvas(app.App(), target, options);
    app.Frame();
    EXPECT_EQ(target.At(555 - 3, 10).r, 255) << "the backdrop's own mirror at the seam";
    EXPECT_EQ(target.At(555 + 3, 10), Rgb(0, 0, 0)) << "the canvas itself draws nothing";
    EXPECT_EQ(target.At(1365 + 3, 1070).r, 255) << "white, the right band's seam";

    // A phone frame has no bands: nothing is drawn for them.
    engine::testing::HeadlessApp phoneApp;
    engine::OffscreenTarget phone(1080, 1920);
    engine::Canvas phoneCanvas(phoneApp.App(), phone, options);
    phoneApp.Frame();
    EXPECT_EQ(phone.At(2, 10), Rgb(0, 0, 0));
}

TEST(Canvas, DrawsOnlyWhenSomethingChanged) {
    RenderFixture f;
    auto& image = f.AddImage("box", {100, 100}, {0, 0}, "red");
    auto& label = f.Box("label", {400, 100}, {0, 300}).AddComponent<engine::Text>();
    label.text = "Idle";
    f.app.Frame();
    EXPECT_EQ(f.canvas.FramesDrawn(), 1);
    EXPECT_GT(f.canvas.LastFrame().drawCalls, 2);
    EXPECT_EQ(f.canvas.LastFrame().spritesRasterised, 1);
    EXPECT_EQ(f.canvas.LastFrame().textsRasterised, 1);

    f.app.Frame(30);
    EXPECT_EQ(f.canvas.FramesDrawn(), 1);
    EXPECT_EQ(f.canvas.FramesSkipped(), 30);
    EXPECT_EQ(f.canvas.LastFrame().drawCalls, 0);
    EXPECT_EQ(f.At({0, 0}), Rgb(255, 0, 0)) << "the last picture stays";

    image.color.a = 0.5f; // a fade: drawn again, nothing rasterised again
    f.app.Frame();
    EXPECT_EQ(f.canvas.FramesDrawn(), 2);
    EXPECT_EQ(f.canvas.LastFrame().spritesRasterised, 0);
    EXPECT_EQ(f.canvas.LastFrame().textsRasterised, 0);
    f.app.Frame();
    EXPECT_EQ(f.canvas.FramesDrawn(), 2);

    f.canvas.Invalidate();
    f.app.Frame(2);
    EXPECT_EQ(f.canvas.FramesDrawn(), 3);

    // A tween moves the box for 0.5 s: every frame of it draws, then drawing stops.
    engine::Tween::To(
        image.Lifetime(), [&] { return image.GetNode().Rect().anchoredPosition; },
        [&](Vec2 p) { image.GetNode().Rect().anchoredPosition = p; }, Vec2{0, -300}, 0.5f);
    f.app.Advance(1.0);
    EXPECT_NEAR(static_cast<double>(f.canvas.FramesDrawn()), 3 + 30, 2);
    const auto drawn = f.canvas.FramesDrawn();
    f.app.Frame(10);
    EXPECT_EQ(f.canvas.FramesDrawn(), drawn);
}

// A target whose size can change (like a window being resized) drawing into a fixed surface.
class ResizableTarget : public engine::RenderTarget {
public:
    SDL_Renderer* Sdl() override { return frame.Sdl(); }
    int PixelWidth() const override { return width; }
    int PixelHeight() const override { return height; }
    int FrameWidth() const override { return frameWidth; }
    void BeginFrame() override { UseView(frame.Sdl(), frameWidth, width, height); }
    void Present() override { frame.Present(); }
    bool TakeRedrawRequest() override { return std::exchange(redraw, false); }

    engine::OffscreenTarget frame{1080, 1920};
    int width = 540;
    int height = 960;
    int frameWidth = 540;
    bool redraw = false;
};

// A landscape window made wider keeps its view (its height sets it) and draws again, so
// the new width of the bands is filled.
TEST(Canvas, AWiderFrameAroundTheSameViewDrawsTheBandsAgain) {
    engine::testing::HeadlessApp app;
    ResizableTarget target;
    target.width = 270;
    target.height = 360;
    target.frameWidth = 640;
    engine::Canvas canvas(app.App(), target, RenderFixture::Options());
    auto& node = app.CreateNode("back");
    node.Rect().StretchToParent();
    node.AddComponent<engine::Image>().sprite = "quadrants";
    app.Frame();
    EXPECT_EQ(target.frame.At(700, 10), Rgb(0, 0, 0));
    app.Frame();
    EXPECT_EQ(canvas.LastFrame().drawCalls, 0);

    target.frameWidth = 800;
    app.Frame();
    EXPECT_EQ(app.App().ScreenWidth(), 270) << "the canvas keeps its view";
    EXPECT_GT(canvas.LastFrame().drawCalls, 0);
    EXPECT_GT(target.frame.At(700, 10).r, 100) << "the right band reaches the new edge";
}

TEST(Canvas, ANewTargetSizeRedrawsWithSpritesAtTheNewScale) {
    engine::testing::HeadlessApp app;
    ResizableTarget target;
    engine::Canvas canvas(app.App(), target, RenderFixture::Options());
    auto& node = app.CreateNode("box");
    node.Rect().sizeDelta = {200, 200};
    node.AddComponent<engine::Image>().sprite = "quadrants";
    app.Frame();
    EXPECT_EQ(canvas.LastFrame().spritesRasterised, 1);
    app.Frame();
    EXPECT_EQ(canvas.LastFrame().drawCalls, 0);

    target.width = 1080;
    target.height = 1920;
    app.Frame();
    EXPECT_EQ(app.App().ScreenWidth(), 1080);
    EXPECT_GT(canvas.LastFrame().drawCalls, 0);
    EXPECT_EQ(canvas.LastFrame().spritesRasterised, 1) << "twice the pixels per unit: rasterised again";
    EXPECT_EQ(target.frame.At(445, 865), Rgb(255, 0, 0)) << "200 pixels wide now";

    app.Frame();
    EXPECT_EQ(canvas.LastFrame().drawCalls, 0);
    target.redraw = true; // the window was uncovered
    app.Frame();
    EXPECT_GT(canvas.LastFrame().drawCalls, 0);
}

TEST(Canvas, ItsFontsMeasureTextWhileItLives) {
    // The current measurer is shared by the process; null here also shows that no earlier test
    // left one behind.
    EXPECT_EQ(engine::TextMeasurer::Current(), nullptr);
    {
        RenderFixture f;
        auto* measurer = engine::TextMeasurer::Current();
        // Asserted, not expected, because the pointer is used on the next line.
        ASSERT_EQ(measurer, &f.canvas.Fonts());
        // A width of 0 means no wrapping; the third call below passes a real limit.
        const Vec2 one = measurer->Measure("Fonts/Skranji", 40, "Coins", 0, 1);
        const Vec2 two = measurer->Measure("Fonts/Skranji", 80, "Coins", 0, 1);
        EXPECT_GT(one.x, 60);
        EXPECT_NEAR(two.x / one.x, 2.0, 0.15);
        // The limit is one and a half times the width of "Coins", too narrow for the longer text,
        // so it must break. A height above 1.5 lines means at least two lines.
        const Vec2 wrapped = measurer->Measure("Fonts/Skranji", 40, "Coins and more coins", one.x * 1.5f, 1);
        EXPECT_LE(wrapped.x, one.x * 1.5f);
        EXPECT_GT(wrapped.y, one.y * 1.5f);
    }
    EXPECT_EQ(engine::TextMeasurer::Current(), nullptr);
}

TEST(Screenshot, WritesThePictureAsAValidPng) {
    RenderFixture f(360, 640);
    f.AddImage("q", {540, 540}, {0, 0}, "quadrants");
    f.app.Frame();
    engine::testing::TempDir dir("tiliora-shot");
    const auto file = dir.Path() / "shot.png";
    ASSERT_TRUE(f.target.SavePng(file));

    std::ifstream in(file, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    SDL_Surface* back = IMG_Load(file.string().c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 360);
    EXPECT_EQ(back->h, 640);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
    Uint8 r, g, b, a;
    const auto* px = static_cast<const Uint32*>(argb->pixels);
    SDL_GetRGBA(px[(320 - 45) * (argb->pitch / 4) + (180 - 45)], argb->format, &r, &g, &b, &a);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{255, 0, 0, 255}));
    SDL_FreeSurface(argb);
    SDL_FreeSurface(back);

    EXPECT_FALSE(f.target.SavePng(dir.Path() / "no" / "such" / "folder" / "shot.png"));
    EXPECT_TRUE(f.app.Logs().Contains(engine::LogLevel::Error, "screenshot not written to "));
    // A device that takes nothing: the bytes never landed, so it is not "written".
    std::string error;
    EXPECT_FALSE(f.target.SavePng("/dev/full", &error));
    EXPECT_NE(error.find("cannot write /dev/full: No space left on device"), std::string::npos) << error;
}

} // namespace
