// PlayerPrefsUtils: stored dates over the preference store.
#include "game/base/PlayerPrefsUtils.h"

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace {

// Joins key and suffix: "DGStart" with index 0 gives "DGStart_year".
std::string Part(std::string_view key, std::size_t index) {
    return std::string(key) + std::string(PlayerPrefsUtils::DateSuffixes[index]);
}

} // namespace

void PlayerPrefsUtils::SetDateTime(std::string_view key, const engine::DateTime& datetime) {
    auto& store = engine::PreferenceStore::Instance();
    // The order must match DateSuffixes, since the index alone ties a field to its key;
    // GetDateTime reads back by the same positions.
    const int fields[7] = {datetime.Year(),   datetime.Month(),  datetime.Day(),        datetime.Hour(),
                           datetime.Minute(), datetime.Second(), datetime.Millisecond()};
    for (std::size_t i = 0; i < 7; ++i) store.SetInt(Part(key, i), fields[i]);
}

engine::DateTime PlayerPrefsUtils::GetDateTime(std::string_view key) {
    // Returning early keeps an absent date, which is normal, from reaching the warning below.
    if (!HasDateTime(key)) return engine::DateTime();
    const auto& store = engine::PreferenceStore::Instance();
    int fields[7];
    for (std::size_t i = 0; i < 7; ++i) fields[i] = store.GetInt(Part(key, i));
    // The seven integers are stored separately, so together they may form an impossible date, such
    // as month 13; TryMake then yields nothing.
    const auto date =
        engine::DateTime::TryMake(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]);
    if (!date) {
        engine::Log::Warning("[PlayerPrefsUtils] Stored date \"" + std::string(key) +
                             "\" names no real moment; read as none");
        return engine::DateTime();
    }
    return *date;
}

bool PlayerPrefsUtils::HasDateTime(std::string_view key) {
    // Index 4 is "_minute". This one key stands for the whole date, because SetDateTime and
    // DeleteDateTime handle all seven together.
    return engine::PreferenceStore::Instance().HasKey(Part(key, 4));
}

void PlayerPrefsUtils::DeleteDateTime(std::string_view key) {
    auto& store = engine::PreferenceStore::Instance();
    for (std::size_t i = 0; i < 7; ++i) store.DeleteKey(Part(key, i));
}
