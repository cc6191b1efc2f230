// RenderFixture: a headless app drawing into an off-screen frame with the test sprites, and pixel helpers.
#pragma once

#include <ostream>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Canvas.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// pixel type. The int casts print the channels as numbers rather than characters.
inline void PrintTo(const OffscreenTarget::Pixel& p, std::ostream* os) {
    *os << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}
} // namespace engine

namespace engine::testing {

// Starts from the source directory set at build time, so the folder tests run in does not matter.
inline std::filesystem::path RenderFixtureSprites() {
    return std::filesystem::path(TILIORA_SOURCE_DIR) / "tests" / "engine" / "render" / "fixtures" / "Sprites";
}

// At the default 1080 x 1920 one canvas unit is one pixel, and canvas (0, 0) is
// pixel (540, 960).
struct RenderFixture {
    explicit RenderFixture(int width = 1080, int height = 1920)
        : target(width, height), canvas(app.App(), target, Options()) {}

    static Canvas::Options Options() {
        Canvas::Options options;
        options.spriteFolder = RenderFixtureSprites();
        options.fonts =
            FontManifest::Load(std::filesystem::path(TILIORA_SOURCE_DIR) / "resources" / "Fonts" / "manifest.json");
        // Ink counts whatever is brighter than this black, so another background would break it.
        options.background = {0, 0, 0, 1};
        return options;
    }

    Node& Box(const std::string& name, Vec2 size, Vec2 position = {0, 0}, Node* parent = nullptr) {
        Node& node = app.CreateNode(name, parent);
        node.Rect().sizeDelta = size;
        node.Rect().anchoredPosition = position;
        return node;
    }
    // With an empty sprite name the rectangle is drawn in the plain colour; with a sprite, the
    // colour tints it.
    Image& AddImage(const std::string& name, Vec2 size, Vec2 position = {0, 0}, const std::string& sprite = "",
                    Color color = {1, 1, 1, 1}, Node* parent = nullptr) {
        Image& image = Box(name, size, position, parent).AddComponent<Image>();
        image.sprite = sprite;
        image.color = color;
        return image;
    }
    // The pixel under a canvas point.
    OffscreenTarget::Pixel At(Vec2 canvasPoint) const {
        // Canvas y points up and pixel y down: at the default size canvas (-300, 500) is pixel
        // (240, 460). The casts drop fractions.
        const Vec2 p = canvas.Space().ToPixels(canvasPoint);
        return target.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Pixels in a canvas rectangle that are not the black background.
    int Ink(Vec2 min, Vec2 max) const {
        // The y values are swapped so that a is the top-left pixel corner and b the bottom-right
        // one. At the default size (-400, -60) to (400, 60) covers x 140 to 939 and y 900 to 1019;
        // b itself is left out.
        const Vec2 a = canvas.Space().ToPixels({min.x, max.y}), b = canvas.Space().ToPixels({max.x, min.y});
        int count = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                const auto p = target.At(x, y);
                // The channels are OR-ed, not added, so the result is at least the brightest
                // channel. Values up to 40 pass as background, which ignores very faint edges.
                count += (p.r | p.g | p.b) > 40;
            }
        }
        return count;
    }

    // Members are built in this order, and the canvas constructor takes both the app and the
    // target, so the canvas must stay last. It is also the first to be destroyed.
    HeadlessApp app;
    OffscreenTarget target;
    Canvas canvas;
};

constexpr OffscreenTarget::Pixel Rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

} // namespace engine::testing
