// IFSAdsProvider: what loads and shows a full-screen ad between levels.
#pragma once

#include <functional>
#include <string>

class IFSAdsProvider {
public:
    virtual ~IFSAdsProvider() = default;
    virtual void CacheFSAd(const std::string& levelTitle) = 0;
    // True when an interstitial is on screen; `callback` then runs once it has closed.
    // False: nothing was shown, and the provider keeps nothing of `callback`.
    virtual bool ShowFSAd(const std::string& levelTitle, std::function<void()> callback) = 0;
};
