// NoFillAdNetwork: answers every request with "no fill", through the main-thread queue.
#include "game/ads/NoFillAdNetwork.h"

#include "engine/base/Log.h"
#include "engine/core/MainThreadQueue.h"

// Turns the start and each Show into posted failure calls; self_ lets a call still queued find out
// that the network is gone.
NoFillAdNetwork::NoFillAdNetwork() : self_(std::make_shared<NoFillAdNetwork*>(this)) {}

void NoFillAdNetwork::SetAutoCache(int adTypes, bool autoCache) {
    autoCacheTypes_ = autoCache ? (autoCacheTypes_ | adTypes) : (autoCacheTypes_ & ~adTypes);
}

void NoFillAdNetwork::Initialize(const std::string& /*appKey*/, int adTypes) {
    engine::Log::Info("Ads: no ad network on this desktop build; every ad request is answered as no fill");
    // Only types already set to load by themselves fail here, so SetAutoCache has to come before
    // Initialize.
    PostNoFill(adTypes & autoCacheTypes_);
}

bool NoFillAdNetwork::Show(int adType) {
    PostNoFill(adType);
    return false;
}

void NoFillAdNetwork::PostNoFill(int adTypes) {
    engine::MainThreadQueue* queue = engine::MainThreadQueue::Current();
    // With no current queue the request gets no answer at all.
    if (!queue) return;
    queue->Post([life = std::weak_ptr<NoFillAdNetwork*>(self_), adTypes] {
        const auto self = life.lock();
        if (!self) return;
        NoFillAdNetwork& network = **self;
        // The listener is read when the call runs, so one cleared after posting is not called.
        if ((adTypes & AdTypes::Interstitial) && network.interstitialListener_) {
            network.interstitialListener_->OnInterstitialFailedToLoad();
        }
        if ((adTypes & AdTypes::RewardedVideo) && network.videoListener_) {
            network.videoListener_->OnRewardedVideoFailedToLoad();
        }
    });
}
