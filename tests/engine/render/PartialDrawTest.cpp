// Drawing only what changed: the damage between two draw lists, and a picture drawn in parts equal to one drawn whole.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/DamageTracker.h"
#include "engine/ui/Mask.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::DamageTracker;
using engine::DrawCommand;
using engine::DrawList;
using engine::PixelRect;

// An off-screen frame that keeps its picture like a window drawn in software, and
// remembers which parts each frame presented.
class KeepingTarget : public engine::RenderTarget {
public:
    // Drawing goes to the wrapped off-screen target, so tests can read its pixels. This class adds
    // the promise that the picture is kept and a record of how each frame was presented.
    KeepingTarget(int w, int h) : inner(w, h) {}
    SDL_Renderer* Sdl() override { return inner.Sdl(); }
    int PixelWidth() const override { return inner.PixelWidth(); }
    int PixelHeight() const override { return inner.PixelHeight(); }
    int FrameWidth() const override { return inner.FrameWidth(); }
    void BeginFrame() override { inner.BeginFrame(); }
    void Present() override {
        presentedWhole = true;
        inner.Present();
    }
    // Tells the canvas that the last picture is still there, without which drawing only the
    // changed parts would leave the rest undefined.
    bool KeepsLastFrame() const override { return true; }
    void PresentParts(const std::vector<PixelRect>& parts) override {
        presentedWhole = false;
        // A whole frame does not clear this list, so it describes the latest frame only while
        // presentedWhole is false.
        presentedParts = parts;
        inner.Present();
    }
    engine::OffscreenTarget inner;
    // False from the start, so a test that finds it true knows that Present has run.
    bool presentedWhole = false;
    std::vector<PixelRect> presentedParts;
};

// The transform only moves the box, without scale or rotation, and the corner is at the origin.
// Footprints depends on both.
DrawCommand Box(float x, float y, float w, float h, engine::Color color = {1, 1, 1, 1}) {
    DrawCommand c;
    c.transform = {1, 0, 0, 1, x, y};
    c.min = {0, 0};
    c.max = {w, h};
    c.color = color;
    return c;
}

// Gives one rectangle per command in the same order as the list. Taking the position from the
// translation and the size from max is right only for commands made by Box: Box(10, 10, 20, 20)
// becomes {10, 10, 20, 20}.
std::vector<PixelRect> Footprints(const DrawList& list) {
    std::vector<PixelRect> out;
    for (const DrawCommand& c : list) {
        out.push_back({static_cast<int>(c.transform.tx), static_cast<int>(c.transform.ty), static_cast<int>(c.max.x),
                       static_cast<int>(c.max.y)});
    }
    return out;
}

constexpr PixelRect kView{0, 0, 400, 400};

TEST(DamageTracker, NamesOnlyWhereCommandsCameOrWent) {
    DamageTracker tracker;
    std::vector<PixelRect> parts;
    DrawList list{Box(0, 0, 400, 400), Box(10, 10, 20, 20), Box(300, 300, 20, 20)};
    // Update compares the list with that of the call before. False means the whole frame has to be
    // drawn; true means that redrawing the parts is enough, and they may be empty.
    EXPECT_FALSE(tracker.Update(list, Footprints(list), kView, parts)) << "a first frame is drawn whole";

    EXPECT_TRUE(tracker.Update(list, Footprints(list), kView, parts));
    EXPECT_TRUE(parts.empty()) << "the same list changes no pixel";

    list[1].transform.tx = 40; // the small box moves right, by less than its width past its old place
    ASSERT_TRUE(tracker.Update(list, Footprints(list), kView, parts));
    ASSERT_EQ(parts.size(), 1u) << "where it was and where it is, as one rectangle";
    // The old place spans x 10 to 30 and the new one 40 to 60, so the rectangle round both starts
    // at 10 and is 50 wide.
    EXPECT_EQ(parts[0], (PixelRect{10, 10, 50, 20}));

    list[2].color = {1, 0, 0, 1};
    // Moving the box back in the same update as the colour change gives two damaged areas, one
    // near the top left corner and one at 300, 300.
    list[1].transform.tx = 10;
    ASSERT_TRUE(tracker.Update(list, Footprints(list), kView, parts));
    EXPECT_EQ(parts.size(), 2u) << "two changes far apart stay two parts";

    std::swap(list[1], list[2]);
    EXPECT_FALSE(tracker.Update(list, Footprints(list), kView, parts)) << "a change of order is drawn whole";
    // The list is the same as in the call before, so only the new view size can be the reason for
    // drawing whole.
    EXPECT_FALSE(tracker.Update(list, Footprints(list), {0, 0, 300, 300}, parts)) << "so is another view size";
    tracker.Forget();
    // List and view both repeat the previous call, so here the reason can only be Forget.
    EXPECT_FALSE(tracker.Update(list, Footprints(list), {0, 0, 300, 300}, parts)) << "and a frame after Forget";
}

