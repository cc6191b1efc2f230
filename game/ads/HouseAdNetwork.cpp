// HouseAdNetwork: loading, showing and the listeners of the house ads; the drawing is HouseAdsView's.
#include "game/ads/HouseAdNetwork.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Scene.h"
#include "game/ads/HouseAdsView.h"

namespace {
// What the rewarded card pays, as a network's dashboard would name it.
constexpr double kRewardAmount = 1;
// Passed to OnRewardedVideoFinished. AdNetworkController ignores that call; its answer rests on
// the flag of OnRewardedVideoClosed.
constexpr const char* kRewardName = "hint";
} // namespace

// self_ holds a pointer to this object and is never handed out as an owner, so weak pointers to it
// expire when the network goes.
HouseAdNetwork::HouseAdNetwork(engine::Scene& scene, Settings settings)
    : scene_(scene), settings_(settings), self_(std::make_shared<HouseAdNetwork*>(this)) {}

HouseAdNetwork::~HouseAdNetwork() {
    // The view belongs to the scene and may outlive the network, so its pointer back is cleared.
    if (HouseAdsView* view = view_.Get()) view->network = nullptr;
}

template <typename Call>
void HouseAdNetwork::Post(Call call) {
    engine::MainThreadQueue* queue = engine::MainThreadQueue::Current();
    if (!queue) return;
    queue->Post([life = std::weak_ptr<HouseAdNetwork*>(self_), call = std::move(call)] {
        if (const auto self = life.lock()) call(**self);
    });
}

// Tests bits in order, so a mask with several types gives the interstitial's slot first. Both
// banner types share the last one.
HouseAdNetwork::Slot& HouseAdNetwork::SlotOf(int adType) {
    if (adType & AdTypes::Interstitial) return interstitial_;
    if (adType & AdTypes::RewardedVideo) return video_;
    return banner_;
}

// Changes only the given bits. It starts no load itself, so it must come before Initialize for the
// first load to begin.
void HouseAdNetwork::SetAutoCache(int adTypes, bool autoCache) {
    autoCacheTypes_ = autoCache ? (autoCacheTypes_ | adTypes) : (autoCacheTypes_ & ~adTypes);
}

void HouseAdNetwork::Initialize(const std::string& /*appKey*/, int adTypes) {
    if (!View()) return;
    engine::Log::Info(std::string("Ads: house ads started, ") + (settings_.fill ? "with ads to show" : "without fill"));
    // A type not asked for stays unstarted, and IsLoaded and Show then refuse it.
    for (int type : {AdTypes::Interstitial, AdTypes::RewardedVideo, AdTypes::BannerBottom}) {
        if (!(adTypes & type)) continue;
        Slot& slot = SlotOf(type);
        slot.started = true;
        if (autoCacheTypes_ & type) StartLoad(slot, settings_.loadSeconds);
    }
}

void HouseAdNetwork::SetTabletBanners(bool tabletBanners) {
    tabletBanners_ = tabletBanners;
    if (HouseAdsView* view = view_.Get()) view->tabletBanners = tabletBanners;
}

// Builds the view on first use and hands it the stored tablet setting, so SetTabletBanners works
// before or after. The other methods read view_ directly and build nothing.
HouseAdsView* HouseAdNetwork::View() {
    if (HouseAdsView* view = view_.Get()) return view;
    HouseAdsView& view = BuildHouseAdsView(scene_.Root());
    view.network = this;
    view.tabletBanners = tabletBanners_;
    view_ = &view;
    return &view;
}

// Also drops an ad that was ready. A wait of zero or more means a load is running, a negative one
// that none is.
void HouseAdNetwork::StartLoad(Slot& slot, float seconds) {
    slot.loaded = false;
    slot.wait = seconds;
}

void HouseAdNetwork::Tick(float deltaTime) {
    for (int type : {AdTypes::Interstitial, AdTypes::RewardedVideo, AdTypes::BannerBottom}) {
        Slot& slot = SlotOf(type);
        if (slot.loaded) {
            slot.age += deltaTime;
            // Banners do not expire: once loaded, the slot stays filled.
            if (slot.age >= settings_.expireSeconds && type != AdTypes::BannerBottom) Expired(type, slot);
        }
        if (slot.wait < 0) continue;
        slot.wait -= deltaTime;
        // Zero still counts as loading: with 2 seconds and ticks of 0.5 the wait reaches 0 on the
        // fourth tick and the load ends on the fifth, at -0.5.
        if (slot.wait < 0) LoadEnded(type, slot);
    }
}

// The replacement load starts at once, whether or not auto-caching is on.
void HouseAdNetwork::Expired(int adType, Slot& slot) {
    StartLoad(slot, settings_.loadSeconds);
    if (adType == AdTypes::Interstitial) {
        Post([](HouseAdNetwork& network) {
            if (network.interstitialListener_) network.interstitialListener_->OnInterstitialExpired();
        });
    } else {
        Post([](HouseAdNetwork& network) {
            if (network.videoListener_) network.videoListener_->OnRewardedVideoExpired();
        });
    }
}

