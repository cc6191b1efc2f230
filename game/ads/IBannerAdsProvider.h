// IBannerAdsProvider: what shows, hides and stops the banner at the bottom of level play.
#pragma once

class IBannerAdsProvider {
public:
    virtual ~IBannerAdsProvider() = default;
    virtual void ShowBannerAd() = 0;
    virtual void HideBannerAd() = 0;
    virtual void StopBannerAd() = 0;
};
