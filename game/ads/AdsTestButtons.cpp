// AdsTestButtons: a developer's way to see the network's cards on demand, from a script too.
#include "game/ads/AdsTestButtons.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "game/ads/AdsController.h"
#include "game/base/BuildTypeSettings.h"
#include "game/views/UiKit.h"

using engine::AnchorPoint;
using engine::Layout;

namespace {

// Logs both the return value and the callback. When nothing shows, the callback has run before
// ShowFSAd returns, so its line precedes "not shown"; when an ad shows, "shown" comes first and
// the answer follows the close.
void ShowTestInterstitial() {
    AdsController* ads = AdsController::inst();
    if (!ads) return;
    ads->CacheFSAd(AdsController::TestPlacement);
    const bool shown = ads->ShowFSAd(AdsController::TestPlacement,
                                     [] { engine::Log::Info("Ads: the test interstitial's answer came"); });
    engine::Log::Info(std::string("Ads: test interstitial ") + (shown ? "shown" : "not shown"));
}

void ShowTestVideo() {
    AdsController* ads = AdsController::inst();
    if (!ads) return;
    // Captures nothing, so it can run whenever the answer comes, even within this call. A network
    // without an ad gives "not loaded, not watched".
    ads->ShowVideoAd([](bool loaded, bool success) {
        engine::Log::Info(std::string("Ads: test video answered (") + (loaded ? "loaded" : "not loaded") + ", " +
                          (success ? "watched" : "not watched") + ")");
    });
}

} // namespace

void AddAdsTestButtons(engine::Node& parent) {
    const BuildTypeSettings* settings = BuildTypeSettings::inst();
    // Missing settings count as switched off.
    if (!settings || !settings->TestButtonEnabled) return;
    engine::Button& fs = uikit::AddIconButton(parent, "adsTestButton", "ad_promo_icon", ShowTestInterstitial);
    Layout::Anchor(fs.GetNode(), AnchorPoint::TopRight, {110, 110}, {-30, -150});
    engine::Button& video = uikit::AddIconButton(parent, "adsVideoTestButton", "icon_video", ShowTestVideo);
    // The offsets differ by 126 and the buttons are 110 high, which leaves a gap of 16 between
    // them.
    Layout::Anchor(video.GetNode(), AnchorPoint::TopRight, {110, 110}, {-30, -276});
}
