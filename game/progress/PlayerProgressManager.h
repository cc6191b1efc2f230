// PlayerProgressManager: the player's coins, completed and open levels, level and pack flags, unfinished games and ids.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Event.h"
#include "game/base/Singleton.h"
#include "game/progress/PackInfo.h"
#include "game/puzzle/LevelInfo.h"

// Everything lives in the preference store under the keys of PlayerPrefsUtils; this
// component keeps only the unfinished games in memory (in the order they were first
// saved) and the open levels of each pack as last refreshed.
class PlayerProgressManager : public Singleton<PlayerProgressManager> {
public:
    using UncompletedGamesMap = std::vector<std::pair<std::string, std::string>>;

    // Coins and hints.
    std::int32_t Coins() const;
    void SetCoins(std::int32_t coins);
    engine::Event<> CoinsCountChanged;
    std::int32_t ActualHintPrice() const;
    void UseOneHintAvailible();
    std::int32_t GetHintsAvalible() const;
    void ZeroHintsAvailable();

    // Completion and availability; levels by title.
    bool IsLevelCompleted(std::string_view levelTitle) const;
    // True when the level was not completed before.
    bool SaveLevelCompleted(std::string_view levelTitle);
    // Raised with the title right after a first completion is recorded, so what hangs on
    // it (the reward calendar's switch-on) is stored in the same step.
    engine::Event<const std::string&> LevelCompletedFirstTime;
    std::vector<std::string> LevelsCompletedInPack(const PackInfo* pack) const;
    int CompletedLevelsCount() const;
    bool AllLevelsCompleted() const;
    int UncompletedLevelCountInPack(const PackInfo* pack) const;
    std::vector<std::string> LevelsAvailableInPack(const PackInfo* pack) const;
    void RefreshAvailableLevels(const PackInfo* pack);
    void RefreshAvailableLevels();
    bool IsLevelAvalible(std::string_view levelTitle, const PackInfo* pack) const;

    // Per-level counters and flags.
    int GetLevelFails(std::string_view levelTitle) const;
    void RegisterLevelFail(std::string_view levelTitle);
    void ResetLevelFails(std::string_view levelTitle);
    void RegisterHintUse(std::string_view levelTitle);
    void RegisterContinueUse(std::string_view levelTitle);
    // How many hints and continues this play of the level has used so far.
    int GetHintUses(std::string_view levelTitle) const;
    int GetContinueUses(std::string_view levelTitle) const;
    bool IsVideoHintTaked(std::string_view levelTitle) const;
    void SetVideoHintTaked(std::string_view levelTitle);
    void ResetVideoHintTaked(std::string_view levelTitle);
    bool IsLevelRewardGot(std::string_view levelTitle) const;
    void SetLevelRewardGot(std::string_view levelTitle);

    // Pack flags.
    bool IsPackUnlockAnimated(std::string_view packId) const;
    void SetPackUnlockAnimated(std::string_view packId);
    bool IsPaidPackUnlocked(std::string_view packId) const;
    void SetPaidPackUnlocked(std::string_view packId);
    // Buys a paid pack with coins as PackPurchase allows: the price comes off the coins, the
    // pack opens and the spending is reported; false, and nothing changes, when it does not.
    bool BuyPaidPack(PackInfo& pack);

    // Unfinished games, by level file name.
    const UncompletedGamesMap& UncompletedGames() const { return uncompletedGames; }
    bool HasUncompletedGames() const { return !uncompletedGames.empty(); }
    bool HasUncompletedGameForTitle(std::string_view title) const;
    void SaveUncompletedGame(const std::string& fileName, const std::string& savedState);
    void SaveUncompletedGameTime(const std::string& fileName, float realTime, float countdown);
    void SaveCurrentUncompletedGame();
    // The level with its saved cells, or none. A save that cannot be read or could not
    // come from playing its level (another length, other tiles, a tile moved or turned
    // that may not be, a frozen one set free, one frozen where no hint puts it) is logged
    // and discarded, so the level starts fresh instead of staying locked behind it.
    std::optional<LevelInfo> LoadUncompletedGame(const std::string& fileName);
    std::optional<LevelInfo> LoadUncompletedGame();
    // The saved clocks, 0 when not stored. Read bounded, with a log line when out of
    // bounds: a countdown within 0 and ServerConfig::MaxLevelSeconds (above, the most), a
    // playing time within 0 and some thirty years (above, 0); not a number reads as 0.
    float LoadUncompletedGameRealTime(const std::string& fileName) const;
    float LoadUncompletedGameCountdown(const std::string& fileName) const;
    void RemoveUncompletedGame(const std::string& fileName, std::string_view title);
    void LoadUncompletedGames();
    void SaveUncompletedGames();
    // The last unfinished game of a level the catalogue still has, or none; entries of
    // levels it no longer has are dropped on the way.
    LevelListItemInfo* ResumableLevel();
    void ShowContinuePopup(std::function<void()> noCallback);

    // Identity and age.
    std::string UserId();
    void SetUserId(const std::string& userId);
    std::string DeviceId();
    int DaysFromFirstLaunch() const;

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SaveIfPlaying();
    std::string* FindGame(std::string_view fileName);
    void DropUncompletedGame(const std::string& fileName, std::string_view title);

    UncompletedGamesMap uncompletedGames;
    std::map<std::string, std::vector<std::string>, std::less<>> availableLevels;
};
