// The board's panel: nothing of the pond beneath shows through it (on a tablet the board
// reaches down over the pond's water lily, which showed as a dark smudge).
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/render/Canvas.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/Image.h"

namespace {

// The panel drawn over a plain colour on a 1080 x 1920 frame (one canvas unit a pixel).
struct PanelOver {
    explicit PanelOver(engine::Color under) : target(1080, 1920), canvas(app.App(), target, Options()) {
        engine::Node& ground = app.CreateNode("ground");
        ground.Rect().StretchToParent();
        ground.AddComponent<engine::Image>().color = under;
        engine::Node& panel = app.CreateNode("panel");
        panel.Rect().sizeDelta = {800, 896};
        panel.AddComponent<engine::Image>().sprite = "boardBackdrop";
        canvas.DrawNow();
    }
    static engine::Canvas::Options Options() {
        engine::Canvas::Options options;
        options.drawEachFrame = false;
        return options;
    }

    engine::testing::HeadlessApp app;
    engine::OffscreenTarget target;
    engine::Canvas canvas;
};

TEST(BoardPanelArt, HidesWhatLiesBeneathIt) {
    PanelOver overLight({1, 0.8f, 0.9f, 1}); // a lily's petals
    PanelOver overDark({0, 0, 0, 1});
    // The panel spans x 140..940, y 512..1408; points inside it, its corners' rounding included.
    const int points[][2] = {{540, 960}, {200, 1340}, {880, 580}, {540, 1390}, {160, 960}};
    for (const auto& p : points) {
        EXPECT_EQ(overLight.target.At(p[0], p[1]), overDark.target.At(p[0], p[1])) << p[0] << ", " << p[1];
    }
}

} // namespace
