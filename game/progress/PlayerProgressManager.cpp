// PlayerProgressManager: progress over the preference store, and the save of the level in play on pause and quit.
#include "game/progress/PlayerProgressManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Guid.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/BuildTypeSettings.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/config/ServerConfig.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PackPurchase.h"
#include "game/progress/ProgressLinks.h"
#include "game/puzzle/JsonParser.h"
#include "game/puzzle/SavedGameCheck.h"
#include "game/views/ViewManager.h"

namespace {

using P = PlayerPrefsUtils;

// Balance, flags, counters and saved games all go through this one store. Per-level and per-pack
// values get a key of their own from For(...): completion, failures and hints by level title,
// saved states and clocks by level file name. Mixing up the two names reads or writes a different
// key.
engine::PreferenceStore& Store() { return engine::PreferenceStore::Instance(); }

template <class I>
I* Link() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->Services().Find<I>() : nullptr;
}

// Some thirty years: more than anyone plays one level, far less than the float can hold.
constexpr float kMostPlayingSeconds = 1e9f;

// A saved clock, read from a file anyone may edit: bounded, with a line when it had to be.
// Below 0 or not a number reads as 0; above `most`, as `beyond`.
float BoundedSeconds(float seconds, float most, float beyond, const std::string& what) {
    // NaN fails both comparisons here and the one on the next line, so it ends as 0. The caller
    // picks what too large a value becomes: a playing time of 2e9 reads as 0, while a countdown
    // above its limit is cut to that limit.
    if (seconds >= 0 && seconds <= most) return seconds;
    const float bounded = seconds > most ? beyond : 0.f;
    engine::Log::Warning("[PlayerProgressManager] Saved " + what + " is out of bounds; read as " +
                         std::to_string(static_cast<long long>(bounded)) + " s");
    return bounded;
}

} // namespace

// Brings in only the names and raw state texts; a state is parsed and checked when
// LoadUncompletedGame resumes it.
void PlayerProgressManager::Awake() { LoadUncompletedGames(); }

// --- coins and hints

std::int32_t PlayerProgressManager::Coins() const {
    return Store().GetInt(P::CoinsAvailableKey.key, BuildConfigurator::Instance().StartValues.StartCoins);
}

void PlayerProgressManager::SetCoins(std::int32_t coins) {
    Store().SetInt(P::CoinsAvailableKey.key, coins);
    // Raised after the write, so a listener that calls Coins gets the new balance.
    CoinsCountChanged.Invoke();
}

std::int32_t PlayerProgressManager::ActualHintPrice() const {
    const ServerConfig* config = ServerConfig::inst();
    // Without a configuration the price is the one a default-built PriceSettingsDO carries, which
    // keeps a second copy of the number out of this code.
    return config ? config->Config().Prices.HintPrice : server_config::PriceSettingsDO{}.HintPrice;
}

void PlayerProgressManager::UseOneHintAvailible() {
    // Read once, so the amount taken and the amount reported are the same.
    const std::int32_t price = ActualHintPrice();
    SetCoins(Coins() - price);
    if (auto* report = Link<IProgressReport>()) report->RegisterCoinsSpent(price, "Hint");
}

std::int32_t PlayerProgressManager::GetHintsAvalible() const {
    return Store().GetInt(P::HintsAvailableKey.key, BuildConfigurator::Instance().Hints.StartHints);
}

// Stores 0 instead of deleting the key, since GetHintsAvalible would answer StartHints for a
// missing one.
void PlayerProgressManager::ZeroHintsAvailable() { Store().SetInt(P::HintsAvailableKey.key, 0); }

// --- completion and availability

bool PlayerProgressManager::IsLevelCompleted(std::string_view levelTitle) const {
    return Store().GetInt(P::LevelCompletedKey.For(levelTitle)) == 1;
}

