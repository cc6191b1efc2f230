// HeadlessApp: the real runtime without a window, on fixed frame steps, for scenario tests.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/LocalClock.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

namespace engine::testing {

// A test builds its scene on GetScene() (or with Add<T>), then drives time:
//   HeadlessApp app;
//   auto& menu = app.Add<MainMenu>("menu");
//   app.Frame();                 // Start + one Update
//   app.Advance(1.5);            // 90 frames at 60 fps
//   EXPECT_TRUE(app.Logs().Contains("..."));
// Frames last exactly 1/fps; the local wall clock is fake and moves with the
// frames; the preference store is a file in a temporary folder that survives
// Restart(), so "next start of the game" can be tested too; audio goes to a
// recording null backend.
class HeadlessApp {
public:
    struct Options {
        int framesPerSecond = 60;
        int screenWidth = 1080;
        int screenHeight = 1920;
        DateTime localTime = DateTime(2026, 6, 15, 12, 0, 0);
        bool echoLogs = false; // also print captured lines to stderr
    };

    HeadlessApp() : HeadlessApp(Options{}) {}
    explicit HeadlessApp(Options options);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    Scene& GetScene() { return runtime_->GetScene(); }
    Application& App() { return runtime_->App(); }
    PreferenceStore& Prefs() { return runtime_->Prefs(); }
    TweenManager& Tweens() { return runtime_->Tweens(); }
    HttpClient& Http() { return runtime_->Http(); }
    LogCapture& Logs() { return logs_; }
    // Sounds and music are recorded, never played.
    NullAudioBackend& Audio() { return audio_; }
    const std::filesystem::path& PrefsFile() const { return prefsFile_; }
    float FrameStep() const { return 1.0f / static_cast<float>(options_.framesPerSecond); }

    Node& CreateNode(std::string name, Node* parent = nullptr) {
        return GetScene().CreateNode(std::move(name), parent);
    }
    // A new node holding one new component.
    template <typename T, typename... Args>
    T& Add(std::string nodeName, Args&&... args) {
        return CreateNode(std::move(nodeName)).template AddComponent<T>(std::forward<Args>(args)...);
    }

    void Frame(int count = 1);
    // Runs whole frames until at least `seconds` have passed.
    void Advance(double seconds);
    // Runs frames until the condition holds (true) or `maxSeconds` have passed (false).
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);
    // Also for waiting on a real loopback server: sleeps `realMs` between frames.
    bool RunUntilReal(const std::function<bool()>& condition, double maxRealSeconds, int realMs = 2);
    // The same with frames of no game time, so the scene's time and the local wall clock
    // stand still however long the machine takes: for an answer a test only waits for
    // (the start-up download to a closed port) before it moves the clocks itself.
    bool AwaitReal(const std::function<bool()>& condition, double maxRealSeconds, int realMs = 1);

    void SetLocalTime(DateTime now) { LocalClock::SetFake(now); }
    DateTime LocalTime() const { return LocalClock::Now(); }

    void Pause(bool paused) { App().Pause(paused); }
    void Focus(bool focused) { App().Focus(focused); }
    // OnApplicationQuit and the save on quit, as when the player closes the game.
    void Quit() { App().Shutdown(); }
    // Quits, then starts a new runtime on the same preference file: the scene is
    // empty again and the test builds it anew.
    void Restart();

private:
    void StartRuntime();

    Options options_;
    LogCapture logs_;
    NullAudioBackend audio_;
    AudioBackend* previousAudio_ = nullptr;
    TempDir dir_;
    std::filesystem::path prefsFile_;
    std::unique_ptr<Runtime> runtime_;
};

} // namespace engine::testing
