// Application: one frame is a fixed order of phases; Run paces frames by the frame clock; quit signals.
#include "engine/core/Application.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <vector>

#include <signal.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Written by the signal handler, on whichever thread the signal lands; lock-free
// atomics are safe there, and the main loop sees the write from any thread.
std::atomic<int> pendingQuitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<void (*)()> signalWake{nullptr};

void OnQuitSignal(int signal) {
    int none = 0;
    if (!pendingQuitSignal.compare_exchange_strong(none, signal)) {
        // The first one was not seen yet: the main thread is stuck in a frame.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    if (void (*wake)() = signalWake.load()) wake();
}

void SetQuitSignalHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Calls that a signal interrupts in other threads (the network, the audio)
    // carry on; the main loop looks at the flag between phases, not at EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

// Newest last, like the scenes.
std::vector<Application*>& LiveApplications() {
    static std::vector<Application*> apps;
    return apps;
}
} // namespace

Application::Application(Scene& scene, FrameClock& clock) : scene_(scene), clock_(clock) {
    LiveApplications().push_back(this);
}

Application::~Application() { std::erase(LiveApplications(), this); }

Application* Application::Current() { return LiveApplications().empty() ? nullptr : LiveApplications().back(); }

void Application::SetScreenSize(int width, int height) {
    // Compared as cross products, so 1080 x 1920 and 540 x 960 are the same shape.
    const bool sameShape = static_cast<int64_t>(width) * screenHeight_ == static_cast<int64_t>(height) * screenWidth_;
    screenWidth_ = width;
    screenHeight_ = height;
    if (sameShape || width <= 0 || height <= 0) return;
    ++screenShapeVersion_;
    screenShapeChanged_.Invoke(width, height);
}

int Application::AddSystem(FramePhase phase, std::function<void(float)> system) {
    systems_.push_back({nextSystemId_, phase, std::move(system)});
    return nextSystemId_++;
}

void Application::RemoveSystem(int id) {
    std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

int Application::AddWakeSource(std::function<double()> secondsUntilDue) {
    wakeSources_.push_back({nextSystemId_, std::move(secondsUntilDue)});
    return nextSystemId_++;
}

void Application::RemoveWakeSource(int id) {
    std::erase_if(wakeSources_, [id](const WakeSource& s) { return s.id == id; });
}

double Application::SecondsUntilDue() const {
    double due = scene_.SecondsUntilDue();
    for (const WakeSource& source : wakeSources_) {
        if (due <= 0) break;
        due = std::min(due, source.fn());
    }
    return due;
}

void Application::RunSystems(FramePhase phase, float deltaTime) {
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].phase == phase) systems_[i].fn(deltaTime);
    }
}

void Application::CatchQuitSignals() { SetQuitSignalHandler(OnQuitSignal); }

void Application::SetSignalWake(void (*wake)()) { signalWake = wake; }

void Application::ReleaseQuitSignals() {
    SetQuitSignalHandler(SIG_DFL);
    pendingQuitSignal = 0;
}

bool Application::TakeQuitSignal() {
    if (pendingQuitSignal.load(std::memory_order_relaxed) == 0) return false;
    const int signal = pendingQuitSignal.exchange(0);
    if (signal == 0) return false;
    Log::Info(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + " received: quitting");
    Quit();
    return true;
}

void Application::RunFrame(float deltaTime) {
    // Between phases, not only between frames: a long frame (a level being built,
    // a slow disk) is where a signal is most likely to land, and the system that
    // sent it may not wait long before it kills the process.
    if (TakeQuitSignal()) return;
    // One dispatch for the whole frame: whatever is destroyed at once from input,
    // an update, a tween or the destroy queue is freed after the frame is drawn.
    Scene::CallbackScope dispatch(scene_);
    scene_.BeginFrame(deltaTime);
    RunSystems(FramePhase::FrameStart, deltaTime);
    if (mainThread_) mainThread_->Drain();
    RunSystems(FramePhase::Input, deltaTime);
    bool quitting = TakeQuitSignal();
    if (!quitting) {
        scene_.Update();
        quitting = TakeQuitSignal();
    }
    if (!quitting) {
        RunSystems(FramePhase::AfterUpdate, deltaTime);
        quitting = TakeQuitSignal();
    }
    if (!quitting) scene_.LateUpdate();
    // The frame's own bookkeeping (the nodes destroyed in it) is always closed.
    scene_.EndFrame();
    if (!quitting && !TakeQuitSignal()) RunSystems(FramePhase::Draw, deltaTime);
    RunSystems(FramePhase::FrameEnd, deltaTime);
}

void Application::Run() {
    double last = clock_.NowSeconds();
    double slept = 0; // of the time since the last frame, how much was an idle sleep
    while (!quitRequested_ && !TakeQuitSignal()) {
        const double frameStart = clock_.NowSeconds();
        // A stall is cut short; a sleep while nothing was due is not a stall, and the
        // time it took must reach the routine or request that was due at its end.
        const double busy = std::max(0.0, frameStart - last - slept);
        const float dt = std::min(static_cast<float>(busy), maxDeltaTime_) + static_cast<float>(slept);
        last = frameStart;
        slept = 0;
        RunFrame(dt);
        if (quitRequested_) break;
        const double frameLength = targetFrameRate_ > 0 ? 1.0 / targetFrameRate_ : 0;
        if (idleWait_) {
            const double due = SecondsUntilDue();
            if (due > frameLength && !TakeQuitSignal()) {
                const double before = clock_.NowSeconds();
                ++idleSleeps_;
                idleWait_(std::isinf(due) ? -1.0 : due);
                slept = clock_.NowSeconds() - before;
                continue;
            }
        }
        if (targetFrameRate_ > 0) {
            clock_.WaitUntil(frameStart + 1.0 / targetFrameRate_);
        } else {
            clock_.WaitUntil(frameStart);
        }
    }
    Shutdown();
}

void Application::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    scene_.SendApplicationQuit();
    for (auto& handler : quitHandlers_) handler();
}

} // namespace engine
