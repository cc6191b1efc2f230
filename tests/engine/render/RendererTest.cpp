// Software renderer, read back pixel by pixel: placement, blending, fills, nine-slice, rotation, clips, text.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/FontLibrary.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::Color;
using engine::FillMethod;
using engine::Node;
using engine::Vec2;
using engine::testing::RenderFixture;
using engine::testing::Rgb;

constexpr auto kBlack = Rgb(0, 0, 0);
constexpr auto kRed = Rgb(255, 0, 0);
constexpr auto kGreen = Rgb(0, 255, 0);
constexpr auto kBlue = Rgb(0, 0, 255);
constexpr auto kWhite = Rgb(255, 255, 255);

// Allows a difference of two steps per channel for rounding in blends; used as a truth value.
int Near(int a, int b) { return std::abs(a - b) <= 2; }
// Alpha is not compared.
bool Close(engine::OffscreenTarget::Pixel p, engine::OffscreenTarget::Pixel q) {
    return Near(p.r, q.r) && Near(p.g, q.g) && Near(p.b, q.b);
}

// The box centre is pixel (240, 460), so 200 x 100 covers x 140 to 339 and y 410 to 509. The black
// checks sit one pixel past the left, right and bottom edges, which catches a box that is shifted
// or a pixel too large.
TEST(Renderer, PlacesRectanglesByTheCanvasMapping) {
    RenderFixture f;
    f.AddImage("box", {200, 100}, {-300, 500}, "", Color::Rgb(0x3366cc));
    f.app.Frame();
    const auto blue = Rgb(0x33, 0x66, 0xcc);
    EXPECT_EQ(f.At({-300, 500}), blue);
    EXPECT_EQ(f.target.At(140, 410), blue) << "top-left pixel of the box";
    EXPECT_EQ(f.target.At(339, 509), blue) << "bottom-right pixel of the box";
    EXPECT_EQ(f.target.At(139, 410), kBlack);
    EXPECT_EQ(f.target.At(340, 460), kBlack);
    EXPECT_EQ(f.target.At(240, 510), kBlack);
}

TEST(Renderer, LaterDrawsCoverEarlierOnesAndOpacityBlends) {
    RenderFixture f;
    auto& bottom = f.AddImage("bottom", {400, 400}, {0, 0}, "red");
    f.AddImage("top", {200, 200}, {0, 0}, "white", {1, 1, 1, 1}, &bottom.GetNode());
    // The image below is a child of this group, so its position (0, 0) lands on canvas (0, -500),
    // clear of the red square.
    Node* half = &f.Box("halfGroup", {400, 400}, {0, -500});
    half->AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    f.AddImage("halfWhite", {200, 200}, {0, 0}, "white", {1, 1, 1, 0.5f}, half);
    f.app.Frame();
    // This point is inside the red square, which reaches 200 units from the centre, but outside
    // the white one, which reaches 100.
    EXPECT_EQ(f.At({150, 150}), kRed);
    EXPECT_EQ(f.At({0, 0}), kWhite) << "the child draws over its parent";
    // Group and image opacity multiply: 0.5 x 0.5 x 255 is 63.75, so about 64 is expected. The
    // three channels must also be equal, since white over black has no tint.
    const auto quarter = f.At({0, -500});
    EXPECT_TRUE(Near(quarter.r, 64) && quarter.r == quarter.g && quarter.g == quarter.b)
        << "white at 0.5 x 0.5 over black";
}

// The rectangle spans x -100 to 100 and y -50 to 50, and the first four points are the middles of
// its quadrants. Art that kept its square shape would be only 100 wide and leave (-99, 49) black.
TEST(Renderer, SpritesAreRasterisedToTheirRectangle) {
    RenderFixture f;
    f.AddImage("q", {200, 100}, {0, 0}, "quadrants"); // 20x20 art stretched to 2:1
    f.app.Frame();
    EXPECT_EQ(f.At({-50, 25}), kRed);
    EXPECT_EQ(f.At({50, 25}), kGreen);
    EXPECT_EQ(f.At({-50, -25}), kBlue);
    EXPECT_EQ(f.At({50, -25}), kWhite);
    EXPECT_EQ(f.At({-99, 49}), kRed) << "the art fills the whole rectangle";
    EXPECT_EQ(f.At({-101, 0}), kBlack);
}

