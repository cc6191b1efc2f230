// RenderTarget: where frames go (a window, or an off-screen surface), seen through its SDL renderer.
#pragma once

#include <vector>

struct SDL_Renderer;

namespace engine {

// A rectangle of the view in pixels, y down, from the view's top-left corner.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Intersects(const PixelRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool operator==(const PixelRect&) const = default;
};

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual SDL_Renderer* Sdl() = 0;
    // The size in pixels of the view the canvas is drawn in: the drawable size (on a
    // high-density screen, more than the window's size in points), narrowed to
    // CanvasSpace::ViewWidth when the frame is wider than the game's widest layout.
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
    // The whole frame's width in pixels: wider than the view when the view is narrowed,
    // and the side bands beside the view are the frame's too.
    virtual int FrameWidth() const { return PixelWidth(); }
    // Called before each frame is drawn: the view becomes the renderer's viewport (SDL
    // resets it when the output changes size).
    virtual void BeginFrame() {}
    virtual void Present() = 0;
    // True once after the target lost its picture (a window uncovered or resized),
    // so the next frame draws even if the scene did not change.
    virtual bool TakeRedrawRequest() { return false; }
    // True when the picture of the last frame stays in the target until it is drawn
    // over (a window drawn in software), so a frame may draw only what changed and
    // present those parts. A target whose picture is lost at each present (a
    // swapped GPU back buffer) says false and is always drawn whole.
    virtual bool KeepsLastFrame() const { return false; }
    // Presents only these parts of the view; a target that cannot, presents it whole.
    virtual void PresentParts(const std::vector<PixelRect>& parts) {
        (void)parts;
        Present();
    }

protected:
    // The whole frame, or the centred view of `viewWidth` pixels when it is narrower.
    static void UseView(SDL_Renderer* renderer, int frameWidth, int viewWidth, int viewHeight);
};

} // namespace engine
