// HeadlessApp: fixed-step frames, a fake wall clock that follows them, a temporary preference file.
#include "engine/testing/HeadlessApp.h"

#include <chrono>
#include <thread>

namespace engine::testing {

// Drives a whole runtime from test code, with the audio backend and local clock replaced for as
// long as the object lives. Frame is the basic step, and Advance, RunUntil and RunUntilReal repeat
// it until a scene time, a condition or a real deadline is reached.
HeadlessApp::HeadlessApp(Options options)
    : options_(options), logs_(options.echoLogs), dir_("tiliora-headless"), prefsFile_(dir_.Path() / "prefs.json") {
    LocalClock::SetFake(options_.localTime);
    previousAudio_ = AudioBackend::SetInstance(&audio_);
    StartRuntime();
}

HeadlessApp::~HeadlessApp() {
    // The runtime goes while the replaced backend and fake clock are still in place.
    runtime_.reset();
    AudioBackend::SetInstance(previousAudio_);
    LocalClock::ClearFake();
}

void HeadlessApp::StartRuntime() {
    runtime_ =
        std::make_unique<Runtime>(std::make_unique<FixedStepClock>(), std::make_unique<PreferenceStore>(prefsFile_));
    runtime_->App().SetScreenSize(options_.screenWidth, options_.screenHeight);
}

void HeadlessApp::Frame(int count) {
    for (int i = 0; i < count; ++i) {
        const float dt = FrameStep();
        App().RunFrame(dt);
        LocalClock::Advance(dt);
    }
}

void HeadlessApp::Advance(double seconds) {
    // The microsecond absorbs rounding in the summed steps: if they reach 0.9999999 for
    // Advance(1), no extra frame runs.
    const double end = GetScene().Time().time + seconds - 1e-6;
    while (GetScene().Time().time < end) Frame();
}

bool HeadlessApp::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    const double end = GetScene().Time().time + maxSeconds;
    // Tested before the time limit, so a condition met by the last frame still counts.
    while (!condition()) {
        if (GetScene().Time().time >= end) return false;
        Frame();
    }
    return true;
}

bool HeadlessApp::RunUntilReal(const std::function<bool()>& condition, double maxRealSeconds, int realMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(realMs));
    }
    return true;
}

bool HeadlessApp::AwaitReal(const std::function<bool()>& condition, double maxRealSeconds, int realMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // A zero step without LocalClock::Advance: frames run, but the fake clock stands still.
        App().RunFrame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(realMs));
    }
    return true;
}

void HeadlessApp::Restart() {
    Quit();
    // Without this, StartRuntime would build the new runtime before destroying the old, both on
    // the same preference file.
    runtime_.reset();
    StartRuntime();
}

} // namespace engine::testing
