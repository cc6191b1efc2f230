// PlayerPrefsUtils: the table of every preference key of the game, and dates stored as seven integer keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/LocalClock.h"

// One preference key: how it is spelled, what it holds, its default when absent, and the
// subsystem that reads and writes it (nobody else does). A key that takes a suffix (a
// level title, a file name, a pack id) is the prefix here and is completed with For().
struct PrefKey {
    enum class Type { Integer, Float, String, Date };
    enum class Suffix { None, Title, File, PackId };

    std::string_view key;
    Type type;
    Suffix suffix;
    std::string_view defaultValue; // as text: "0", "", or the build's start value by name
    std::string_view owner;

    // The full key for one level or pack: the prefix and the suffix.
    std::string For(std::string_view suffixValue) const { return std::string(key) + std::string(suffixValue); }
    std::string Key() const { return std::string(key); }
};

class PlayerPrefsUtils {
public:
    PlayerPrefsUtils() = delete;

    using T = PrefKey::Type;
    using S = PrefKey::Suffix;

    // Progress (levels, packs, coins, identity).
    static constexpr PrefKey CoinsAvailableKey{"coins", T::Integer, S::None, "StartCoins", "progress"};
    static constexpr PrefKey HintsAvailableKey{"hints", T::Integer, S::None, "StartHints", "progress"};
    static constexpr PrefKey LevelCompletedKey{"level_completed_", T::Integer, S::Title, "0", "progress"};
    static constexpr PrefKey LevelFailsKey{"level_fails_", T::Integer, S::Title, "0", "progress"};
    static constexpr PrefKey HintsUseKey{"hints_use_", T::Integer, S::Title, "0", "progress"};
    static constexpr PrefKey ContinueUseKey{"continue_use_", T::Integer, S::Title, "0", "progress"};
    static constexpr PrefKey VideoHintUsed{"video_hint_", T::Integer, S::Title, "0", "progress"};
    static constexpr PrefKey LevelRewardGot{"level_reward_got_", T::Integer, S::Title, "0", "progress"};
    static constexpr PrefKey UncompletedLevelProgressKey{"level_progress_", T::String, S::File, "", "progress"};
    static constexpr PrefKey UncompletedLevelTimeKey{"level_time_", T::Float, S::File, "0", "progress"};
    static constexpr PrefKey UncompletedLevelFakeTimeKey{"level_time_fake_", T::Float, S::File, "0", "progress"};
    static constexpr PrefKey UncompletedLevelNamesKey{"uncompleted_level_names", T::String, S::None, "", "progress"};
    static constexpr PrefKey PackUnlockAnimated{"pack_unlock_animated_", T::Integer, S::PackId, "0", "progress"};
    static constexpr PrefKey PaidPackUnlocked{"paid_pack_unlocked_", T::Integer, S::PackId, "0", "progress"};
    static constexpr PrefKey PackToAnimate{"pack_to_animate_", T::String, S::None, "", "pack menu"};
    static constexpr PrefKey UserIdKey{"user_id", T::String, S::None, "device_id", "progress"};
    static constexpr PrefKey DeviceIdKey{"device_id", T::String, S::None, "new GUID", "progress"};
    // Analytics.
    static constexpr PrefKey FirstLaunchKey{"first_launch", T::Integer, S::None, "0", "analytics"};
    static constexpr PrefKey FirstLaunchDateKey{"first_launch_date", T::Date, S::None, "empty time", "analytics"};
    // 1 from the first start until its install registration has gone (it waits for consent).
    static constexpr PrefKey RegistrationPendingKey{"registration_pending", T::Integer, S::None, "0", "analytics"};
    // The settings row "Share anonymous statistics": 0 withdraws the consent; absent counts as on.
    static constexpr PrefKey ShareStatisticsKey{"share_statistics", T::Integer, S::None, "1", "analytics"};
    // Energy.
    static constexpr PrefKey EnergyAvailable{"energy_available", T::Integer, S::None, "StartEnergy", "energy"};
    static constexpr PrefKey EnergyStartTime{"EnergyStartTime", T::Date, S::None, "empty time", "energy"};
    static constexpr PrefKey UnlimitedEnergyStartTime{"UnlimitedEnergyStartTime", T::Date, S::None, "empty time",
                                                      "energy"};
    static constexpr PrefKey UnlimitedEnergySeconds{"UnlimitedEnergySeconds", T::Integer, S::None, "0", "energy"};
    // Daily goal.
    static constexpr PrefKey DGStart{"DGStart", T::Date, S::None, "empty time", "daily goal"};
    static constexpr PrefKey DGPassedLevs{"DGPassedLevs", T::Integer, S::None, "0", "daily goal"};
    static constexpr PrefKey DGGapLevs{"DGGapLevs", T::Integer, S::None, "-1", "daily goal"};
    static constexpr PrefKey DGCrownsForPack{"DGCrownsForPack", T::Integer, S::PackId, "0", "daily goal"};
    // Daily rewards.
    static constexpr PrefKey ActivatedRewards{"ActivatedRewards", T::Integer, S::None, "0", "daily rewards"};
    static constexpr PrefKey RewardStartDayKey{"start_day", T::Integer, S::None, "0", "daily rewards"};
    static constexpr PrefKey RewardStartMonthKey{"start_month", T::Integer, S::None, "0", "daily rewards"};
    static constexpr PrefKey RewardSaveDayKey{"save_day", T::Integer, S::None, "0", "daily rewards"};
    static constexpr PrefKey RewardSaveMonthKey{"save_month", T::Integer, S::None, "0", "daily rewards"};
    static constexpr PrefKey RewardDayKey{"rew_day", T::Integer, S::None, "0", "daily rewards"};
    static constexpr PrefKey NoRewardDayKey{"no_rew_day", T::Integer, S::None, "0", "daily rewards"};
    // The years beside the day and month above; a store written before them has none.
    static constexpr PrefKey RewardStartYearKey{"start_year", T::Integer, S::None, "0", "daily rewards"};
    static constexpr PrefKey RewardSaveYearKey{"save_year", T::Integer, S::None, "0", "daily rewards"};
    // Settings and start-up.
    static constexpr PrefKey SoundPrefsKey{"sound", T::Integer, S::None, "0", "settings"};
    static constexpr PrefKey MusicPrefsKey{"music", T::Integer, S::None, "0", "settings"};
    static constexpr PrefKey NotificationsKey{"notifications", T::Integer, S::None, "0", "settings"};
    static constexpr PrefKey TapToSwapKey{"tap_to_swap", T::Integer, S::None, "0", "settings"};
    static constexpr PrefKey UndoButtonKey{"undo_button", T::Integer, S::None, "0", "settings"};
    static constexpr PrefKey ReducedMotionKey{"reduced_motion", T::Integer, S::None, "0", "settings"};
    // The language the player chose in the settings (a two-letter code); absent: the device's.
    static constexpr PrefKey LanguageKey{"language", T::String, S::None, "", "localization"};
    static constexpr PrefKey PlayGamesKey{"playgames", T::Integer, S::None, "0", "start-up"};
    static constexpr PrefKey SynchronizationKey{"sync", T::Integer, S::None, "0", "sync"};
    static constexpr PrefKey ServerConfig{"server_config", T::String, S::None, "", "configuration"};
    static constexpr PrefKey VersionCodeKey{"version_code", T::Integer, S::None, "0", "start-up"};
    static constexpr PrefKey GameRatedKey{"game_rated", T::Integer, S::None, "0", "start-up"};
    static constexpr PrefKey PolicyPopupShown{"policy_popup_shown_", T::Integer, S::None, "0", "start-up"};
    static constexpr PrefKey ExchangePopupShown{"exchange_popup_shown_", T::Integer, S::None, "0", "start-up"};

