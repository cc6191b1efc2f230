// AdNetworkController: the SDK's start, its requests, and its callbacks turned into the game's answers.
#include "game/ads/AdNetworkController.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/tween/Tween.h"

AdNetworkController::AdNetworkController(IAdNetworkSdk& sdk, const std::string& appKey, engine::TweenOwner owner)
    : sdk_(sdk), owner_(std::move(owner)) {
    // The game never asks for these permissions; a network that asked would interrupt
    // the first level with a system dialog.
    sdk_.DisableLocationPermissionCheck();
    sdk_.DisableWriteExternalStoragePermissionCheck();
    sdk_.SetAutoCache(AdTypesUsed, true);
    sdk_.Initialize(appKey, AdTypesUsed);
    sdk_.SetInterstitialCallbacks(this);
    sdk_.SetRewardedVideoCallbacks(this);
    sdk_.SetTabletBanners(true);
}

AdNetworkController::~AdNetworkController() {
    sdk_.SetInterstitialCallbacks(nullptr);
    sdk_.SetRewardedVideoCallbacks(nullptr);
}

void AdNetworkController::ShowBannerAd() { sdk_.Show(AdTypes::BannerBottom); }

void AdNetworkController::HideBannerAd() { sdk_.Hide(AdTypes::Banner); }

void AdNetworkController::StopBannerAd() { sdk_.Hide(AdTypes::Banner); }

void AdNetworkController::CacheFSAd(const std::string& /*levelTitle*/) {
    // Automatic loading keeps an interstitial ready; there is nothing to ask.
}

bool AdNetworkController::ShowFSAd(const std::string& /*levelTitle*/, std::function<void()> callback) {
    AnswerEarlierFS();
    if (!sdk_.IsLoaded(AdTypes::Interstitial)) return false;
    // Kept before the show, so a close that comes however early finds it.
    externalFSCallback = std::move(callback);
    if (sdk_.Show(AdTypes::Interstitial)) return true;
    // Not shown after all: the caller goes on by itself, nothing may run it again.
    externalFSCallback = nullptr;
    return false;
}

void AdNetworkController::ShowVideoAd(VideoCallback callback) {
    AnswerEarlierVideo();
    externalVideoCallback = std::move(callback);
    if (sdk_.IsLoaded(AdTypes::RewardedVideo) && sdk_.Show(AdTypes::RewardedVideo)) return;
    CallExternalVideoCallback(false, false);
}

void AdNetworkController::ResumeBanner() { sdk_.OnResume(AdTypes::BannerBottom); }

void AdNetworkController::CallExternalFSCallback() {
    if (!externalFSCallback) return;
    // Taken now: whatever arrives in the next 0.1 s finds nothing waiting.
    engine::Tween::DelayedCall(owner_, CallbackDelay, [callback = std::move(externalFSCallback)] { callback(); });
    externalFSCallback = nullptr;
}

void AdNetworkController::CallExternalVideoCallback(bool loaded, bool success) {
    if (!externalVideoCallback) return;
    engine::Tween::DelayedCall(owner_, CallbackDelay, [callback = std::move(externalVideoCallback), loaded, success] {
        callback(loaded, success);
    });
    externalVideoCallback = nullptr;
}

void AdNetworkController::AnswerEarlierFS() {
    if (!externalFSCallback) return;
    engine::Log::Warning("Ads: a new interstitial request came while one was waiting; the earlier one goes on");
    auto earlier = std::move(externalFSCallback);
    externalFSCallback = nullptr;
    earlier();
}

void AdNetworkController::AnswerEarlierVideo() {
    if (!externalVideoCallback) return;
    engine::Log::Warning(
        "Ads: a new video request came while one was waiting; the earlier one is answered as not shown");
    auto earlier = std::move(externalVideoCallback);
    externalVideoCallback = nullptr;
    earlier(false, false);
}

void AdNetworkController::OnInterstitialLoaded(bool /*isPrecache*/) {}
void AdNetworkController::OnInterstitialFailedToLoad() {}
void AdNetworkController::OnInterstitialShown() {}
void AdNetworkController::OnInterstitialClicked() {}

void AdNetworkController::OnInterstitialShowFailed() {
    engine::Log::Warning("Ads: the interstitial could not be shown; the level flow goes on");
    CallExternalFSCallback();
}

void AdNetworkController::OnInterstitialClosed() { CallExternalFSCallback(); }

void AdNetworkController::OnInterstitialExpired() { CallExternalFSCallback(); }

void AdNetworkController::OnRewardedVideoLoaded(bool /*isPrecache*/) {}
void AdNetworkController::OnRewardedVideoFailedToLoad() {}
void AdNetworkController::OnRewardedVideoShown() {}
void AdNetworkController::OnRewardedVideoFinished(double /*amount*/, const std::string& /*name*/) {}
void AdNetworkController::OnRewardedVideoClicked() {}

void AdNetworkController::OnRewardedVideoShowFailed() {
    engine::Log::Warning("Ads: the rewarded video could not be shown; no hint is given");
    CallExternalVideoCallback(false, false);
}

void AdNetworkController::OnRewardedVideoClosed(bool finished) { CallExternalVideoCallback(true, finished); }

void AdNetworkController::OnRewardedVideoExpired() { CallExternalVideoCallback(false, false); }

void AdNetworkController::writeExternalStorageResponse(int /*result*/) {}
void AdNetworkController::accessCoarseLocationResponse(int /*result*/) {}