bool PlayerProgressManager::SaveLevelCompleted(std::string_view levelTitle) {
    // Must be read before the flag is written; afterwards each completion would look like a repeat
    // and LevelCompletedFirstTime would never fire.
    const bool wasCompleted = IsLevelCompleted(levelTitle);
    Store().SetInt(P::LevelCompletedKey.For(levelTitle), 1);
    if (LevelSerialization* catalogue = LevelSerialization::inst()) {
        // The saved game is filed under the file name, which only the catalogue can give for a
        // title. A title it does not know still gets its completed flag.
        if (const LevelListItemInfo* level = catalogue->FindLevelListItemInfoByTitle(levelTitle)) {
            RemoveUncompletedGame(level->fileName, levelTitle);
        }
    }
    // Comes last, so listeners find the flag set and the unfinished game already removed.
    if (!wasCompleted) LevelCompletedFirstTime.Invoke(std::string(levelTitle));
    return !wasCompleted;
}

std::vector<std::string> PlayerProgressManager::LevelsCompletedInPack(const PackInfo* pack) const {
    std::vector<std::string> completed;
    if (!pack) return completed;
    for (const auto& level : pack->levels) {
        if (IsLevelCompleted(level.title)) completed.push_back(level.title);
    }
    return completed;
}

int PlayerProgressManager::CompletedLevelsCount() const {
    LevelSerialization* catalogue = LevelSerialization::inst();
    if (!catalogue) return 0;
    int count = 0;
    for (const PackInfo& pack : catalogue->Packs()) count += static_cast<int>(LevelsCompletedInPack(&pack).size());
    return count;
}

bool PlayerProgressManager::AllLevelsCompleted() const {
    LevelSerialization* catalogue = LevelSerialization::inst();
    if (!catalogue) return false;
    for (const PackInfo& pack : catalogue->Packs()) {
        if (UncompletedLevelCountInPack(&pack) > 0) return false;
    }
    return true;
}

int PlayerProgressManager::UncompletedLevelCountInPack(const PackInfo* pack) const {
    if (!pack) return 0;
    // The completed titles are picked from this same list, so the unsigned subtraction cannot go
    // below zero.
    return static_cast<int>(pack->levels.size() - LevelsCompletedInPack(pack).size());
}

std::vector<std::string> PlayerProgressManager::LevelsAvailableInPack(const PackInfo* pack) const {
    std::vector<std::string> open;
    if (!pack) return open;
    const BuildTypeSettings* settings = BuildTypeSettings::inst();
    // The budget counts unfinished levels that may be open at once; completed ones on the way cost
    // nothing. With a budget of 2 and levels A done, B not, C done, D not, E not, the list is A,
    // B, C, D: B and D use up the budget and E stays closed. Once it is used up, later levels are
    // left out even if completed.
    int budget = settings ? settings->LevelsAvailable : 1;
    for (const auto& level : pack->levels) {
        if (budget <= 0) break;
        open.push_back(level.title);
        if (!IsLevelCompleted(level.title)) --budget;
    }
    return open;
}

void PlayerProgressManager::RefreshAvailableLevels(const PackInfo* pack) {
    // Stores a snapshot under the pack id. IsLevelAvalible reads only this snapshot, so completing
    // a level opens the next one only after another refresh.
    if (pack) availableLevels[pack->packId] = LevelsAvailableInPack(pack);
}

void PlayerProgressManager::RefreshAvailableLevels() {
    LevelSerialization* catalogue = LevelSerialization::inst();
    if (!catalogue) return;
    // If this is the first request for the catalogue, Packs runs ParsePacks, which itself calls
    // this method at its end. The inner call does not parse again, because read_ is already set,
    // and the outer loop then just repeats the work.
    for (const PackInfo& pack : catalogue->Packs()) RefreshAvailableLevels(&pack);
}

bool PlayerProgressManager::IsLevelAvalible(std::string_view levelTitle, const PackInfo* pack) const {
    if (!pack) return false;
    const auto found = availableLevels.find(pack->packId);
    // A pack that has never been refreshed counts as closed.
    if (found == availableLevels.end()) return false;
    return std::find(found->second.begin(), found->second.end(), levelTitle) != found->second.end();
}

// --- per-level counters and flags

