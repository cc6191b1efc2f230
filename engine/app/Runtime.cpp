// Runtime: installs the services as current and hooks them into the frame.
#include "engine/app/Runtime.h"

#include <algorithm>
#include <limits>

namespace engine {

Runtime::Runtime(std::unique_ptr<FrameClock> clock, std::unique_ptr<PreferenceStore> prefs)
    : mainThread_(std::make_unique<MainThreadQueue>()),
      clock_(std::move(clock)),
      prefs_(prefs ? std::move(prefs) : std::make_unique<PreferenceStore>()),
      http_(std::make_unique<HttpClient>()),
      tweens_(std::make_unique<TweenManager>()) {
    previousMainThread_ = MainThreadQueue::SetCurrent(mainThread_.get());
    previousPrefs_ = PreferenceStore::SetInstance(prefs_.get());
    previousHttp_ = HttpClient::Instance();
    HttpClient::SetInstance(http_.get());
    previousTweens_ = TweenManager::Current();
    TweenManager::SetCurrent(tweens_.get());
    scene_ = std::make_unique<Scene>();
    app_ = std::make_unique<Application>(*scene_, *clock_);
    app_->SetMainThreadQueue(mainThread_.get());
    app_->AddSystem(FramePhase::FrameStart, [this](float) { prefs_->OpenFrame(); });
    app_->AddSystem(FramePhase::FrameEnd, [this](float) {
        prefs_->CloseFrame();
        SaveChangedPrefs();
    });
    app_->AddSystem(FramePhase::Input, [this](float) {
        frameStart_ = clock_->NowSeconds();
        http_->Poll();
    });
    app_->AddSystem(FramePhase::AfterUpdate, [this](float dt) { tweens_->Update(dt); });
    app_->AddQuitHandler([this] {
        prefs_->CloseFrame();
        prefs_->Save();
    });
    // A loop that sleeps while nothing is due keeps running frames for these.
    // Only ambient motion on screen: what is drawn is looked at again at its own rate.
    app_->AddSystem(FramePhase::Draw, [this](float) {
        const TweenManager::Due due = tweens_->NextDue();
        app_->SetLookAgainDelay(due.ambientMoving && !due.moving ? 1.0 / AmbientFrameRate : 0.0);
    });
    // A tween that waits (a delay, a delayed call) is due when its wait ends; ambient
    // motion at its own rate; any other running tween at every frame.
    app_->AddWakeSource([this] {
        if (http_->PendingCount() > 0 || mainThread_->Pending() > 0) return 0.0;
        const TweenManager::Due due = tweens_->NextDue();
        if (due.moving) return 0.0;
        double seconds = due.secondsToNext;
        if (due.ambientMoving) {
            seconds = std::min(seconds, std::max(0.0, frameStart_ + 1.0 / AmbientFrameRate - clock_->NowSeconds()));
        }
        return seconds;
    });
    // Changes made between frames (before the first one, say) get a frame that writes
    // them; a failed write, one when its pause is over. A store with nothing new asks
    // for nothing, so a game at rest stays asleep.
    app_->AddWakeSource([this] {
        if (!prefs_->HasUnsavedChanges() || prefs_->File().empty()) return std::numeric_limits<double>::infinity();
        return std::max(0.0, saveRetryAt_ - clock_->NowSeconds());
    });
}

void Runtime::SaveChangedPrefs() {
    if (!prefs_->HasUnsavedChanges()) return;
    const double now = clock_->NowSeconds();
    if (now < saveRetryAt_) return;
    if (prefs_->Save()) {
        saveRetryDelay_ = 0;
        saveRetryAt_ = 0;
        return;
    }
    // The store said why in the log; trying every frame would only say it again.
    saveRetryDelay_ = saveRetryDelay_ <= 0 ? FirstSaveRetrySeconds
                                           : std::min(LongestSaveRetrySeconds, saveRetryDelay_ * 2);
    saveRetryAt_ = now + saveRetryDelay_;
}

Runtime::~Runtime() {
    mainThread_->Close();
    app_.reset();
    scene_.reset();
    tweens_->KillAll();
    tweens_.reset();
    http_.reset();
    // A runtime made inside another (a test within a test fixture) hands the
    // services back to the outer one.
    TweenManager::SetCurrent(previousTweens_);
    HttpClient::SetInstance(previousHttp_);
    PreferenceStore::SetInstance(previousPrefs_);
    MainThreadQueue::SetCurrent(previousMainThread_);
}

} // namespace engine
