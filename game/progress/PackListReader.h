// PackListReader: reads the pack list ("Levels/list") into packs through the records' field tables.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/progress/PackInfo.h"
#include "game/records/FieldTable.h"

template <>
struct FieldTable<LevelListItemInfo> {
    static constexpr std::string_view kind = "level entry";
    static constexpr std::tuple fields{
        Field{"fileName", &LevelListItemInfo::fileName},
        Field{"title", &LevelListItemInfo::title},
        Field{"energy", &LevelListItemInfo::energy},
    };
};

template <>
struct FieldTable<PackInfo> {
    static constexpr std::string_view kind = "pack object";
    static constexpr std::tuple fields{
        Field{"packId", &PackInfo::packId},           Field{"prevPack", &PackInfo::prevPack},
        Field{"nextPack", &PackInfo::nextPack},       Field{"unlockRuleLevels", &PackInfo::unlockRuleLevels},
        Field{"crystall", &PackInfo::crystall},       Field{"levels", &PackInfo::levels},
        Field{"hintsReward", &PackInfo::hintsReward}, Field{"achievementId", &PackInfo::achievementId},
    };
};

// Why a pack list cannot make a catalogue; the message names the place in the list.
class PackListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PackListReader {
public:
    PackListReader() = delete;

    // The packs in list order, links not yet set. Throws PackListError when the text is
    // no JSON array of packs, a value has the wrong type, a pack has no level, or an id
    // or a title is used twice: the links and lookups would silently pick one of them.
    static std::vector<PackInfo> Read(std::string_view text, std::string_view source);
};
