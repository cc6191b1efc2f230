// Window: opening the SDL window and renderer, and turning SDL events into the engine's calls.
#include "engine/render/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#if defined(__linux__) && !defined(__ANDROID__)
#include <unistd.h>
#endif

#include <SDL2/SDL.h>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/render/CanvasSpace.h"

namespace engine {
namespace {

// From the quit signal's handler: an event, so a loop asleep until the next one wakes.
void WakeForSignal() { Window::Wake(); }

} // namespace

bool Window::DisplayAvailable(std::string& reason) {
#if defined(__linux__) && !defined(__ANDROID__)
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // SDL would try its other back ends (and fail less clearly) first.
    if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    (void)reason;
    return true;
}

RendererChoice Window::Resolve(RendererChoice choice) {
    if (choice != RendererChoice::Auto) return choice;
#if defined(__linux__) && !defined(__ANDROID__)
    // Mesa's own switch to its software rasteriser: no GPU is to be used.
    if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE"); v && *v && std::string_view(v) != "0") {
        return RendererChoice::Software;
    }
    // A render node of the kernel's direct rendering manager is what a GPU driver
    // opens; without one (a server, a container, a virtual display) OpenGL could only
    // rasterise on the CPU. Asking GL itself would load the very library we avoid.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 && ::access(entry.path().c_str(), R_OK | W_OK) == 0) {
            return RendererChoice::Accelerated;
        }
    }
    return RendererChoice::Software;
#else
    return RendererChoice::Accelerated;
#endif
}

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
    if (!DisplayAvailable(error)) return nullptr;
#if defined(__linux__) && !defined(__ANDROID__)
    // SDL asks the session bus about input methods as the video starts. Where there is
    // no bus, D-Bus would launch one (dbus-launch, a daemon left behind) only to learn
    // that there are none: without a bus there is nothing to ask.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        if (!runtime || !*runtime || !std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec)) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        }
    }
    // The game reads no typed text, yet X's input method parses the locale's whole
    // compose table as the video starts (thousands of lines: ~15 ms and ~0.5 MB at
    // every start). An empty table for our own start; the variable is put back at once,
    // so what we open later (a browser, a notification's launch) keeps the user's.
    const bool composeSet = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!composeSet) ::setenv("XCOMPOSEFILE", "/dev/null", 1);
#endif
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
#if defined(__linux__) && !defined(__ANDROID__)
    if (!composeSet) ::unsetenv("XCOMPOSEFILE");
#endif
    if (started != 0) {
        error = std::string("no display: SDL cannot start its video (") + SDL_GetError() + ")";
        return nullptr;
    }
    // No text field anywhere: key presses come as keys, never as typed text.
    SDL_StopTextInput();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const bool software = Resolve(options.renderer) == RendererChoice::Software;
    // The software renderer draws into the window's surface; left alone, SDL would
    // put that surface on a GPU texture, loading OpenGL after all.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 1080, 1920};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 720, 1000};
        height = std::max(480, usable.h * 9 / 10);
        width = height * 9 / 16;
        if (width > usable.w) {
            width = std::max(270, usable.w * 9 / 10);
            height = width * 16 / 9;
        }
    }
    std::unique_ptr<Window> window(new Window());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#if defined(__linux__) && !defined(__ANDROID__)
    // SDL's accelerated renderer here is OpenGL; a window made without the flag would
    // be made a second time when the renderer is created.
    if (!software) flags |= SDL_WINDOW_OPENGL;
#endif
    window->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window->window_) {
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->window_, 180, 320);
    if (!software) {
        window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_ACCELERATED);
        if (!window->renderer_) {
            Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        }
    }
    if (!window->renderer_) {
        window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_SOFTWARE);
        window->software_ = window->renderer_ != nullptr;
    }
    if (!window->renderer_) {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr; // the destructor closes the window
    }
    SDL_RendererInfo info;
    const std::string driver = SDL_GetRendererInfo(window->renderer_, &info) == 0 && info.name ? info.name : "?";
    Log::Info(window->software_
                  ? "Renderer: software (SDL's own, on the window surface; " +
                        std::string(options.renderer == RendererChoice::Software ? "asked for" : "no GPU") + ")"
                  : "Renderer: accelerated (" + driver + ")");
    SDL_SetRenderDrawBlendMode(window->renderer_, SDL_BLENDMODE_BLEND);
    window->fullscreen_ = options.fullscreen;
    window->UpdatePixelSize();
    Application::SetSignalWake(WakeForSignal);
    return window;
}

