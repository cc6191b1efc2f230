// AdsController: when an ad may be shown and which provider shows it (banner, interstitial, rewarded video).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdNetworkController.h"
#include "game/ads/IBannerAdsProvider.h"
#include "game/ads/IFSAdsProvider.h"
#include "game/ads/IVideoAdsProvider.h"
#include "game/shell/Singleton.h"

// Until Init() there is no provider: banners stay hidden, an interstitial request
// answers at once (after reporting its try and its failure) and a video request
// answers (false, false) at once. Init() is called once per start, at the end of the
// start-up chain. The network it starts is the scene's IAdNetworkSdk (AdsLinks.h).
class AdsController : public Singleton<AdsController> {
public:
    // The placement that shows an interstitial whatever the build and the
    // configuration say (developers' check of the network).
    static constexpr const char* TestPlacement = "test";

    // Read through ::AdNetworkController() (the name is also the type's).
    ::AdNetworkController* AdNetworkController() const { return adNetworkController.get(); }

    std::vector<IBannerAdsProvider*> bannerAdProviders;
    std::vector<IFSAdsProvider*> fsAdProviders;
    std::vector<IVideoAdsProvider*> videoAdProviders;
    IBannerAdsProvider* preferredBannerAdProvider = nullptr;
    IFSAdsProvider* preferredFSAdProvider = nullptr;
    IVideoAdsProvider* preferredVideoAdProvider = nullptr;

    // Banners and interstitials only; the rewarded video is offered either way.
    bool AdsEnabled() const;
    bool IsInitialized() const { return adNetworkController != nullptr; }

    void Init();

    void ShowBannerAd();
    void HideBannerAd();
    void StopBannerAd();

    void CacheFSAd(const std::string& levelTitle);
    // True when an interstitial is on screen; `callback` (may be empty) then runs once
    // it has closed; otherwise it has run before this returns.
    bool ShowFSAd(const std::string& levelTitle, std::function<void()> callback);
    void ShowVideoAd(IVideoAdsProvider::VideoCallback callback);

protected:
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    void PrepareAdProviders();
    void PrepareBannerAdProviders();
    void PrepareFSAdProviders();
    void PrepareVideoAdProviders();
    // The test harness's stand-in for the phone engine's editor, where no ad shows.
    static bool InDevelopmentEnvironment();

    std::unique_ptr<::AdNetworkController> adNetworkController;
};
