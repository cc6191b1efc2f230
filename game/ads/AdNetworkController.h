// AdNetworkController: the one ad provider of the game, an adapter over the ad network SDK.
#pragma once

#include <functional>
#include <string>

#include "engine/tween/TweenOwner.h"
#include "game/ads/IAdNetworkSdk.h"
#include "game/ads/IBannerAdsProvider.h"
#include "game/ads/IFSAdsProvider.h"
#include "game/ads/IVideoAdsProvider.h"

// Made by AdsController::Init; starts the SDK when made and stops listening when gone.
// At most one interstitial and one video answer wait at a time. Every answer is given
// exactly once: a new request first answers the one still waiting (as not shown), an
// ad that fails to show or expires answers it too, so the finish panel's Next and the
// video hint never wait for ever. Answers after an ad come 0.1 s later on a delayed
// call owned by `owner`, and die with it.
class AdNetworkController : public IBannerAdsProvider,
                            public IFSAdsProvider,
                            public IVideoAdsProvider,
                            public IInterstitialAdListener,
                            public IRewardedVideoAdListener,
                            public IPermissionListener {
public:
    static constexpr float CallbackDelay = 0.1f;
    static constexpr int AdTypesUsed = AdTypes::Interstitial | AdTypes::BannerBottom | AdTypes::RewardedVideo;

    AdNetworkController(IAdNetworkSdk& sdk, const std::string& appKey, engine::TweenOwner owner);
    ~AdNetworkController() override;
    AdNetworkController(const AdNetworkController&) = delete;
    AdNetworkController& operator=(const AdNetworkController&) = delete;

    std::function<void(bool, bool)> externalVideoCallback;
    std::function<void()> externalFSCallback;

    void ShowBannerAd() override;
    void HideBannerAd() override;
    void StopBannerAd() override;

    void CacheFSAd(const std::string& levelTitle) override;
    bool ShowFSAd(const std::string& levelTitle, std::function<void()> callback) override;
    void ShowVideoAd(VideoCallback callback) override;

    // The application gained focus.
    void ResumeBanner();

    void CallExternalFSCallback();
    void CallExternalVideoCallback(bool loaded, bool success);

    void OnInterstitialLoaded(bool isPrecache) override;
    void OnInterstitialFailedToLoad() override;
    void OnInterstitialShown() override;
    void OnInterstitialShowFailed() override;
    void OnInterstitialClicked() override;
    void OnInterstitialClosed() override;
    void OnInterstitialExpired() override;

    void OnRewardedVideoLoaded(bool isPrecache) override;
    void OnRewardedVideoFailedToLoad() override;
    void OnRewardedVideoShown() override;
    void OnRewardedVideoShowFailed() override;
    void OnRewardedVideoFinished(double amount, const std::string& name) override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoExpired() override;
    void OnRewardedVideoClicked() override;

    void writeExternalStorageResponse(int result) override;
    void accessCoarseLocationResponse(int result) override;

private:
    // Answers a request that a new one replaces, at once and as not shown.
    void AnswerEarlierFS();
    void AnswerEarlierVideo();

    IAdNetworkSdk& sdk_;
    engine::TweenOwner owner_;
};
