// IAdNetworkSdk: the ad network SDK as the game uses it, and the listeners it calls back.
#pragma once

#include <string>

// Ad types; the SDK takes several at once as a combination of these flags.
namespace AdTypes {
inline constexpr int Interstitial = 1 << 0;
inline constexpr int Banner = 1 << 1;       // any banner: what Hide takes
inline constexpr int BannerBottom = 1 << 2; // the banner along the bottom of the screen
inline constexpr int RewardedVideo = 1 << 3;
} // namespace AdTypes

// Every listener below is called on the main thread, never inside the call that asked
// for something: an SDK whose callbacks come on a thread of its own posts them through
// engine::MainThreadQueue, and one that answers on the main thread posts them too, so
// the game sees the same order of events from every network.

class IInterstitialAdListener {
public:
    virtual ~IInterstitialAdListener() = default;
    virtual void OnInterstitialLoaded(bool isPrecache) = 0;
    virtual void OnInterstitialFailedToLoad() = 0;
    virtual void OnInterstitialShown() = 0;
    virtual void OnInterstitialShowFailed() = 0;
    virtual void OnInterstitialClicked() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnInterstitialExpired() = 0;
};

class IRewardedVideoAdListener {
public:
    virtual ~IRewardedVideoAdListener() = default;
    virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShown() = 0;
    virtual void OnRewardedVideoShowFailed() = 0;
    // Watched to its end: the reward the network's dashboard sets for it.
    virtual void OnRewardedVideoFinished(double amount, const std::string& name) = 0;
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    virtual void OnRewardedVideoExpired() = 0;
    virtual void OnRewardedVideoClicked() = 0;
};

// The answers to the SDK's own permission requests (phones only).
class IPermissionListener {
public:
    virtual ~IPermissionListener() = default;
    virtual void writeExternalStorageResponse(int result) = 0;
    virtual void accessCoarseLocationResponse(int result) = 0;
};

// A scene service (game/ads/AdsLinks.h): the desktop build registers one of its two
// networks, a phone build the bridge to the real SDK, a test a recording fake.
class IAdNetworkSdk {
public:
    virtual ~IAdNetworkSdk() = default;
    virtual void DisableLocationPermissionCheck() = 0;
    virtual void DisableWriteExternalStoragePermissionCheck() = 0;
    // With automatic loading the SDK loads the next ad of a type by itself, at the
    // start and after each one is shown.
    virtual void SetAutoCache(int adTypes, bool autoCache) = 0;
    // `appKey` is the build's key; it is never logged.
    virtual void Initialize(const std::string& appKey, int adTypes) = 0;
    // Null stops the calls (the listener is going away).
    virtual void SetInterstitialCallbacks(IInterstitialAdListener* listener) = 0;
    virtual void SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener) = 0;
    virtual void SetTabletBanners(bool tabletBanners) = 0;
    // Whether an ad of the type is now on screen (a banner: is or will be, once loaded).
    virtual bool Show(int adType) = 0;
    virtual void Hide(int adType) = 0;
    virtual bool IsLoaded(int adType) = 0;
    // The application is back in front: what was on screen before comes back.
    virtual void OnResume(int adType) = 0;
};
