// HouseAdNetwork: the maker's own ads (banner strip, full-screen card, rewarded card), drawn by the game.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/WeakRef.h"
#include "game/ads/IAdNetworkSdk.h"

namespace engine {
class Scene;
}
class HouseAdsView;

// A desktop network for development and cross-promotion that behaves like a real one:
// each type loads for a moment after the start (and again after each card has been
// shown), or fails to with fill off; the cards are shown over everything by
// HouseAdsView, made on the scene's root when the network starts. Listeners hear
// loaded, failed, shown, clicked, closed and the reward through the main-thread queue.
class HouseAdNetwork : public IAdNetworkSdk {
public:
    struct Settings {
        bool fill = true;           // false: every load fails ("no fill")
        float loadSeconds = 0.6f;   // how long a load takes
        float retrySeconds = 30.0f; // before a failed load is tried again
        float rewardSeconds = 5.0f; // of the rewarded card before it pays
        float expireSeconds = 1800; // a loaded card not shown by then expires and loads again
    };

    HouseAdNetwork(engine::Scene& scene, Settings settings);
    ~HouseAdNetwork() override;
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    const Settings& GetSettings() const { return settings_; }

    void DisableLocationPermissionCheck() override {}
    void DisableWriteExternalStoragePermissionCheck() override {}
    void SetAutoCache(int adTypes, bool autoCache) override;
    void Initialize(const std::string& appKey, int adTypes) override;
    void SetInterstitialCallbacks(IInterstitialAdListener* listener) override { interstitialListener_ = listener; }
    void SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener) override { videoListener_ = listener; }
    void SetTabletBanners(bool tabletBanners) override;
    bool Show(int adType) override;
    void Hide(int adType) override;
    bool IsLoaded(int adType) override;
    void OnResume(int adType) override;

    // From the view: the frame's time, and what the player did on a card.
    void Tick(float deltaTime);
    void CardClicked(int adType);
    void CardClosed(int adType);
    void RewardEarned();

    bool BannerWanted() const { return bannerWanted_; }

private:
    struct Slot {
        bool started = false; // Initialize named the type
        bool loaded = false;
        float wait = -1; // seconds until the next load ends; below 0 none runs
        float age = 0;   // seconds since it loaded
    };
    Slot& SlotOf(int adType);
    void StartLoad(Slot& slot, float seconds);
    void LoadEnded(int adType, Slot& slot);
    void Expired(int adType, Slot& slot);
    HouseAdsView* View();
    void ShowBannerIfReady();
    // Runs `call` on this network in the Input phase of a later frame, if it still lives.
    template <typename Call>
    void Post(Call call);

    engine::Scene& scene_;
    Settings settings_;
    Slot interstitial_, video_, banner_;
    int autoCacheTypes_ = 0;
    bool bannerWanted_ = false;
    bool tabletBanners_ = false;
    bool rewardEarned_ = false;
    IInterstitialAdListener* interstitialListener_ = nullptr;
    IRewardedVideoAdListener* videoListener_ = nullptr;
    engine::WeakRef<HouseAdsView> view_;
    std::shared_ptr<HouseAdNetwork*> self_;
};