int PlayerProgressManager::GetLevelFails(std::string_view levelTitle) const {
    return Store().GetInt(P::LevelFailsKey.For(levelTitle));
}

void PlayerProgressManager::RegisterLevelFail(std::string_view levelTitle) {
    Store().SetInt(P::LevelFailsKey.For(levelTitle), GetLevelFails(levelTitle) + 1);
}

void PlayerProgressManager::ResetLevelFails(std::string_view levelTitle) {
    Store().DeleteKey(P::LevelFailsKey.For(levelTitle));
}

void PlayerProgressManager::RegisterHintUse(std::string_view levelTitle) {
    const std::string key = P::HintsUseKey.For(levelTitle);
    // RemoveUncompletedGame deletes this count and the continue count along with the saved game,
    // while the failure count stays until ResetLevelFails.
    Store().SetInt(key, Store().GetInt(key) + 1);
}

void PlayerProgressManager::RegisterContinueUse(std::string_view levelTitle) {
    const std::string key = P::ContinueUseKey.For(levelTitle);
    Store().SetInt(key, Store().GetInt(key) + 1);
}

int PlayerProgressManager::GetHintUses(std::string_view levelTitle) const {
    return Store().GetInt(P::HintsUseKey.For(levelTitle));
}

int PlayerProgressManager::GetContinueUses(std::string_view levelTitle) const {
    return Store().GetInt(P::ContinueUseKey.For(levelTitle));
}

bool PlayerProgressManager::IsVideoHintTaked(std::string_view levelTitle) const {
    return Store().GetInt(P::VideoHintUsed.For(levelTitle)) == 1;
}
void PlayerProgressManager::SetVideoHintTaked(std::string_view levelTitle) {
    Store().SetInt(P::VideoHintUsed.For(levelTitle), 1);
}
void PlayerProgressManager::ResetVideoHintTaked(std::string_view levelTitle) {
    Store().SetInt(P::VideoHintUsed.For(levelTitle), 0);
}
bool PlayerProgressManager::IsLevelRewardGot(std::string_view levelTitle) const {
    return Store().GetInt(P::LevelRewardGot.For(levelTitle)) == 1;
}
// RemoveUncompletedGame leaves this flag alone, unlike the video hint flag, so a level played
// again still finds its reward taken.
void PlayerProgressManager::SetLevelRewardGot(std::string_view levelTitle) {
    Store().SetInt(P::LevelRewardGot.For(levelTitle), 1);
}

// --- pack flags

bool PlayerProgressManager::IsPackUnlockAnimated(std::string_view packId) const {
    return Store().GetInt(P::PackUnlockAnimated.For(packId)) == 1;
}
void PlayerProgressManager::SetPackUnlockAnimated(std::string_view packId) {
    Store().SetInt(P::PackUnlockAnimated.For(packId), 1);
}
bool PlayerProgressManager::IsPaidPackUnlocked(std::string_view packId) const {
    return Store().GetInt(P::PaidPackUnlocked.For(packId)) == 1;
}
void PlayerProgressManager::SetPaidPackUnlocked(std::string_view packId) {
    Store().SetInt(P::PaidPackUnlocked.For(packId), 1);
}
bool PlayerProgressManager::BuyPaidPack(PackInfo& pack) {
    const std::int32_t price = pack.Price();
    // Empty for a pack without a price (-1) and for a balance that is too small. With a price of
    // 300, 299 coins buy nothing and 300 leave 0, so the test below asks whether there is a value,
    // not whether it is above zero.
    const std::optional<std::int32_t> left = pack_purchase::CoinsAfter(price, Coins());
    if (!left) return false;
    SetCoins(*left);
    SetPaidPackUnlocked(pack.packId);
    // Reported only once the balance and the unlock flag are both written, with the price read at
    // the start.
    if (auto* report = Link<IProgressReport>()) report->RegisterCoinsSpent(price, "PaidPack_" + pack.packId);
    return true;
}

// --- unfinished games