TEST(DamageTracker, MergesPartsAndCutsThemToTheView) {
    struct Case {
        std::vector<PixelRect> parts;
        std::vector<PixelRect> merged;
    };
    const Case cases[] = {
        {{{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},                         // overlapping
        {{{0, 0, 10, 10}, {12, 0, 10, 10}}, {{0, 0, 22, 10}}},                        // side by side: little wasted
        {{{0, 0, 10, 10}, {300, 300, 10, 10}}, {{0, 0, 10, 10}, {300, 300, 10, 10}}}, // far apart
        {{{-50, -50, 100, 100}}, {{0, 0, 50, 50}}},                                   // partly outside
        {{{500, 500, 10, 10}}, {}},                                                   // wholly outside
    };
    // Merging weighs the area wasted. Boxes at x 0 and 12 cover 200 pixels and their joint
    // rectangle 220, so they are joined; the pair 300 apart would need 96100 pixels for the same
    // 200 and stays separate.
    for (const Case& c : cases) {
        std::vector<PixelRect> parts = c.parts;
        DamageTracker::Merge(parts, kView);
        EXPECT_EQ(parts, c.merged);
    }
    std::vector<PixelRect> many;
    // Twelve boxes in four columns and three rows, with gaps of 220 pixels. They are too far apart
    // to be joined for closeness, so the single rectangle comes from their number.
    for (int i = 0; i < 12; ++i) many.push_back({(i % 4) * 250, (i / 4) * 250, 30, 30});
    DamageTracker::Merge(many, {0, 0, 1000, 1000});
    EXPECT_EQ(many.size(), 1u) << "past the limit, one rectangle round them all";
}

// The same scene drawn by two canvases: one in parts on a target that keeps its
// picture, one whole every frame; after every change they must match pixel for pixel.
struct TwoCanvases {
    // The fixture and both targets are declared before the canvases, so they are built first and
    // destroyed last. The canvases are made from them and must not outlive them.
    TwoCanvases() : keeping(kW, kH), whole(kW, kH) {
        partial.emplace(f.app.App(), keeping, engine::testing::RenderFixture::Options());
        engine::Canvas::Options options = engine::testing::RenderFixture::Options();
        // The reference stays idle during the app's frames and draws only when Differences asks,
        // so it shows the same state of the scene as the partial canvas has just drawn.
        options.drawEachFrame = false;
        reference.emplace(f.app.App(), whole, options);
    }
    int Differences() {
        reference->DrawNow();
        int differ = 0;
        for (int y = 0; y < kH; ++y) {
            // The comparison is exact, with no tolerance: one pixel left over from an old position
            // is enough to fail.
            for (int x = 0; x < kW; ++x) differ += !(keeping.inner.At(x, y) == whole.At(x, y));
        }
        return differ;
    }
    static constexpr int kW = 270, kH = 480;
    engine::testing::RenderFixture f{kW, kH};
    KeepingTarget keeping;
    engine::OffscreenTarget whole;
    std::optional<engine::Canvas> partial;
    std::optional<engine::Canvas> reference;
};

TEST(PartialDraw, APictureDrawnInPartsEqualsOneDrawnWhole) {
    TwoCanvases t;
    engine::testing::RenderFixture& f = t.f;
    f.AddImage("back", {1080, 1920}, {0, 0}, "quadrants");
    f.AddImage("far", {200, 200}, {300, 600}, "red");
    engine::Image& piece = f.AddImage("piece", {240, 240}, {0, 0}, "frame", {0.2f, 0.9f, 0.4f, 0.8f});
    engine::Image& turned = f.AddImage("turned", {180, 90}, {-200, -400}, "white", {0.9f, 0.8f, 0.1f, 1});
    turned.GetNode().Rect().angle = 30;
    engine::Node& window = f.Box("window", {500, 300}, {0, -700});
    window.AddComponent<engine::Mask>();
    // A child of the masked window, so its changes must be cut at the window's edge in the partial
    // drawing too.
    engine::Image& inside = f.AddImage("inside", {300, 300}, {-200, 0}, "red", {1, 1, 1, 1}, &window);
    engine::Text& label = f.Box("label", {400, 120}, {0, 800}).AddComponent<engine::Text>();
    label.text = "Tiliora";
    label.fontSize = 80;
    f.app.Frame();
    f.app.Frame();
    ASSERT_EQ(t.Differences(), 0) << "the first frame, drawn whole by both";

    for (int step = 1; step <= 12; ++step) {
        // A drag: the piece crosses the others; the turned bar turns; the masked box
        // slides under the mask's edge; the text changes now and then.
        piece.GetNode().Rect().anchoredPosition = {-400.0f + 67.0f * step, 300.0f - 50.0f * step};
        // The angle runs from 41 degrees at step 1 to 162 at step 12, so the bar's bounding
        // rectangle changes at each step and not just its pixels.
        turned.GetNode().Rect().angle = 30.0f + 11.0f * step;
        inside.GetNode().Rect().anchoredPosition = {-200.0f + 40.0f * step, 0};
        if (step % 4 == 0) label.text = "Step " + std::to_string(step);
        f.app.Frame();
        // Equal pixels alone would not do, since drawing whole each time would also pass. This
        // check shows that the parts were really used.
        EXPECT_FALSE(t.keeping.presentedWhole) << "step " << step << " should have been drawn in parts";
        EXPECT_EQ(t.Differences(), 0) << "step " << step;
    }
    // One layer for twelve steps means it was reused. Building it anew at each step would give the
    // right picture but save nothing.
    EXPECT_EQ(t.partial->LayersBuilt(), 1) << "what lies under the moving things stayed put: one resting layer";
    piece.GetNode().SetActive(false);
    f.app.Frame();
    EXPECT_EQ(t.Differences(), 0) << "what a hidden piece uncovers is drawn again";
    t.f.AddImage("new", {50, 50}, {-500, 900}, "white");
    t.f.app.Frame();
    EXPECT_EQ(t.Differences(), 0) << "after the layer went";
}

// A landscape frame: the bands beside the view are drawn with the whole frame; a drag
// draws parts of the view alone, and the frame still equals one drawn whole.
TEST(PartialDraw, TheBandsOfAWideFrameStayWhileTheViewIsDrawnInParts) {
    // The frame is wider than it is high, which leaves bands beside the upright view.
    constexpr int kW = 640, kH = 360;
    engine::testing::HeadlessApp app;
    KeepingTarget keeping(kW, kH);
    engine::OffscreenTarget whole(kW, kH);
    engine::Canvas partial(app.App(), keeping, engine::testing::RenderFixture::Options());
    engine::Canvas::Options options = engine::testing::RenderFixture::Options();
    options.drawEachFrame = false;
    engine::Canvas reference(app.App(), whole, options);
    engine::Node& back = app.CreateNode("back");
    back.Rect().StretchToParent();
    back.AddComponent<engine::Image>().sprite = "quadrants";
    engine::Node& piece = app.CreateNode("piece");
    piece.Rect().sizeDelta = {200, 200};
    piece.AddComponent<engine::Image>().sprite = "red";
    const auto differences = [&] {
        reference.DrawNow();
        int differ = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) differ += !(keeping.inner.At(x, y) == whole.At(x, y));
        }
        return differ;
    };
    app.Frame();
    ASSERT_EQ(differences(), 0);
    // The first frame has to be whole, as it is the one that draws the bands. It also shows that
    // the flag changes when the drag below finds it false.
    ASSERT_TRUE(keeping.presentedWhole);
    const int view = partial.Space().PixelWidth();
    for (int step = 1; step <= 6; ++step) {
        // The piece moves from -200 at the first step to 300 at the last, in steps half as wide as
        // itself, so its old and new places overlap.
        piece.Rect().anchoredPosition = {-300.0f + 100.0f * step, 0};
        app.Frame();
        EXPECT_FALSE(keeping.presentedWhole) << "step " << step;
        for (const PixelRect& r : keeping.presentedParts) EXPECT_LE(r.x + r.w, view) << "a part inside the view";
        EXPECT_EQ(differences(), 0) << "step " << step;
    }
    // Nothing has changed since the last step, so this frame must cost no draw call.
    app.Frame();
    EXPECT_EQ(partial.LastFrame().drawCalls, 0) << "at rest nothing is drawn, the bands included";
}

TEST(PartialDraw, AChangedFrameAsksForTheNextAndAnUnchangedOneDoesNot) {
    engine::testing::RenderFixture f(270, 480);
    engine::Image& box = f.AddImage("box", {100, 100}, {0, 0}, "red");
    f.app.Frame();
    // The first frame is itself a change and asks for another, so a second one is needed before
    // the screen counts as at rest.
    f.app.Frame();
    EXPECT_TRUE(std::isinf(f.app.App().SecondsUntilDue())) << "a screen at rest has nothing due";
    box.GetNode().Rect().anchoredPosition = {10, 0};
    f.app.Frame();
    // Zero means the next frame is due at once, where infinity above meant that none was.
    EXPECT_EQ(f.app.App().SecondsUntilDue(), 0) << "something moved: it may go on moving";
}

} // namespace