void HouseAdNetwork::LoadEnded(int adType, Slot& slot) {
    slot.wait = -1;
    slot.age = 0;
    slot.loaded = settings_.fill;
    // Must follow the reset of wait above, which would otherwise cancel the retry. Without fill,
    // each retry ends here again and reports another failure.
    if (!slot.loaded) StartLoad(slot, settings_.retrySeconds);
    const bool loaded = slot.loaded;
    if (adType == AdTypes::Interstitial) {
        Post([loaded](HouseAdNetwork& network) {
            if (!network.interstitialListener_) return;
            if (loaded) {
                network.interstitialListener_->OnInterstitialLoaded(false);
            } else {
                network.interstitialListener_->OnInterstitialFailedToLoad();
            }
        });
    } else if (adType == AdTypes::RewardedVideo) {
        Post([loaded](HouseAdNetwork& network) {
            if (!network.videoListener_) return;
            if (loaded) {
                network.videoListener_->OnRewardedVideoLoaded(false);
            } else {
                network.videoListener_->OnRewardedVideoFailedToLoad();
            }
        });
    } else {
        // Brings up a banner that was asked for while it was still loading.
        ShowBannerIfReady();
    }
}

bool HouseAdNetwork::IsLoaded(int adType) {
    const Slot& slot = SlotOf(adType);
    return slot.started && slot.loaded;
}

bool HouseAdNetwork::Show(int adType) {
    HouseAdsView* view = view_.Get();
    if (adType & (AdTypes::BannerBottom | AdTypes::Banner)) {
        // Asked for before it has loaded, a banner comes up as soon as it has.
        bannerWanted_ = true;
        ShowBannerIfReady();
        return IsLoaded(AdTypes::BannerBottom);
    }
    // Only one card can be open at a time. The refusal leaves the loaded ad in its slot for a
    // later request.
    if (!view || view->CardOpen()) return false;
    Slot& slot = SlotOf(adType);
    if (!slot.started || !slot.loaded) return false;
    // An ad is used up by showing it. Clearing this now also stops its age, so it cannot expire
    // while its card is open.
    slot.loaded = false;
    if (adType & AdTypes::Interstitial) {
        view->OpenCard(HouseAdsView::Card::Interstitial);
        Post([](HouseAdNetwork& network) {
            if (network.interstitialListener_) network.interstitialListener_->OnInterstitialShown();
        });
        return true;
    }
    if (adType & AdTypes::RewardedVideo) {
        // Cleared for every video, so a reward from an earlier one cannot count for this one.
        rewardEarned_ = false;
        view->OpenCard(HouseAdsView::Card::Rewarded, settings_.rewardSeconds);
        Post([](HouseAdNetwork& network) {
            if (network.videoListener_) network.videoListener_->OnRewardedVideoShown();
        });
        return true;
    }
    return false;
}

void HouseAdNetwork::Hide(int adType) {
    if (!(adType & (AdTypes::Banner | AdTypes::BannerBottom))) return;
    // Forgets the wish as well, so neither a finished load nor OnResume brings the banner back
    // until Show asks again.
    bannerWanted_ = false;
    if (HouseAdsView* view = view_.Get()) view->ShowBanner(false);
}

void HouseAdNetwork::OnResume(int adType) {
    if (adType & (AdTypes::Banner | AdTypes::BannerBottom)) ShowBannerIfReady();
}

void HouseAdNetwork::ShowBannerIfReady() {
    HouseAdsView* view = view_.Get();
    if (view && bannerWanted_ && IsLoaded(AdTypes::BannerBottom)) view->ShowBanner(true);
}

void HouseAdNetwork::CardClicked(int adType) {
    engine::Log::Info("Ads: house ad clicked");
    if (adType & AdTypes::Interstitial) {
        Post([](HouseAdNetwork& network) {
            if (network.interstitialListener_) network.interstitialListener_->OnInterstitialClicked();
        });
    } else if (adType & AdTypes::RewardedVideo) {
        Post([](HouseAdNetwork& network) {
            if (network.videoListener_) network.videoListener_->OnRewardedVideoClicked();
        });
    }
}

// Only notes the reward; the card stays open, and CardClosed later reports the result.
void HouseAdNetwork::RewardEarned() {
    rewardEarned_ = true;
    Post([](HouseAdNetwork& network) {
        if (network.videoListener_) network.videoListener_->OnRewardedVideoFinished(kRewardAmount, kRewardName);
    });
}

void HouseAdNetwork::CardClosed(int adType) {
    Slot& slot = SlotOf(adType);
    // The next load begins only after the card has closed. Without auto-caching the slot stays
    // empty.
    if (autoCacheTypes_ & adType) StartLoad(slot, settings_.loadSeconds);
    if (adType & AdTypes::Interstitial) {
        Post([](HouseAdNetwork& network) {
            if (network.interstitialListener_) network.interstitialListener_->OnInterstitialClosed();
        });
    } else if (adType & AdTypes::RewardedVideo) {
        // The flag is copied into the call because it is reset below before the queue runs. A card
        // closed before RewardEarned reports false.
        Post([finished = rewardEarned_](HouseAdNetwork& network) {
            if (network.videoListener_) network.videoListener_->OnRewardedVideoClosed(finished);
        });
        rewardEarned_ = false;
    }
}
