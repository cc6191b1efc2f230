// ServerConfigDO: the tree of records of the remote configuration, each built with its defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The member names are the JSON member names of the configuration document, so they
// keep the spelling the server uses. ServerConfig exposes these as ServerConfig::…DO.
namespace server_config {

// One entry of a per-level or per-pack table: a level title ("4-8") or a pack id
// ("pack10") and its value. An entry without an id matches nothing.
struct IDValueItemDO {
    std::string id{};
    std::int32_t value = 0;

    bool operator==(const IDValueItemDO&) const = default;
};

// Prices in coins.
struct PriceSettingsDO {
    std::int32_t HintPrice = 10;
    std::int32_t ContinuePrice = 20;
    // [0]: one missing energy unit of a refill; [1], [2]: the two unlimited-energy periods.
    std::vector<std::int32_t> EnergyPrices{2, 50, 100};
    // Packs sold for coins; a pack without an entry is not for sale.
    std::vector<IDValueItemDO> PackPrices{{"pack10", 30}, {"pack11", 30}};

    bool operator==(const PriceSettingsDO&) const = default;
};

std::vector<std::string> DefaultFullscreenLevels();

struct AdsSettingsDO {
    // Levels after which an interstitial may be shown.
    std::vector<std::string> FullscreenLevels = DefaultFullscreenLevels();

    bool operator==(const AdsSettingsDO&) const = default;
};

std::vector<IDValueItemDO> DefaultLevelEnergy();

struct CommonSettingsDO {
    std::int32_t NominalEnergy = 7;
    std::int32_t OneEnergyTime = 1800; // seconds per energy unit
    std::int32_t ContinueTime = 30;    // seconds bought when a level timer runs out
    bool HintForVideoEnabled = true;
    // Levels not listed take the energy of their level file.
    std::vector<IDValueItemDO> LevelEnergy = DefaultLevelEnergy();
    // Seconds; a level without an entry has no timer.
    std::vector<IDValueItemDO> LevelTime{};
    std::vector<IDValueItemDO> LevelCoinsReward{{"1-7", 30}};
    std::vector<IDValueItemDO> LevelEnergyReward{{"1-5", 7}, {"1-10", 7}, {"1-15", 5}};
    // Seconds of the two unlimited-energy periods at [1] and [2]; [0] is not used.
    std::vector<std::int32_t> UnlimitedEnergyTime{0, 43200, 259200};
    bool DailyRewardEnabled = true;
    // The five gifts of the daily reward calendar, by day - 1.
    std::vector<std::int32_t> DailyRewardAmount{10, 5, 20, 30, 10800};

    bool operator==(const CommonSettingsDO&) const = default;
};

struct DailyGoalDo {
    std::int32_t Duration = 86399; // seconds: one second short of a day
    std::int32_t LevelsToPass = 5;
    std::int32_t GapBetween = 1;
    std::int32_t ThreeCrownsReward = 30;

    bool operator==(const DailyGoalDo&) const = default;
};

// The root of the document.
struct ServerConfigDO {
    PriceSettingsDO Prices{};
    AdsSettingsDO Ads{};
    CommonSettingsDO Common{};
    DailyGoalDo DailyGoal{};

    bool operator==(const ServerConfigDO&) const = default;
};

} // namespace server_config
