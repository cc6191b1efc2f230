// NoFillAdNetwork: the desktop's default ad network, which never has an ad to show.
#pragma once

#include <memory>
#include <string>

#include "game/ads/IAdNetworkSdk.h"

// Every load fails as "no fill" as soon as the network starts, nothing is ever loaded
// and every show answers false, so the game goes on exactly as on a phone for which
// the network has no ad: the next level starts at once, the video hint says no video.
class NoFillAdNetwork : public IAdNetworkSdk {
public:
    NoFillAdNetwork();

    void DisableLocationPermissionCheck() override {}
    void DisableWriteExternalStoragePermissionCheck() override {}
    void SetAutoCache(int adTypes, bool autoCache) override;
    void Initialize(const std::string& appKey, int adTypes) override;
    void SetInterstitialCallbacks(IInterstitialAdListener* listener) override { interstitialListener_ = listener; }
    void SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener) override { videoListener_ = listener; }
    void SetTabletBanners(bool /*tabletBanners*/) override {}
    bool Show(int adType) override;
    void Hide(int /*adType*/) override {}
    bool IsLoaded(int /*adType*/) override { return false; }
    void OnResume(int /*adType*/) override {}

private:
    // Failures of the types that load by themselves, posted to the main-thread queue.
    void PostNoFill(int adTypes);

    IInterstitialAdListener* interstitialListener_ = nullptr;
    IRewardedVideoAdListener* videoListener_ = nullptr;
    int autoCacheTypes_ = 0;
    // Posted calls check it: the network may be gone before the queue runs them.
    std::shared_ptr<NoFillAdNetwork*> self_;
};