std::string* PlayerProgressManager::FindGame(std::string_view fileName) {
    // The pointer returned leads into uncompletedGames, so it must not be used after entries are
    // added or erased.
    for (auto& [name, state] : uncompletedGames) {
        if (name == fileName) return &state;
    }
    return nullptr;
}

bool PlayerProgressManager::HasUncompletedGameForTitle(std::string_view title) const {
    LevelSerialization* catalogue = LevelSerialization::inst();
    // Saves are known by file name, so the title is translated first; one that cannot be
    // translated is tried as a file name itself.
    const std::string fileName = catalogue ? catalogue->FindLevelFilenameByTitle(title) : std::string(title);
    return std::any_of(uncompletedGames.begin(), uncompletedGames.end(),
                       [&](const auto& entry) { return entry.first == fileName; });
}

void PlayerProgressManager::SaveUncompletedGame(const std::string& fileName, const std::string& savedState) {
    // A game saved again keeps its place, and a new one goes to the end, which is where
    // ResumableLevel and LoadUncompletedGame without a name look first.
    if (std::string* state = FindGame(fileName)) *state = savedState;
    else uncompletedGames.emplace_back(fileName, savedState);
    SaveUncompletedGames();
}

void PlayerProgressManager::SaveUncompletedGameTime(const std::string& fileName, float realTime, float countdown) {
    Store().SetFloat(P::UncompletedLevelTimeKey.For(fileName), realTime);
    Store().SetFloat(P::UncompletedLevelFakeTimeKey.For(fileName), countdown);
}

void PlayerProgressManager::SaveCurrentUncompletedGame() {
    ILevelInPlay* play = Link<ILevelInPlay>();
    // No registered level in play and no current game both come out as nullopt, and nothing stored
    // is touched.
    const std::optional<GameInPlay> game = play ? play->CurrentGame() : std::nullopt;
    if (!game) return;
    SaveUncompletedGame(game->fileName, game->serializedState);
    SaveUncompletedGameTime(game->fileName, game->realGameTime, game->countdown);
}

std::optional<LevelInfo> PlayerProgressManager::LoadUncompletedGame(const std::string& fileName) {
    const std::string* state = FindGame(fileName);
    if (!state) return std::nullopt;
    LevelInfo level;
    try {
        level = LevelSerialization::LoadFromFile(fileName);
    } catch (const std::exception& error) {
        // Nothing to resume into; the save stays for a build that has the level again.
        engine::Log::Warning("[PlayerProgressManager] Saved game of " + fileName +
                             " not resumed: its level cannot be read: " + error.what());
        return std::nullopt;
    }
    // Gathers both ways a save can fail, a text that does not parse and cells that SavedGameMisfit
    // refuses, so that one path below discards it.
    std::optional<std::string> refusal;
    try {
        CellList cells = JsonParser::ParseJson<CellList>(*state, P::UncompletedLevelProgressKey.For(fileName));
        refusal = SavedGameMisfit(cells, level);
        // Only accepted cells replace the level's own start cells; everything else in the result
        // comes from the level file.
        if (!refusal) level.startCellsInfo = std::move(cells);
    } catch (const std::exception& error) {
        refusal = std::string("it cannot be read: ") + error.what();
    }
    if (refusal) {
        engine::Log::Warning("[PlayerProgressManager] Saved game of " + fileName +
                             " discarded, the level starts fresh: " + *refusal);
        LevelSerialization* catalogue = LevelSerialization::inst();
        // `state` points into the list this call erases from, so it must not be read afterwards.
        // The title is needed as well, because the hint and continue counters are kept under it.
        DropUncompletedGame(fileName, catalogue ? catalogue->FindLevelTitleByFilename(fileName) : fileName);
        return std::nullopt;
    }
    level.fileName = fileName;
    return level;
}

std::optional<LevelInfo> PlayerProgressManager::LoadUncompletedGame() {
    if (uncompletedGames.empty()) return std::nullopt;
    // A copy, not a reference: the call below may drop this very entry, and a reference to its
    // name would dangle while still in use.
    const std::string fileName = uncompletedGames.back().first;
    return LoadUncompletedGame(fileName);
}

