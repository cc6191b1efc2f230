// LevelListItemInfo: energy and rewards of a level from the configuration lists, by title.
#include "game/progress/LevelListItemInfo.h"

#include <charconv>

#include "game/config/ServerConfig.h"

namespace {

// The value of the first entry with this id, or none.
const std::int32_t* FindValue(const std::vector<server_config::IDValueItemDO>& items, const std::string& id) {
    for (const auto& item : items) {
        if (!id.empty() && item.id == id) return &item.value;
    }
    return nullptr;
}

const server_config::CommonSettingsDO* Common() {
    const ServerConfig* config = ServerConfig::inst();
    return config ? &config->Config().Common : nullptr;
}

} // namespace

std::int32_t LevelListItemInfo::ActualEnergy() {
    if (actualEnergy != -1) return actualEnergy;
    std::int32_t value = energy;
    if (const auto* common = Common()) {
        if (const std::int32_t* found = FindValue(common->LevelEnergy, title)) value = *found;
    }
    // A level that would cost nothing is a mistake in the data, not a free level.
    actualEnergy = value == 0 ? 2 : value;
    return actualEnergy;
}

std::int32_t LevelListItemInfo::ActualCoinsReward() {
    if (actualCoinsReward != -1) return actualCoinsReward;
    const auto* common = Common();
    const std::int32_t* found = common ? FindValue(common->LevelCoinsReward, title) : nullptr;
    actualCoinsReward = found ? *found : 0;
    return actualCoinsReward;
}

std::int32_t LevelListItemInfo::ActualEnergyReward() {
    if (actualEnergyReward != -1) return actualEnergyReward;
    const auto* common = Common();
    const std::int32_t* found = common ? FindValue(common->LevelEnergyReward, title) : nullptr;
    actualEnergyReward = found ? *found : 0;
    return actualEnergyReward;
}

int LevelListItemInfo::GetLevelNum() const {
    if (fileName.size() < 2) return 0;
    int number = 0;
    const char* begin = fileName.data() + 1;
    const char* end = fileName.data() + fileName.size();
    const auto [ptr, ec] = std::from_chars(begin, end, number);
    return ec == std::errc() && ptr == end ? number : 0;
}
