// LevelListItemInfo: one level entry of the pack list, with its costs and rewards from the configuration.
#pragma once

#include <cstdint>
#include <string>

class PackInfo;

class LevelListItemInfo {
public:
    std::string fileName; // the level file "Levels/" + fileName, and the key of its saved game
    std::string title;    // "1-12": unique; the key of the level in preferences and configuration
    std::int32_t energy = 0;
    PackInfo* pack = nullptr; // set when the catalogue is read, never from the file

    // Looked up by title in the configuration on first request and kept: a configuration
    // that arrives later does not change what a level already showed it costs.
    std::int32_t ActualEnergy();
    std::int32_t ActualCoinsReward();
    std::int32_t ActualEnergyReward();
    // The number after the first character of fileName ("L12" is 12); 0 when there is none.
    int GetLevelNum() const;

private:
    std::int32_t actualEnergy = -1;
    std::int32_t actualCoinsReward = -1;
    std::int32_t actualEnergyReward = -1;
};
