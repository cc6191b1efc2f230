// LevelSerialization: level files through the resource loader and the JSON mapper; the catalogue built from the pack list.
#include "game/progress/LevelSerialization.h"

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "game/base/BuildTypeSettings.h"
#include "game/base/Localization.h"
#include "game/progress/PackListReader.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/puzzle/JsonParser.h"
#include "game/records/PaddedJsonText.h"

// Loads level files and keeps the catalogue of packs and levels that lookups and unlock rules work
// on. The first call to Packs or AllLevelsList runs ParsePacks, which reads the pack list and then
// ties levels to packs, and packs to each other, with raw pointers into cachedPacks. The Find
// methods scan these lists in order, and FindNextLevelTo follows the pointers from pack to pack.
// Because of those pointers, cachedPacks must not grow or be reordered once it is linked.
// LoadFromFile stands apart: it is static and needs no catalogue.
LevelInfo LevelSerialization::LoadFromFile(const std::string& filename) {
    const std::string path = "Levels/" + filename;
    // Read straight into a padded buffer, which the level reader reads in place.
    const auto file = engine::Resources::Find(path);
    auto text = file ? PaddedJsonText::Load(*file) : std::nullopt;
    if (!text) throw engine::ResourceNotFound(path);
    LevelInfo level = JsonParser::ParseJson<LevelInfo>(*text, path);
    level.fileName = filename;
    return level;
}

void LevelSerialization::EnsureRead() {
    if (!read_) ParsePacks();
}

std::vector<PackInfo>& LevelSerialization::Packs() {
    EnsureRead();
    return cachedPacks;
}

const std::vector<LevelListItemInfo*>& LevelSerialization::AllLevelsList() {
    EnsureRead();
    return allLevels;
}

void LevelSerialization::ParsePacks() {
    // Set before any work, because FindPackById below goes through EnsureRead, which would
    // otherwise start ParsePacks again without end. It also keeps later lookups from retrying a
    // failed read.
    read_ = true;
    cachedPacks.clear();
    allLevels.clear();
    firstPack_ = nullptr;
    error_.clear();
    const std::string source(PackListResource);
    try {
        cachedPacks = PackListReader::Read(engine::Resources::LoadText(source), source);
    } catch (const std::exception& error) {
        error_ = error.what();
        engine::Log::Error("[LevelSerialization] No levels to play: the pack list cannot be read: " + error_);
        return;
    }
    for (PackInfo& pack : cachedPacks) {
        for (LevelListItemInfo& level : pack.levels) level.pack = &pack;
        // The whole vector is in place before this loop, so a link may point to a pack further
        // down the list. An id that matches no pack leaves the link null.
        if (!pack.prevPack.empty()) pack.prevPackInfo = FindPackById(pack.prevPack);
        if (!pack.nextPack.empty()) pack.nextPackInfo = FindPackById(pack.nextPack);
        pack.title = Localization::GetText("packs_title_" + pack.packId);
        for (LevelListItemInfo& level : pack.levels) allLevels.push_back(&level);
    }
    // front() has an element here, since PackListReader::Read throws on a list without packs.
    firstPack_ = &cachedPacks.front();
    // One subscription serves every later ParsePacks too, because the handler walks whatever
    // cachedPacks holds at that moment.
    if (!followsLanguage_) {
        followsLanguage_ = true;
        Localization::inst()->LanguageChanged.Subscribe(Lifetime(), [this] {
            for (PackInfo& pack : cachedPacks) pack.title = Localization::GetText("packs_title_" + pack.packId);
        });
    }
    // Has to follow the filling of cachedPacks: RefreshAvailableLevels comes back through Packs
    // and would see an empty list earlier.
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) progress->RefreshAvailableLevels();
}

LevelListItemInfo* LevelSerialization::FindLevelListItemInfoByName(std::string_view name) {
    for (LevelListItemInfo* level : AllLevelsList()) {
        if (level->fileName == name) return level;
    }
    return nullptr;
}

LevelListItemInfo* LevelSerialization::FindLevelListItemInfoByTitle(std::string_view title) {
    for (LevelListItemInfo* level : AllLevelsList()) {
        if (level->title == title) return level;
    }
    return nullptr;
}

std::string LevelSerialization::FindLevelFilenameByTitle(std::string_view title) {
    const LevelListItemInfo* level = FindLevelListItemInfoByTitle(title);
    return level ? level->fileName : std::string(title);
}

std::string LevelSerialization::FindLevelTitleByFilename(std::string_view fileName) {
    const LevelListItemInfo* level = FindLevelListItemInfoByName(fileName);
    return level ? level->title : std::string(fileName);
}

LevelListItemInfo* LevelSerialization::FindNextLevelTo(const LevelListItemInfo& level) {
    PackInfo* pack = level.pack;
    if (!pack) return nullptr;
    auto& levels = pack->levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Compares addresses, not titles, so `level` must be the catalogue's own entry; a copy
        // matches nothing and ends in null.
        if (&levels[i] != &level) continue;
        if (i + 1 < levels.size()) return &levels[i + 1];
        PackInfo* next = pack->nextPackInfo;
        return next && !next->levels.empty() ? &next->levels.front() : nullptr;
    }
    return nullptr;
}

LevelListItemInfo* LevelSerialization::FindNextLevelTo(const LevelListItemInfo& level, bool onlyUnfinished) {
    LevelListItemInfo* next = FindNextLevelTo(level);
    if (!onlyUnfinished) return next;
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    // Bounded by the number of levels: a chain that loops back on itself must end too.
    for (std::size_t steps = 0; next && progress && steps <= allLevels.size(); ++steps) {
        if (!progress->IsLevelCompleted(next->title)) return next;
        next = FindNextLevelTo(*next);
    }
    // With a progress manager the loop has found no unfinished level; without one nothing can be
    // told finished, so the plain successor is returned.
    return progress ? nullptr : next;
}

PackInfo* LevelSerialization::FindPackById(std::string_view packId) {
    for (PackInfo& pack : Packs()) {
        if (pack.packId == packId) return &pack;
    }
    return nullptr;
}

std::string LevelSerialization::GetPaidPackId(PaidPack pack) {
    switch (pack) {
    case PaidPack::Pack2: return "pack7";
    case PaidPack::Pack3: return "pack8";
    case PaidPack::Pack4: return "pack9";
    case PaidPack::Pack5: return "pack10";
    default: return "pack6";
    }
}

bool LevelSerialization::IsPackLocked(std::string_view packId) {
    const BuildTypeSettings* settings = BuildTypeSettings::inst();
    if (settings && settings->LevelsUnlocked) return false;
    PackInfo* pack = FindPackById(packId);
    if (!pack) return false;
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    // A coin price overrides the chain: such a pack ignores prevPack and stays locked while there
    // is no progress manager to say it was bought.
    if (pack->IsPaidPack()) return !(progress && progress->IsPaidPackUnlocked(pack->packId));
    if (!pack->prevPackInfo) return false;
    const std::size_t completed = progress ? progress->LevelsCompletedInPack(pack->prevPackInfo).size() : 0;
    // With a rule of 10, nine completed levels keep the pack locked and ten open it. The signed
    // cast matters for a negative rule, which would turn into a huge number in an unsigned
    // comparison.
    return static_cast<std::int64_t>(completed) < pack->unlockRuleLevels;
}
