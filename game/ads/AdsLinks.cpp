// AdsLinks: the stand-in network is the one that never has an ad.
#include "game/ads/AdsLinks.h"

#include <memory>

#include "engine/core/Services.h"
#include "game/ads/IAdNetworkSdk.h"
#include "game/ads/NoFillAdNetwork.h"

void RegisterAdsStandIns(engine::Services& services) {
    services.SetIfAbsent<IAdNetworkSdk>([] { return std::make_shared<NoFillAdNetwork>(); });
}
