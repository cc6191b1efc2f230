// RecordingAdNetwork: an ad network for tests that records every call and delivers the callbacks a test asks for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "game/ads/IAdNetworkSdk.h"

// Loaded flags and show answers are the test's; callbacks go through the main-thread
// queue as a real network's do, so they arrive in the next frame's Input phase.
struct RecordingAdNetwork : IAdNetworkSdk {
    std::vector<std::string> calls;
    std::string appKey;
    int initializedTypes = 0;
    int autoCacheTypes = 0;
    bool tabletBanners = false;
    bool interstitialLoaded = true;
    bool videoLoaded = true;
    bool showAnswer = true; // what Show answers for a loaded ad
    IInterstitialAdListener* interstitialListener = nullptr;
    IRewardedVideoAdListener* videoListener = nullptr;

    void DisableLocationPermissionCheck() override { calls.push_back("DisableLocationPermissionCheck"); }
    void DisableWriteExternalStoragePermissionCheck() override {
        calls.push_back("DisableWriteExternalStoragePermissionCheck");
    }
    void SetAutoCache(int adTypes, bool autoCache) override {
        calls.push_back("SetAutoCache");
        if (autoCache) autoCacheTypes |= adTypes;
    }
    void Initialize(const std::string& key, int adTypes) override {
        calls.push_back("Initialize");
        appKey = key;
        initializedTypes = adTypes;
    }
    void SetInterstitialCallbacks(IInterstitialAdListener* listener) override {
        calls.push_back(listener ? "SetInterstitialCallbacks" : "SetInterstitialCallbacks(none)");
        interstitialListener = listener;
    }
    void SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener) override {
        calls.push_back(listener ? "SetRewardedVideoCallbacks" : "SetRewardedVideoCallbacks(none)");
        videoListener = listener;
    }
    void SetTabletBanners(bool on) override {
        calls.push_back("SetTabletBanners");
        tabletBanners = on;
    }
    bool Show(int adType) override {
        calls.push_back("Show " + Name(adType));
        if (adType == AdTypes::Interstitial) return interstitialLoaded && showAnswer;
        if (adType == AdTypes::RewardedVideo) return videoLoaded && showAnswer;
        return showAnswer;
    }
    void Hide(int adType) override { calls.push_back("Hide " + Name(adType)); }
    bool IsLoaded(int adType) override {
        if (adType == AdTypes::Interstitial) return interstitialLoaded;
        if (adType == AdTypes::RewardedVideo) return videoLoaded;
        return true;
    }
    void OnResume(int adType) override { calls.push_back("OnResume " + Name(adType)); }

    // A callback of the network, posted to the running queue.
    void Interstitial(std::function<void(IInterstitialAdListener&)> call) {
        engine::MainThreadQueue::Current()->Post([this, call] {
            if (interstitialListener) call(*interstitialListener);
        });
    }
    void Video(std::function<void(IRewardedVideoAdListener&)> call) {
        engine::MainThreadQueue::Current()->Post([this, call] {
            if (videoListener) call(*videoListener);
        });
    }

    // The calls that show or hide something, in order.
    std::vector<std::string> Shows() const {
        std::vector<std::string> out;
        for (const auto& call : calls) {
            if (call.rfind("Show ", 0) == 0 || call.rfind("Hide ", 0) == 0) out.push_back(call);
        }
        return out;
    }

    static std::string Name(int adType) {
        switch (adType) {
        case AdTypes::Interstitial: return "Interstitial";
        case AdTypes::Banner: return "Banner";
        case AdTypes::BannerBottom: return "BannerBottom";
        case AdTypes::RewardedVideo: return "RewardedVideo";
        default: return std::to_string(adType);
        }
    }
};