// White times the tint is the tint itself; Close leaves room for rounding in the multiplication.
TEST(Renderer, TintMultipliesTheSprite) {
    RenderFixture f;
    f.AddImage("tinted", {100, 100}, {0, 0}, "white", Color::Rgb(0x80ff40));
    f.app.Frame();
    EXPECT_TRUE(Close(f.At({0, 0}), Rgb(0x80, 0xff, 0x40)));
}

// Runs one bar with a sprite and one with plain colour, so both must cut at the same place.
TEST(Renderer, HorizontalFillShowsTheLeftPart) {
    for (float amount : {0.25f, 0.5f, 0.9f}) {
        SCOPED_TRACE(amount);
        RenderFixture f;
        auto& bar = f.AddImage("bar", {400, 40}, {0, 0}, "white");
        bar.fillMethod = FillMethod::Horizontal;
        bar.fillAmount = amount;
        auto& plain = f.AddImage("plainBar", {400, 40}, {0, -100}, "", Color::Rgb(0xffffff));
        plain.fillMethod = FillMethod::Horizontal;
        plain.fillAmount = amount;
        f.app.Frame();
        // The bar starts at x -200 and is 400 wide: 0.25 puts the edge at -100, 0.5 at 0 and 0.9
        // at 160. The checks stay 3 units away from it, so the exact pixel of the cut is left
        // open.
        const float edge = -200 + 400 * amount;
        for (float y : {0.0f, -100.0f}) {
            EXPECT_EQ(f.At({-198, y}), kWhite);
            EXPECT_EQ(f.At({edge - 3, y}), kWhite);
            EXPECT_EQ(f.At({edge + 3, y}), kBlack);
        }
    }
}

