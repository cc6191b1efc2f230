// IVideoAdsProvider: what shows a rewarded video and tells whether it was watched.
#pragma once

#include <functional>

class IVideoAdsProvider {
public:
    using VideoCallback = std::function<void(bool loaded, bool success)>;
    virtual ~IVideoAdsProvider() = default;
    // `callback(loaded, success)` runs once: whether a video could be shown, and
    // whether it was watched to its end.
    virtual void ShowVideoAd(VideoCallback callback) = 0;
};