float PlayerProgressManager::LoadUncompletedGameRealTime(const std::string& fileName) const {
    // A playing time beyond the bound is taken as worthless and restarts at 0.
    return BoundedSeconds(Store().GetFloat(P::UncompletedLevelTimeKey.For(fileName)), kMostPlayingSeconds, 0,
                          "playing time of " + fileName);
}

float PlayerProgressManager::LoadUncompletedGameCountdown(const std::string& fileName) const {
    // Limit and replacement are the same here, so too long a countdown is shortened to the longest
    // level time instead of running out at once.
    return BoundedSeconds(Store().GetFloat(P::UncompletedLevelFakeTimeKey.For(fileName)),
                          static_cast<float>(ServerConfig::MaxLevelSeconds),
                          static_cast<float>(ServerConfig::MaxLevelSeconds), "countdown of " + fileName);
}

void PlayerProgressManager::RemoveUncompletedGame(const std::string& fileName, std::string_view title) {
    // The stored list of names is not rewritten here. A name left behind does no harm at the next
    // start, since LoadUncompletedGames passes over names whose state text is gone;
    // DropUncompletedGame is the variant that rewrites the list too.
    Store().DeleteKey(P::UncompletedLevelProgressKey.For(fileName));
    uncompletedGames.erase(std::remove_if(uncompletedGames.begin(), uncompletedGames.end(),
                                          [&](const auto& entry) { return entry.first == fileName; }),
                           uncompletedGames.end());
    Store().DeleteKey(P::UncompletedLevelTimeKey.For(fileName));
    Store().DeleteKey(P::UncompletedLevelFakeTimeKey.For(fileName));
    ResetVideoHintTaked(title);
    Store().DeleteKey(P::HintsUseKey.For(title));
    Store().DeleteKey(P::ContinueUseKey.For(title));
}

// A bad or stale save goes for good, the list on disk included, so the next start does
// not meet it again.
void PlayerProgressManager::DropUncompletedGame(const std::string& fileName, std::string_view title) {
    RemoveUncompletedGame(fileName, title);
    SaveUncompletedGames();
}

void PlayerProgressManager::LoadUncompletedGames() {
    uncompletedGames.clear();
    const std::string names = Store().GetString(P::UncompletedLevelNamesKey.key);
    if (names.empty()) return;
    // With exceptions turned off, broken text gives a discarded value, which is not an array
    // either, so bad JSON and a wrong type end in the same branch below.
    nlohmann::json list = nlohmann::json::parse(names, nullptr, false);
    if (!list.is_array()) {
        engine::Log::Warning(
            "[PlayerProgressManager] The list of unfinished games is not a JSON array; none is offered");
        return;
    }
    for (const auto& name : list) {
        if (!name.is_string()) continue;
        const std::string fileName = name.get<std::string>();
        const std::string state = Store().GetString(P::UncompletedLevelProgressKey.For(fileName));
        // Names without a state and repeated names are passed over. The order of the rest is kept,
        // so the last saved name is still the first to be offered.
        if (!state.empty() && !FindGame(fileName)) uncompletedGames.emplace_back(fileName, state);
    }
}

void PlayerProgressManager::SaveUncompletedGames() {
    // The list is built anew from memory each time, which is how a game erased from
    // uncompletedGames also leaves the stored list.
    nlohmann::json names = nlohmann::json::array();
    for (const auto& [fileName, state] : uncompletedGames) {
        Store().SetString(P::UncompletedLevelProgressKey.For(fileName), state);
        names.push_back(fileName);
    }
    Store().SetString(P::UncompletedLevelNamesKey.key, names.dump());
    Store().Save();
}