    // Every key of the game, for checks and the developer's view of the store.
    static constexpr std::array AllKeys{
        CoinsAvailableKey,
        HintsAvailableKey,
        LevelCompletedKey,
        LevelFailsKey,
        HintsUseKey,
        ContinueUseKey,
        VideoHintUsed,
        LevelRewardGot,
        UncompletedLevelProgressKey,
        UncompletedLevelTimeKey,
        UncompletedLevelFakeTimeKey,
        UncompletedLevelNamesKey,
        PackUnlockAnimated,
        PaidPackUnlocked,
        PackToAnimate,
        UserIdKey,
        DeviceIdKey,
        FirstLaunchKey,
        FirstLaunchDateKey,
        EnergyAvailable,
        EnergyStartTime,
        UnlimitedEnergyStartTime,
        UnlimitedEnergySeconds,
        DGStart,
        DGPassedLevs,
        DGGapLevs,
        DGCrownsForPack,
        ActivatedRewards,
        RewardStartDayKey,
        RewardStartMonthKey,
        RewardSaveDayKey,
        RewardSaveMonthKey,
        RewardDayKey,
        NoRewardDayKey,
        SoundPrefsKey,
        MusicPrefsKey,
        NotificationsKey,
        PlayGamesKey,
        SynchronizationKey,
        ServerConfig,
        VersionCodeKey,
        GameRatedKey,
        PolicyPopupShown,
        ExchangePopupShown,
        TapToSwapKey,
        UndoButtonKey,
        ReducedMotionKey,
        LanguageKey,
        RewardStartYearKey,
        RewardSaveYearKey,
        RegistrationPendingKey,
        ShareStatisticsKey,
    };

    // The suffixes of a stored date, in the order they are written.
    static constexpr std::array<std::string_view, 7> DateSuffixes{"_year",   "_month",  "_day",    "_hour",
                                                                  "_minute", "_second", "_msecond"};

    // Local wall-clock fields, no time zone. Storing the empty time writes the seven keys
    // too, so "no time set" is a present date.
    static void SetDateTime(std::string_view key, const engine::DateTime& datetime);
    // The empty time when absent; a stored date that names no real moment (a hand-edited
    // or damaged store) is logged and read as the empty time too.
    static engine::DateTime GetDateTime(std::string_view key);
    static bool HasDateTime(std::string_view key);
    static void DeleteDateTime(std::string_view key);
};
