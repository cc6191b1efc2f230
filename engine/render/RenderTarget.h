// RenderTarget: where frames go (a window, or an off-screen surface), seen through its SDL renderer.
#pragma once

struct SDL_Renderer;

namespace engine {

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual SDL_Renderer* Sdl() = 0;
    // The size in pixels of the view the canvas is drawn in: the drawable size (on a
    // high-density screen, more than the window's size in points), narrowed to
    // CanvasSpace::ViewWidth when the frame is wider than the game's widest layout.
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;
    // Called before each frame is drawn: the view becomes the renderer's viewport (SDL
    // resets it when the output changes size).
    virtual void BeginFrame() {}
    virtual void Present() = 0;
    // True once after the target lost its picture (a window uncovered or resized),
    // so the next frame draws even if the scene did not change.
    virtual bool TakeRedrawRequest() { return false; }

protected:
    // The whole frame, or the centred view of `viewWidth` pixels when it is narrower.
    static void UseView(SDL_Renderer* renderer, int frameWidth, int viewWidth, int viewHeight);
};

} // namespace engine