Window::~Window() {
    Application::SetSignalWake(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void Window::BeginFrame() { UseView(renderer_, outputWidth_, pixelWidth_, pixelHeight_); }

void Window::Present() { SDL_RenderPresent(renderer_); }

void Window::PresentParts(const std::vector<PixelRect>& parts) {
    if (!software_) {
        Present();
        return;
    }
    // What SDL_RenderPresent does in software, but for the changed parts only: the
    // drawing is finished, then those rectangles of the surface go to the display.
    SDL_RenderFlush(renderer_);
    const int viewLeft = (outputWidth_ - pixelWidth_) / 2;
    updateRects_.clear();
    for (const PixelRect& r : parts) {
        if (!r.Empty()) updateRects_.push_back(SDL_Rect{r.x + viewLeft, r.y, r.w, r.h});
    }
    if (updateRects_.empty()) return;
    if (SDL_UpdateWindowSurfaceRects(window_, updateRects_.data(), static_cast<int>(updateRects_.size())) != 0) {
        SDL_UpdateWindowSurface(window_);
    }
}

void Window::Wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

void Window::WaitForEvent(double seconds) {
    if (seconds < 0) {
        SDL_WaitEvent(nullptr);
        return;
    }
    const double ms = std::ceil(seconds * 1000.0);
    if (ms <= 0) return;
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(ms, 3600.0 * 1000.0)));
}

bool Window::TakeRedrawRequest() {
    const bool redraw = redraw_;
    redraw_ = false;
    return redraw;
}

void Window::UpdatePixelSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    w = std::max(w, 1);
    if (w != outputWidth_ || h != pixelHeight_) redraw_ = true;
    outputWidth_ = w;
    pixelWidth_ = CanvasSpace::ViewWidth(w, std::max(h, 1));
    pixelHeight_ = std::max(h, 1);
}

Vec2 Window::ToPixels(int x, int y) const { return ToPixels(static_cast<float>(x), static_cast<float>(y)); }

Vec2 Window::ToPixels(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const float sx = w > 0 ? static_cast<float>(outputWidth_) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(h) : 1.0f;
    // Measured from the view's left edge; the strips beside a narrowed view lie outside it.
    const float viewLeft = static_cast<float>((outputWidth_ - pixelWidth_) / 2);
    return {x * sx - viewLeft, y * sy};
}

void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("full screen could not be switched: ") + SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
    UpdatePixelSize();
}

void Window::Raise() {
    // A minimised window comes back first (its restore event resumes the game as usual).
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void Window::PumpEvents(Application& app) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: app.Quit(); break;
        case SDL_APP_WILLENTERBACKGROUND: app.Pause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: app.Pause(false); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: UpdatePixelSize(); break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN: redraw_ = true; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: app.Focus(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (input_.cancelPointer) input_.cancelPointer();
                app.Focus(false);
                break;
            case SDL_WINDOWEVENT_LEAVE:
                if (input_.pointerLeave) input_.pointerLeave();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!minimised_) app.Pause(true);
                minimised_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (minimised_) app.Pause(false);
                minimised_ = false;
                redraw_ = true;
                break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) {
                SetFullscreen(!fullscreen_);
            } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                if (input_.back) input_.back();
            } else if (input_.key) {
                const Uint16 mod = e.key.keysym.mod;
                input_.key(SDL_GetKeyName(e.key.keysym.sym), (mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0,
                           (mod & KMOD_ALT) != 0);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && input_.pointerDown) {
                input_.pointerDown(ToPixels(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && input_.pointerUp) {
                input_.pointerUp(ToPixels(e.button.x, e.button.y));
                if (e.button.which == SDL_TOUCH_MOUSEID && input_.pointerLeave) input_.pointerLeave();
            }
            break;
        case SDL_MOUSEMOTION:
            if (input_.pointerMove) input_.pointerMove(ToPixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            float steps = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps != 0 && input_.scroll) input_.scroll(ToPixels(e.wheel.mouseX, e.wheel.mouseY), steps);
            break;
        }
        default: break;
        }
    }
}

} // namespace engine
