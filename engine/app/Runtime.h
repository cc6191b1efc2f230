// Runtime: one scene with its main loop and the engine services it runs with, wired the same way in the game and in tests.
#pragma once

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/FrameClock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Owns, in order of construction: the main-thread queue, the preference store, the HTTP client, the
// tween manager, the scene and its application loop. Teardown runs the other way,
// so a component's OnDestroy can still kill its tweens and write preferences.
// While it lives, its services are the current ones (PreferenceStore::Instance(),
// HttpClient::Instance(), TweenManager::Current(), Scene::Current(),
// MainThreadQueue::Current()). The queue is closed first on teardown, so a
// platform thread that posts while (or after) the runtime goes is dropped.
//
// Each frame: what other threads posted runs first, then network answers are collected before Update (Input phase), tweens
// advance after the routines (AfterUpdate phase). The preference store is held in a frame for the whole of it
// (FrameStart to FrameEnd) and written at its end when anything changed, so what the player earns or spends in a
// frame is on disk when the frame ends, in one write however often the frame's code saved; a frame that changed
// nothing writes nothing. A write that failed is tried again after a pause (1 s, doubling to a minute), when a
// frame runs for it. On quit the store is saved.
class Runtime {
public:
    Runtime(std::unique_ptr<FrameClock> clock, std::unique_ptr<PreferenceStore> prefs);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Scene& GetScene() { return *scene_; }
    Application& App() { return *app_; }
    FrameClock& Clock() { return *clock_; }
    PreferenceStore& Prefs() { return *prefs_; }
    HttpClient& Http() { return *http_; }
    TweenManager& Tweens() { return *tweens_; }
    MainThreadQueue& MainThread() { return *mainThread_; }

    // While only ambient tweens run, a sleeping loop wakes this many times a second.
    static constexpr double AmbientFrameRate = 30;
    // After a failed write of the store, the first pause before the next try, and the longest.
    static constexpr double FirstSaveRetrySeconds = 1;
    static constexpr double LongestSaveRetrySeconds = 60;

private:
    // The end of a frame: writes the store when it changed and no failed write asks to wait.
    void SaveChangedPrefs();

    std::unique_ptr<MainThreadQueue> mainThread_;
    std::unique_ptr<FrameClock> clock_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Application> app_;
    double frameStart_ = 0;     // on the frame clock, for the ambient tweens' next wake
    double saveRetryAt_ = 0;    // on the frame clock: no write of the store before this
    double saveRetryDelay_ = 0; // the pause after the next failed write; 0 after a good one
    PreferenceStore* previousPrefs_ = nullptr;
    HttpClient* previousHttp_ = nullptr;
    TweenManager* previousTweens_ = nullptr;
    MainThreadQueue* previousMainThread_ = nullptr;
};

} // namespace engine
