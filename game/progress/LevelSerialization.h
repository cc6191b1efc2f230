// LevelSerialization: the level files, and the catalogue of packs and levels read from the pack list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/base/Singleton.h"
#include "game/progress/PackInfo.h"
#include "game/puzzle/LevelInfo.h"

// The catalogue is read on the first request that needs it and kept for the scene's
// life; other code holds pointers to its packs and levels and never copies them.
class LevelSerialization : public Singleton<LevelSerialization> {
public:
    // The coin-priced packs as the synchronisation record names them.
    enum class PaidPack : int { Pack1 = 1, Pack2 = 2, Pack3 = 3, Pack4 = 4, Pack5 = 5 };

    static constexpr std::string_view PackListResource = "Levels/list";

    // The level at "Levels/" + filename, with fileName set to filename whatever the file
    // says. Throws engine::ResourceNotFound, JsonTooLargeError, JsonSyntaxError or
    // JsonMappingError; a level that cannot be read cannot be played, so the caller
    // decides what the player sees.
    static LevelInfo LoadFromFile(const std::string& filename);

    std::vector<PackInfo>& Packs();
    PackInfo* FirstPack() { return firstPack_; }
    const std::vector<LevelListItemInfo*>& AllLevelsList();

    // Reads the pack list and builds the catalogue. A list that is missing or cannot be
    // read leaves an empty catalogue, logged once with the reason: the game still
    // reaches its menu, with nothing to play.
    void ParsePacks();
    // Whether the last ParsePacks failed (and why), for the developer's eyes.
    const std::string& CatalogueError() const { return error_; }

    LevelListItemInfo* FindLevelListItemInfoByName(std::string_view name);
    LevelListItemInfo* FindLevelListItemInfoByTitle(std::string_view title);
    std::string FindLevelFilenameByTitle(std::string_view title);
    std::string FindLevelTitleByFilename(std::string_view fileName);
    LevelListItemInfo* FindNextLevelTo(const LevelListItemInfo& level);
    LevelListItemInfo* FindNextLevelTo(const LevelListItemInfo& level, bool onlyUnfinished);
    PackInfo* FindPackById(std::string_view packId);
    static std::string GetPaidPackId(PaidPack pack);
    bool IsPackLocked(std::string_view packId);

private:
    void EnsureRead();

    bool read_ = false;
    bool followsLanguage_ = false; // the pack titles are read again when the player picks a language
    std::vector<PackInfo> cachedPacks;
    std::vector<LevelListItemInfo*> allLevels;
    PackInfo* firstPack_ = nullptr;
    std::string error_;
};
