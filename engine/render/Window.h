// Window: the game's desktop window (portrait 9:16, resizable, high-density aware, F11 for full screen) and its events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/RenderTarget.h"

struct SDL_Window;
struct SDL_Rect;

namespace engine {

class Application;

// How the window's frames are drawn. Auto takes the GPU when there is one and SDL's
// software renderer otherwise: on a machine without a GPU, OpenGL is itself a
// software rasteriser, slower to start and to draw and far heavier in memory than
// SDL's own.
enum class RendererChoice { Auto, Software, Accelerated };

class Window : public RenderTarget {
public:
    struct Options {
        std::string title = "Tiliora";
        int width = 0; // in screen points; 0 picks a 9:16 window that fits the display
        int height = 0;
        bool fullscreen = false;
        RendererChoice renderer = RendererChoice::Auto;
    };
    // Pointer positions are pixels of the view, y down (what EventSystem expects).
    // Touches arrive as the mouse (SDL's own translation), so one finger is the
    // one pointer; after a finger is lifted the pointer leaves.
    struct Input {
        std::function<void(Vec2)> pointerDown;
        std::function<void(Vec2)> pointerMove;
        std::function<void(Vec2)> pointerUp;
        std::function<void(Vec2, float)> scroll; // wheel steps, positive away from the player
        std::function<void()> pointerLeave;      // the mouse left the window, a finger was lifted
        std::function<void()> cancelPointer;     // focus lost mid-press
        std::function<void()> back;              // Escape, or a device's back key
        // Any other key: SDL's name of it and the ctrl, shift and alt modifiers held.
        std::function<void(const std::string&, bool, bool, bool)> key;
    };

    // False, with the reason, when this process has no display to open a window on.
    static bool DisplayAvailable(std::string& reason);
    // What Auto picks on this machine: Accelerated only with a GPU that OpenGL can drive.
    static RendererChoice Resolve(RendererChoice choice);
    // Null, with the reason in `error`, when no window can be opened.
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Renderer* Sdl() override { return renderer_; }
    int PixelWidth() const override { return pixelWidth_; }
    int PixelHeight() const override { return pixelHeight_; }
    int FrameWidth() const override { return outputWidth_; }
    void BeginFrame() override;
    void Present() override;
    bool TakeRedrawRequest() override;
    // In software the frame is drawn into the window's own surface, which keeps it,
    // and only the parts that changed are sent to the display.
    bool KeepsLastFrame() const override { return software_; }
    void PresentParts(const std::vector<PixelRect>& parts) override;
    bool Software() const { return software_; }

    // Sleeps until an event comes in or `seconds` pass (negative: no limit); the
    // event stays queued for PumpEvents.
    void WaitForEvent(double seconds);
    // Ends a WaitForEvent from any thread (an event of no meaning is queued).
    static void Wake();
    void SetInput(Input input) { input_ = std::move(input); }
    // Handles every waiting event: quit, focus, minimising (as pause), size and
    // exposure, F11, the pointer (the mouse; touches arrive as mouse events) and back.
    void PumpEvents(Application& app);
    void SetFullscreen(bool fullscreen);
    // Brings the window to the front (restored when minimised), as far as the window
    // manager lets it: another start of the game asked for it. Main thread only.
    void Raise();
    bool Fullscreen() const { return fullscreen_; }

private:
    Window() = default;
    void UpdatePixelSize();
    Vec2 ToPixels(int x, int y) const;
    Vec2 ToPixels(float x, float y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int outputWidth_ = 0; // the whole drawable; pixelWidth_ is the canvas's view in it
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool fullscreen_ = false;
    bool redraw_ = true;
    bool minimised_ = false;
    bool software_ = false;
    std::vector<SDL_Rect> updateRects_; // kept between frames so a present allocates nothing
    Input input_;
};

} // namespace engine
