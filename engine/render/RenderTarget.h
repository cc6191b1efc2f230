// RenderTarget: where frames go (a window, or an off-screen surface), seen through its SDL renderer.
#pragma once

struct SDL_Renderer;

namespace engine {

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual SDL_Renderer* Sdl() = 0;
    // The drawable size in pixels (on a high-density screen, more than the window's size in points).
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
    virtual void Present() = 0;
    // True once after the target lost its picture (a window uncovered or resized),
    // so the next frame draws even if the scene did not change.
    virtual bool TakeRedrawRequest() { return false; }
};

} // namespace engine
