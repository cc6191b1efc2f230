// PackInfo: the coin price of a pack from the configuration's pack prices.
#include "game/progress/PackInfo.h"

#include "game/config/ServerConfig.h"

std::int32_t PackInfo::Price() {
    if (coinsPrice != -1) return coinsPrice;
    const ServerConfig* config = ServerConfig::inst();
    if (!config) return -1;
    for (const auto& item : config->Config().Prices.PackPrices) {
        if (item.id == packId) {
            coinsPrice = item.value;
            break;
        }
    }
    return coinsPrice;
}
