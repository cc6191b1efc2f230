// Canvas: the drawing system of an application: keeps the canvas sized to the target and draws a frame only when it changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/CanvasSpace.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/FontManifest.h"
#include "engine/render/RasterDiskCache.h"
#include "engine/render/Renderer.h"

namespace engine {

class Application;
class FontLibrary;
class RenderTarget;
class TextMeasurer;

// Made next to the Runtime. In the Input phase it gives the scene root the canvas
// rectangle and then the application the target's pixel size
// (Application::SetScreenSize, which raises OnScreenShapeChanged when the window
// took another shape, so layout follows a resized window); in the Draw phase it rebuilds the draw list and, only when that
// differs from the last frame's (or the target asks for a redraw, or Invalidate
// was called), draws and presents it. An idle screen therefore costs one walk of
// the tree and no drawing at all. While it lives its fonts are the current
// TextMeasurer.
//
// On a target that keeps its last picture (a window drawn in software) a changed
// frame draws and presents only the parts where commands were added or removed
// (DamageTracker), so dragging one piece redraws that piece and what it uncovers.
// A frame the loop must see again (the list changed) asks the application for the
// next frame; a list that stays the same lets the loop sleep.
class Canvas {
public:
    struct Options {
        std::filesystem::path spriteFolder; // holding manifest.json; empty: the resources' Sprites/
        std::optional<FontManifest> fonts;  // none: the resources' Fonts/manifest.json
        // Where rasterised sprites are kept between runs (RasterDiskCache); empty: nowhere.
        std::filesystem::path rasterCache;
        // Where fontconfig's answers are kept between runs (FontFileCache); empty: nowhere.
        std::filesystem::path fontCache;
        Color background{0, 0, 0, 1};
        // Drawn in the side bands of a frame wider than the canvas's view (a landscape
        // window), as Renderer::DrawBands lays it out; empty: the bands show `background`.
        std::string bandBackdrop;
        // False: the Draw phase leaves drawing to the owner, who calls DrawIfChanged
        // when it wants a picture (a screenshot draws once, at the end).
        bool drawEachFrame = true;
    };

    Canvas(Application& app, RenderTarget& target) : Canvas(app, target, Options{}) {}
    Canvas(Application& app, RenderTarget& target, Options options);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // What the Draw phase runs; true when it drew.
    bool DrawIfChanged();
    // Builds and draws the frame whether or not it changed.
    void DrawNow();
    // What the Input phase runs: follows the target's size.
    void SyncSize();
    // The next frame draws even if nothing changed.
    void Invalidate() { invalid_ = true; }

    // Of the last frame; all zero when it drew nothing.
    const DrawStats& LastFrame() const { return lastFrame_; }
    // The parts the last frame drew; empty when it drew the whole view (or nothing).
    const std::vector<PixelRect>& LastParts() const { return parts_; }
    // Resting layers drawn so far (see Renderer::BuildLayer).
    int LayersBuilt() const { return layersBuilt_; }
    int64_t FramesDrawn() const { return framesDrawn_; }
    int64_t FramesSkipped() const { return framesSkipped_; }
    const DrawList& List() const { return list_; }
    const CanvasSpace& Space() const { return space_; }
    Renderer& GetRenderer() { return *renderer_; }
    FontLibrary& Fonts() { return *fonts_; }

private:
    Application& app_;
    RenderTarget& target_;
    Color background_;
    std::string bandBackdrop_;
    RasterDiskCache disk_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<Renderer> renderer_;
    CanvasSpace space_;
    DrawListBuilder builder_;
    DrawList list_;
    DrawStats lastFrame_;
    // Makes or brings up to date the resting layer for a frame drawn in parts; false
    // when the frame is better drawn without one.
    bool UseLayer();
    DamageTracker damage_;
    // The resting layer: all of the list but its last layerTail_ commands (what
    // moves: a dragged piece is brought to the front), with a damage tracker of its own.
    DamageTracker layerDamage_;
    DrawList layerList_;
    std::vector<PixelRect> layerParts_;
    size_t layerTail_ = 0;
    size_t lastPrefixEnd_ = 0;
    int layersBuilt_ = 0;
    std::vector<PixelRect> footprints_;
    std::vector<PixelRect> parts_;
    int64_t framesDrawn_ = 0;
    int64_t framesSkipped_ = 0;
    bool invalid_ = true;
    int inputSystem_ = 0;
    int drawSystem_ = 0;
    TextMeasurer* previousMeasurer_ = nullptr;
};

} // namespace engine