// Clockwise from the top, the sample points lie at about 59, 121, 239 and 301 degrees. Amounts of
// 0.25, 0.5 and 0.75 end at 90, 180 and 270 degrees, each between two samples, and 0.99 ends at
// about 356, past them all.
TEST(Renderer, RadialFillGoesClockwiseFromTheTop) {
    // Sample points in the four quadrants around the centre of a 400 x 400 image.
    struct Case {
        float amount;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const Case cases[] = {
        {0.25f, true, false, false, false},
        {0.5f, true, true, false, false},
        {0.75f, true, true, true, false},
        {0.99f, true, true, true, true},
    };
    for (const Case& c : cases) {
        // The empty name repeats each case with a plain colour instead of a sprite.
        for (const char* sprite : {"white", ""}) {
            SCOPED_TRACE(std::to_string(c.amount) + " sprite '" + sprite + "'");
            RenderFixture f;
            auto& dial = f.AddImage("dial", {400, 400}, {0, 0}, sprite, {1, 1, 1, 1});
            dial.fillMethod = FillMethod::Radial360;
            dial.fillAmount = c.amount;
            f.app.Frame();
            // Points just inside each quadrant's middle (45 degrees from the axes).
            EXPECT_EQ(f.At({100, 60}) == kWhite, c.topRight);
            // Comparing with the expected bool means a false case only demands that the pixel is
            // not fully white.
            EXPECT_EQ(f.At({100, -60}) == kWhite, c.bottomRight);
            EXPECT_EQ(f.At({-100, -60}) == kWhite, c.bottomLeft);
            EXPECT_EQ(f.At({-100, 60}) == kWhite, c.topLeft);
        }
    }
}

// Red, green and blue stand for corners, edges and middle in the frame sprite. A point 5 units
// from two sides is in a corner, one 5 from the top and 15 from the left is on the top edge, and
// one 15 from both is in the middle.
TEST(Renderer, NineSliceKeepsCornersAndStretchesTheMiddle) {
    RenderFixture f;
    f.AddImage("wide", {300, 150}, {0, 400}, "frame");
    f.AddImage("tiny", {10, 10}, {0, -400}, "frame"); // smaller than its corners
    f.app.Frame();
    // 300 x 150 at (0, 400): spans x -150..150, y 325..475; corners stay 10 units.
    EXPECT_EQ(f.At({-145, 470}), kRed);
    EXPECT_EQ(f.At({145, 470}), kRed);
    EXPECT_EQ(f.At({-145, 330}), kRed);
    EXPECT_EQ(f.At({145, 330}), kRed);
    EXPECT_EQ(f.At({-135, 470}), kGreen) << "just past the corner: the top edge";
    EXPECT_EQ(f.At({0, 470}), kGreen);
    EXPECT_EQ(f.At({-145, 400}), kGreen) << "left edge";
    EXPECT_EQ(f.At({-135, 460}), kBlue) << "the middle begins right after the borders";
    EXPECT_EQ(f.At({130, 340}), kBlue);
    // The tiny one shrinks its corners alike: four 5-unit red corners, no middle.
    EXPECT_EQ(f.At({-3, -397}), kRed);
    EXPECT_EQ(f.At({3, -403}), kRed);
}

// The frame is laid out over the full 400 units and then cut at x 0. Squeezed into the filled half
// instead, it would have its right border at (-5, 0), where the middle's blue is expected.
TEST(Renderer, SlicedHorizontalFillCutsTheSprite) {
    RenderFixture f;
    auto& bar = f.AddImage("bar", {400, 60}, {0, 0}, "frame");
    bar.fillMethod = FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    f.app.Frame();
    EXPECT_EQ(f.At({-195, 25}), kRed);
    EXPECT_EQ(f.At({-5, 0}), kBlue);
    EXPECT_EQ(f.At({5, 0}), kBlack);
    EXPECT_EQ(f.At({195, 25}), kBlack);
}

// Both bars become 40 wide and 400 tall, so the points 180 above and below the centre are covered.
// The point 100 to the side, which the unturned bar would cover, is black.
TEST(Renderer, RotationTurnsTheDrawing) {
    RenderFixture f;
    auto& tall = f.AddImage("turned", {400, 40}, {0, 0}, "white");
    tall.GetNode().Rect().angle = 90; // now 40 wide, 400 tall
    auto& plain = f.AddImage("turnedPlain", {400, 40}, {300, 0}, "", {1, 1, 1, 1});
    plain.GetNode().Rect().angle = 90;
    auto& q = f.AddImage("quarters", {200, 200}, {0, -500}, "quadrants");
    // A quarter turn counter-clockwise takes an offset (x, y) from the centre to (-y, x). Red at
    // (-50, 50) goes to (-50, -50), which is canvas (-50, -550), and green at (50, 50) goes to
    // (-50, 50), canvas (-50, -450).
    q.GetNode().Rect().angle = 90; // counter-clockwise: red moves to bottom-left
    f.app.Frame();
    for (float x : {0.0f, 300.0f}) {
        EXPECT_EQ(f.At({x, 180}), kWhite);
        EXPECT_EQ(f.At({x, -180}), kWhite);
        EXPECT_EQ(f.At({x + 100, 0}), kBlack);
    }
    EXPECT_EQ(f.At({-50, -550}), kRed);
    EXPECT_EQ(f.At({-50, -450}), kGreen);
    EXPECT_EQ(f.At({50, -550}), kBlue);
    EXPECT_EQ(f.At({50, -450}), kWhite);
}

// A negative x scale mirrors about the node's centre: the square stays in place while its left and
// right halves change sides.
TEST(Renderer, MirroredScaleFlipsTheSprite) {
    RenderFixture f;
    auto& q = f.AddImage("mirrored", {200, 200}, {0, 0}, "quadrants");
    q.GetNode().Rect().scale = {-1, 1};
    f.app.Frame();
    EXPECT_EQ(f.At({-50, 50}), kGreen);
    EXPECT_EQ(f.At({50, 50}), kRed);
}

TEST(Renderer, MaskClipsChildren) {
    RenderFixture f;
    Node& window = f.Box("window", {200, 200}, {0, 0});
    // The window spans -100 to 100 both ways; the samples at 95 and 105 lie 5 units inside and
    // outside its border.
    window.AddComponent<engine::Mask>().showMaskGraphic = false;
    f.AddImage("content", {600, 600}, {0, 0}, "white", {1, 1, 1, 1}, &window);
    // This image has no link to the window and lies outside it, so it shows up only if the clip
    // has been taken away again.
    f.AddImage("outside", {100, 100}, {0, 400}, "red");
    f.app.Frame();
    EXPECT_EQ(f.At({0, 0}), kWhite);
    EXPECT_EQ(f.At({95, 95}), kWhite);
    EXPECT_EQ(f.At({105, 0}), kBlack);
    EXPECT_EQ(f.At({0, -150}), kBlack);
    EXPECT_EQ(f.At({0, 400}), kRed) << "the clip ends with the mask's children";
}

// Three different failures end in the same magenta box: a name the manifest lacks, a file without
// an svg element and a file that cannot be read.
TEST(Renderer, UnknownAndBrokenSpritesDrawMagentaAndWarnOncePerName) {
    RenderFixture f;
    f.AddImage("unknown", {100, 100}, {-300, 0}, "no-such-sprite");
    f.AddImage("unknownAgain", {100, 100}, {-300, 300}, "no-such-sprite");
    f.AddImage("broken", {100, 100}, {0, 0}, "broken");
    f.AddImage("absent", {100, 100}, {300, 0}, "absent");
    f.app.Frame();
    const auto magenta = Rgb(255, 0, 255);
    EXPECT_EQ(f.At({-300, 0}), magenta);
    EXPECT_EQ(f.At({-300, 300}), magenta);
    EXPECT_EQ(f.At({0, 0}), magenta);
    EXPECT_EQ(f.At({300, 0}), magenta);
    // Drawing again after Invalidate shows that the warning is not repeated with later draws; two
    // images share the unknown name for the same reason.
    f.canvas.Invalidate();
    f.app.Frame(3);
    int unknown = 0;
    for (const auto& line : f.app.Logs().Lines()) {
        // The comparison adds 1 for each matching line, so this counts the lines about that name.
        unknown += line.text.find("\"no-such-sprite\" is not in the sprite manifest") != std::string::npos;
    }
    EXPECT_EQ(unknown, 1);
    EXPECT_TRUE(f.app.Logs().Contains(engine::LogLevel::Warning, "sprite \"broken\": "));
    EXPECT_TRUE(f.app.Logs().Contains(engine::LogLevel::Warning, "is not usable (no <svg> element)"));
    EXPECT_TRUE(f.app.Logs().Contains(engine::LogLevel::Warning, "sprite \"absent\": cannot read"));
}

TEST(Renderer, TextIsDrawnInTheTextColourInEveryScript) {
    struct Case {
        const char* font;
        const char* text;
    };
    const Case cases[] = {
        {"Fonts/Skranji", "Play now"},
        {"Fonts/ChalkboardSE-Bold", "Играть сейчас"},
        {"Fonts/jaFont", "今すぐプレイ"},
        {"Fonts/Skranji", "今すぐプレイ"}, // a Latin font borrows the glyphs it lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RenderFixture f;
        auto& label = f.Box("label", {800, 120}, {0, 0}).AddComponent<engine::Text>();
        label.text = c.text;
        label.font = c.font;
        label.fontSize = 60;
        label.color = Color::Rgb(0xffcc00);
        f.app.Frame();
        // The box has 800 x 120 = 96000 pixels, so 1500 is about 1.6 percent: low enough for thin
        // strokes, but far above stray specks.
        EXPECT_GT(f.Ink({-400, -60}, {400, 60}), 1500) << "glyphs cover a good part of the box";
        // This band starts 40 units above the label's top edge and runs across the full frame
        // width.
        EXPECT_EQ(f.Ink({-540, 100}, {540, 900}), 0) << "nothing outside";
        // Somewhere fully inside a stroke the colour is the text colour.
        bool solid = false;
        // These are the pixels of the label's rectangle. The match is exact, because edge pixels
        // mixed with the background differ from the text colour; one full pixel is enough and ends
        // both loops.
        for (int y = 900; y < 1020 && !solid; ++y) {
            for (int x = 140; x < 940 && !solid; ++x) solid = f.target.At(x, y) == Rgb(0xff, 0xcc, 0x00);
        }
        EXPECT_TRUE(solid);
        int missing = 0;
        // Counts log lines containing the word "font", whatever their level, so a new message with
        // that word would fail this test too.
        for (const auto& line : f.app.Logs().Lines()) missing += line.text.find("font") != std::string::npos;
        EXPECT_EQ(missing, 0) << "every font of the manifest is installed";
    }
}

// The rectangle is 1000 x 600. The left and right strips are 200 wide, the top and bottom ones 100
// high, and they overlap in the corners. Centred text must leave all four empty, which keeps it
// within x -300 to 300 and y -200 to 200.
TEST(Renderer, TextAlignsInsideItsRectangle) {
    struct Case {
        engine::TextAlign align;
        bool left, right, top, bottom; // where ink is expected
    };
    const Case cases[] = {
        {engine::TextAlign::TopLeft, true, false, true, false},
        {engine::TextAlign::BottomRight, false, true, false, true},
        {engine::TextAlign::Center, false, false, false, false},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        auto& label = f.Box("label", {1000, 600}, {0, 0}).AddComponent<engine::Text>();
        label.text = "ok";
        label.fontSize = 80;
        label.alignment = c.align;
        f.app.Frame();
        EXPECT_EQ(f.Ink({-500, -300}, {-300, 300}) > 0, c.left);
        EXPECT_EQ(f.Ink({300, -300}, {500, 300}) > 0, c.right);
        EXPECT_EQ(f.Ink({-500, 200}, {500, 300}) > 0, c.top);
        EXPECT_EQ(f.Ink({-500, -300}, {500, -200}) > 0, c.bottom);
    }
}

// The rasterised count is per frame: 1 for 100 x 100, 1 for 200 x 200, then 0 on going back,
// because the first texture was kept next to the second.
TEST(Renderer, ScalingANodeRasterisesItsSpriteAnewAndKeepsTheOldSize) {
    RenderFixture f;
    auto& image = f.AddImage("hex", {100, 100}, {0, 0}, "quadrants");
    f.app.Frame();
    EXPECT_EQ(f.canvas.LastFrame().spritesRasterised, 1);
    image.GetNode().Rect().scale = {2, 2};
    f.app.Frame();
    EXPECT_EQ(f.canvas.LastFrame().spritesRasterised, 1) << "200 x 200 is a new size";
    // At the old size the image would reach only 50 units from its centre, so this point proves
    // the larger drawing.
    EXPECT_EQ(f.At({-90, 90}), kRed) << "and is drawn at that size";
    image.GetNode().Rect().scale = {1, 1};
    f.app.Frame();
    EXPECT_EQ(f.canvas.LastFrame().spritesRasterised, 0) << "100 x 100 is still cached";
    EXPECT_EQ(f.canvas.GetRenderer().Sprites().GetStats().textures, 2);
}

} // namespace