LevelListItemInfo* PlayerProgressManager::ResumableLevel() {
    LevelSerialization* catalogue = LevelSerialization::inst();
    // Ends because each turn either returns a level or drops the last entry, so the list gets
    // shorter until a known level turns up or nothing is left.
    while (!uncompletedGames.empty()) {
        const std::string fileName = uncompletedGames.back().first;
        if (catalogue) {
            if (LevelListItemInfo* level = catalogue->FindLevelListItemInfoByName(fileName)) return level;
        }
        engine::Log::Warning("[PlayerProgressManager] Saved game of " + fileName +
                             " dropped: no level of the game has that file");
        // No title can be found for an unknown file, so its name stands in for one, as in
        // FindLevelTitleByFilename.
        DropUncompletedGame(fileName, fileName);
    }
    return nullptr;
}

void PlayerProgressManager::ShowContinuePopup(std::function<void()> noCallback) {
    // Only on the way in from the start: a player who came back to the menu from
    // somewhere has already answered.
    const ViewManager* views = ViewManager::inst();
    const bool cameBack = views && views->PreviousView;
    // For a player who came back, ResumableLevel is not even called, so no entry is dropped on
    // that path.
    LevelListItemInfo* level = cameBack ? nullptr : ResumableLevel();
    IResumeLevel* resume = Link<IResumeLevel>();
    if (!level || !resume) {
        // Having nothing to ask counts as a "no": the caller's next step runs at once, so it need
        // not know whether a popup appeared.
        if (noCallback) noCallback();
        return;
    }
    // The lambda holds raw pointers, so the registered IResumeLevel and the catalogue entry must
    // both still exist when the player answers.
    resume->Ask(
        *level, [resume, level] { resume->StartLevel(*level); }, std::move(noCallback));
}

// --- identity and age

std::string PlayerProgressManager::UserId() {
    if (Store().HasKey(P::UserIdKey.key)) return Store().GetString(P::UserIdKey.key);
    // The device id is only lent, not stored as the user id, so HasKey stays false until SetUserId
    // gives the player a real one.
    return DeviceId();
}

void PlayerProgressManager::SetUserId(const std::string& userId) {
    Store().SetString(P::UserIdKey.key, userId);
    // Follows the write, so a report that asks for UserId during the refresh gets the new one.
    if (auto* report = Link<IProgressReport>()) report->RefreshUserId();
}

std::string PlayerProgressManager::DeviceId() {
    if (Store().HasKey(P::DeviceIdKey.key)) return Store().GetString(P::DeviceIdKey.key);
    const std::string id = engine::Guid::NewGuid();
    // Stored as soon as it is made; otherwise each call would invent another id, and UserId would
    // change with it.
    Store().SetString(P::DeviceIdKey.key, id);
    return id;
}

int PlayerProgressManager::DaysFromFirstLaunch() const {
    // Both moments are cut to their date, so calendar days are counted: a first launch at 23:50
    // and a call at 00:10 the next day give 1, although only twenty minutes have passed. A clock
    // set back before the first launch gives a negative number.
    const engine::DateTime first = P::GetDateTime(P::FirstLaunchDateKey.key).Date();
    const engine::DateTime today = engine::LocalClock::Now().Date();
    return static_cast<int>((today.Ticks() - first.Ticks()) / engine::DateTime::TicksPerDay);
}

// --- pause and quit

void PlayerProgressManager::SaveIfPlaying() {
    ILevelInPlay* play = Link<ILevelInPlay>();
    const std::optional<GameInPlay> game = play ? play->CurrentGame() : std::nullopt;
    // An untimed level without a turn is not saved, so just looking at it leaves no unfinished
    // game. A timed level is saved even before the first turn, as its countdown belongs to the
    // save.
    if (game && (game->userMadeFirstTurn || game->timed)) SaveCurrentUncompletedGame();
}

void PlayerProgressManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    SaveIfPlaying();
    // Asked after SaveIfPlaying, so uncompletedGames already holds the present state of the level
    // when the sync is told to send.
    if (auto* sync = Link<IUncompletedGameSync>()) sync->SendUncompletedGame();
    // Needed although SaveUncompletedGames has its own Save: the two clocks are set after that
    // one, and this call covers them too.
    Store().Save();
}

// Leaves the sync out, so a quit keeps the game on the device only.
void PlayerProgressManager::OnApplicationQuit() { SaveIfPlaying(); }
