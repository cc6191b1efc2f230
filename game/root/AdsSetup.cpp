// AdsSetup: the desktop's choice of ad network, and the controller's node.
#include "game/root/AdsSetup.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "game/ads/AdsController.h"
#include "game/ads/AdsLinks.h"
#include "game/ads/HouseAdNetwork.h"
#include "game/ads/IAdNetworkSdk.h"
#include "game/root/GameOptions.h"

void AddAds(engine::Scene& scene, const GameOptions& options) {
    if (options.ads == GameOptions::AdsNetwork::House) {
        HouseAdNetwork::Settings settings;
        settings.fill = options.adsFill;
        scene.Services().SetIfAbsent<IAdNetworkSdk>([&] { return std::make_shared<HouseAdNetwork>(scene, settings); });
    }
    RegisterAdsStandIns(scene.Services());
    scene.CreateNode("AdsController").AddComponent<AdsController>();
}
