// AdsLinks: the ad network SDK as a hand-over of the scene, with the desktop's default network as stand-in.
#pragma once

namespace engine {
class Services;
}

// The network AdsController::Init starts is the scene's IAdNetworkSdk
// (game/ads/IAdNetworkSdk.h): `scene.Services().Find<IAdNetworkSdk>()`. The game's scene
// sets the one the command line picks (AddAds); a test sets a fake before it builds.

// Gives the scene the no-fill network when nothing set a network yet.
void RegisterAdsStandIns(engine::Services& services);
