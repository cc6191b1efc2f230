// Application: the main loop around one scene, its frame rate, quit, and the app-wide switches.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Event.h"
#include "engine/core/FrameClock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"

namespace engine {

// Where a system (network polling, input, tweens, drawing) runs within a frame:
//   FrameStart -> Input (first what other threads posted to the main-thread queue) -> scene Update (Start, Update,
//   routines) -> AfterUpdate (tweens) -> scene LateUpdate -> scene EndFrame (end-of-frame routines, destroy queue)
//   -> Draw -> FrameEnd
// FrameStart and FrameEnd bracket everything the frame runs (the runtime writes
// what the frame changed to storage at FrameEnd). Like the scene's EndFrame,
// FrameEnd runs in a frame that a quit signal cut short too.
enum class FramePhase { FrameStart, Input, AfterUpdate, Draw, FrameEnd };

class Application {
public:
    Application(Scene& scene, FrameClock& clock);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The newest application that still lives.
    static Application* Current();

    Scene& GetScene() { return scene_; }
    FrameClock& Clock() { return clock_; }

    // Frames per second the loop aims for; 0 or less runs as fast as it can.
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int TargetFrameRate() const { return targetFrameRate_; }
    // A long stall (a debugger, a suspended laptop) counts as at most this much.
    void SetMaxDeltaTime(float seconds) { maxDeltaTime_ = seconds; }

    // The drawable size in pixels (the window, or the off-screen frame). When its
    // shape (width to height) changes, OnScreenShapeChanged is raised with the new
    // size, after it is stored and after the canvas has taken it; a size of the
    // same shape (a window scaled up evenly) raises nothing, as the canvas stays the same.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    // Layout that depends on the shape of the screen (the content ratio, a tablet
    // arrangement) subscribes here with its owner's Lifetime() and lays out again.
    Event<int, int>& OnScreenShapeChanged() { return screenShapeChanged_; }
    // Goes up by one on every change of shape, so a value worked out from the shape
    // can tell that it is stale without having to listen.
    int ScreenShapeVersion() const { return screenShapeVersion_; }

    void SetMultiTouchEnabled(bool enabled) { multiTouch_ = enabled; }
    bool MultiTouchEnabled() const { return multiTouch_; }
    void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
    bool FullScreen() const { return fullScreen_; }

    int AddSystem(FramePhase phase, std::function<void(float)> system);
    void RemoveSystem(int id);
    void AddQuitHandler(std::function<void()> handler) { quitHandlers_.push_back(std::move(handler)); }

    // Sleeping when nothing is due. With an idle wait set (the window's: sleep until an
    // event comes or the time passes; negative seconds: no limit), Run does not pace
    // frames when nothing is due after a frame: it sleeps until the soonest of the
    // scene's SecondsUntilDue and every wake source, and the next frame's time covers
    // the sleep. A wake source says how many seconds until its work is due (0: the
    // next frame; infinity: nothing). A screen at rest thus costs no frames at all.
    using IdleWait = std::function<void(double seconds)>;
    void SetIdleWait(IdleWait wait) { idleWait_ = std::move(wait); }
    int AddWakeSource(std::function<double()> secondsUntilDue);
    void RemoveWakeSource(int id);
    // The next frame runs whatever is due (a drawn frame asks for the one after it).
    void RequestFrame() { scene_.RequestFrame(); }
    // A drawn frame asks to look again this long after it: 0, the next frame, unless
    // only ambient motion runs, which is looked at less often (set by the runtime).
    void LookAgain() {
        if (lookAgainDelay_ <= 0) {
            RequestFrame();
        } else {
            scene_.RequestFrameAt(scene_.Time().time + lookAgainDelay_);
        }
    }
    void SetLookAgainDelay(double seconds) { lookAgainDelay_ = seconds; }
    // Seconds until the soonest due work, scene and wake sources together.
    double SecondsUntilDue() const;
    int64_t IdleSleeps() const { return idleSleeps_; }

    // Ambient motion: effects that only decorate a screen (glitter, drifting
    // fireflies) run while it is on; off while the window is hidden or unfocused, and
    // when the player asks for reduced motion.
    bool AmbientMotion() const { return focused_ && !paused_ && !reducedMotion_; }
    void SetReducedMotion(bool reduced) { reducedMotion_ = reduced; }
    bool ReducedMotion() const { return reducedMotion_; }
    // Drained at the start of every frame's Input phase (null: none).
    void SetMainThreadQueue(MainThreadQueue* queue) { mainThread_ = queue; }

    // One frame. A quit signal (see CatchQuitSignals) ends it at the next phase:
    // the phases left are skipped and QuitRequested() is true.
    void RunFrame(float deltaTime);
    // Runs frames until Quit() is called, then tells the scene and the quit handlers.
    void Run();
    // The frame that is running still ends, then the quit path runs.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // From now on SIGINT and SIGTERM are a quit: the running frame stops at its
    // next phase, then OnApplicationQuit and the quit handlers (the store is
    // written) run, whether the loop is Run or a caller's own RunFrame loop. The
    // handler only notes the signal; the quit path runs on the main thread. A
    // second signal before the first was seen ends the process at once, so a frame
    // that never ends can still be stopped.
    static void CatchQuitSignals();
    // The default action again, and any signal not yet seen forgotten (for tests).
    static void ReleaseQuitSignals();
    // Called from the signal handler after it noted the signal, so a loop asleep in
    // its idle wait wakes to quit (the window posts itself an event). Null: none.
    static void SetSignalWake(void (*wake)());
    // What Run does after its last frame; a test harness calls it directly.
    void Shutdown();

    void Pause(bool paused) {
        paused_ = paused;
        scene_.SendApplicationPause(paused);
    }
    void Focus(bool focused) {
        focused_ = focused;
        scene_.SendApplicationFocus(focused);
    }

private:
    struct System {
        int id;
        FramePhase phase;
        std::function<void(float)> fn;
    };
    void RunSystems(FramePhase phase, float deltaTime);
    // True, and Quit() called, when a quit signal came since the last look.
    bool TakeQuitSignal();

    Scene& scene_;
    FrameClock& clock_;
    std::vector<System> systems_;
    std::vector<std::function<void()>> quitHandlers_;
    struct WakeSource {
        int id;
        std::function<double()> fn;
    };
    std::vector<WakeSource> wakeSources_;
    IdleWait idleWait_;
    int64_t idleSleeps_ = 0;
    bool focused_ = true;
    bool paused_ = false;
    bool reducedMotion_ = false;
    double lookAgainDelay_ = 0;
    MainThreadQueue* mainThread_ = nullptr;
    Event<int, int> screenShapeChanged_;
    int screenShapeVersion_ = 0;
    int nextSystemId_ = 1;
    int targetFrameRate_ = 60;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    float maxDeltaTime_ = 0.1f;
    bool multiTouch_ = true;
    bool fullScreen_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

} // namespace engine
