// AdsController: the rules of each ad request and the order in which providers are asked.
#include "game/ads/AdsController.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "game/ads/AdsLinks.h"
#include "game/services/AnalyticsController.h"
#include "game/services/ServerConfig.h"
#include "game/shell/BuildConfigurator.h"
#include "game/shell/BuildTypeSettings.h"

// Decides which ad requests go ahead and hands them to the providers. Init builds one network
// adapter and enters it in all three provider lists and as each preferred provider. Banner calls
// go to the preferred provider alone, while interstitials and videos turn to another list entry
// when the preferred one has nothing to show. The lists and preferred pointers don't own the
// adapter; adNetworkController does, so they must be emptied before it is freed.
bool AdsController::AdsEnabled() const { return BuildConfigurator::Instance().Ads.AdsEnabled; }

bool AdsController::InDevelopmentEnvironment() {
    const BuildTypeSettings* settings = BuildTypeSettings::inst();
    return settings && settings->DevelopmentEnvironment;
}

void AdsController::Init() {
    // Once per start: the menu's chain may run again when the player comes back to it.
    if (adNetworkController) return;
    PrepareAdProviders();
}

void AdsController::PrepareAdProviders() {
    engine::Services& services = GetNode().GetScene().Services();
    // Must come before the lookup. It fills the slot only if it is empty, so a network set earlier
    // wins.
    RegisterAdsStandIns(services);
    IAdNetworkSdk* sdk = services.Find<IAdNetworkSdk>();
    if (!sdk) return;
    // The leading :: is needed because the accessor of the same name hides the type inside this
    // class. Passing Lifetime() ties the adapter's delayed answers to this controller.
    adNetworkController =
        std::make_unique<::AdNetworkController>(*sdk, BuildConfigurator::Instance().Ads.AdNetworkKey, Lifetime());
    PrepareBannerAdProviders();
    PrepareFSAdProviders();
    PrepareVideoAdProviders();
}

void AdsController::PrepareBannerAdProviders() {
    bannerAdProviders.push_back(adNetworkController.get());
    preferredBannerAdProvider = adNetworkController.get();
}

void AdsController::PrepareFSAdProviders() {
    fsAdProviders.push_back(adNetworkController.get());
    preferredFSAdProvider = adNetworkController.get();
}

void AdsController::PrepareVideoAdProviders() {
    videoAdProviders.push_back(adNetworkController.get());
    preferredVideoAdProvider = adNetworkController.get();
}

void AdsController::ShowBannerAd() {
    if (AdsEnabled() && preferredBannerAdProvider) preferredBannerAdProvider->ShowBannerAd();
}

void AdsController::HideBannerAd() {
    // Not gated by AdsEnabled, so a banner already on screen can still be taken down.
    if (preferredBannerAdProvider) preferredBannerAdProvider->HideBannerAd();
}

void AdsController::StopBannerAd() {
    if (preferredBannerAdProvider) preferredBannerAdProvider->StopBannerAd();
}

void AdsController::CacheFSAd(const std::string& levelTitle) {
    const bool configured = AdsEnabled() && ServerConfig::inst() && ServerConfig::inst()->IsLevelWithFS(levelTitle);
    if (!configured && levelTitle != TestPlacement) return;
    if (preferredFSAdProvider) preferredFSAdProvider->CacheFSAd(levelTitle);
    for (IFSAdsProvider* provider : fsAdProviders) {
        if (provider != preferredFSAdProvider) provider->CacheFSAd(levelTitle);
    }
}

bool AdsController::ShowFSAd(const std::string& levelTitle, std::function<void()> callback) {
    const bool configured = AdsEnabled() && ServerConfig::inst() && ServerConfig::inst()->IsLevelWithFS(levelTitle);
    // The development environment stops even the test placement. The caller goes on at once, and
    // no try is reported.
    if ((!configured && levelTitle != TestPlacement) || InDevelopmentEnvironment()) {
        if (callback) callback();
        return false;
    }
    AnalyticsController* analytics = AnalyticsController::inst();
    if (analytics) analytics->RegisterFSTry(levelTitle);

    // A provider that shows keeps the callback until its ad has closed; one that
    // answers false has kept nothing, so the next may be given the same callback.
    auto shownBy = [&](IFSAdsProvider* provider) { return provider && provider->ShowFSAd(levelTitle, callback); };
    // The callback is passed by value, so each provider gets its own copy and this one is still
    // there to run below if all refuse.
    bool shown = shownBy(preferredFSAdProvider);
    for (size_t i = 0; !shown && i < fsAdProviders.size(); ++i) {
        if (fsAdProviders[i] != preferredFSAdProvider) shown = shownBy(fsAdProviders[i]);
    }
    if (shown) {
        if (analytics) analytics->RegisterFSResult(levelTitle, true);
        return true;
    }
    if (callback) callback();
    if (analytics) analytics->RegisterFSResult(levelTitle, false);
    return false;
}

void AdsController::ShowVideoAd(IVideoAdsProvider::VideoCallback callback) {
    // Calling an empty std::function throws, so a do-nothing one takes its place.
    if (!callback) callback = [](bool, bool) {};
    if (!preferredVideoAdProvider) {
        callback(false, false);
        return;
    }
    IVideoAdsProvider* first = preferredVideoAdProvider;
    IVideoAdsProvider* other = nullptr;
    // Just the first provider that differs from the preferred one is kept, so a request tries two
    // at most.
    for (IVideoAdsProvider* provider : videoAdProviders) {
        if (provider != first) {
            other = provider;
            break;
        }
    }
    // The answer may come after this controller is gone, when `other` would dangle; the weak
    // pointer detects that without prolonging the lifetime. An ad closed early answers (true,
    // false) and is passed on as it is; only loaded == false leads to the second provider.
    first->ShowVideoAd([life = std::weak_ptr<void>(Lifetime()), other, callback](bool loaded, bool success) {
        if (loaded) {
            callback(true, success);
        } else if (other && !life.expired()) {
            other->ShowVideoAd(callback);
        } else {
            callback(false, false);
        }
    });
}

void AdsController::OnApplicationFocus(bool focused) {
    if (focused && adNetworkController) adNetworkController->ResumeBanner();
}

void AdsController::OnDestroy() {
    // The providers go with the adapter; nothing may reach them afterwards.
    preferredBannerAdProvider = nullptr;
    preferredFSAdProvider = nullptr;
    preferredVideoAdProvider = nullptr;
    bannerAdProviders.clear();
    fsAdProviders.clear();
    videoAdProviders.clear();
    // The adapter's destructor also takes its listeners off the SDK.
    adNetworkController.reset();
    Singleton<AdsController>::OnDestroy();
}
