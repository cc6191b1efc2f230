// PackInfo: one pack of the pack list, its place in the unlock chain and its price in coins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/progress/LevelListItemInfo.h"

class PackInfo {
public:
    std::string packId;
    std::string prevPack;
    std::string nextPack;
    std::int32_t unlockRuleLevels = 0; // completed levels of the previous pack that open this one
    std::int32_t crystall = 0;         // decoration index in the pack menus; negative for none
    std::vector<LevelListItemInfo> levels;
    std::int32_t hintsReward = 0;
    std::string achievementId;

    // Set when the catalogue is read, never from the file.
    PackInfo* nextPackInfo = nullptr;
    PackInfo* prevPackInfo = nullptr;
    std::string title;

    // Coins, or -1 for a pack not sold for coins. A found price is kept; -1 is asked
    // again, so a configuration that starts selling the pack is seen.
    std::int32_t Price();
    bool IsPaidPack() { return Price() != -1; }

private:
    std::int32_t coinsPrice = -1;
};
