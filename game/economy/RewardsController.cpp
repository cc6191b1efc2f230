// RewardsController: the calendar's stored dates and day, the due and missed rules on whole days, and the five gifts.
#include "game/economy/RewardsController.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/config/ServerConfig.h"
#include "game/economy/EconomyLinks.h"
#include "game/economy/EnergyController.h"
#include "game/progress/PlayerProgressManager.h"

namespace {

using P = PlayerPrefsUtils;
using engine::DateTime;

engine::PreferenceStore& Store() { return engine::PreferenceStore::Instance(); }

// Null when there is no current scene, so every use tests the result.
template <typename I>
I* Link() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->Services().Find<I>() : nullptr;
}

// Default settings stand in until a ServerConfig exists; being static, they outlive the returned
// reference.
const server_config::CommonSettingsDO& Common() {
    static const server_config::CommonSettingsDO defaults{};
    const ServerConfig* config = ServerConfig::inst();
    return config ? config->Config().Common : defaults;
}

// The local date without the time of day, so comparisons between dates do not depend on the hour.
DateTime Today() { return engine::LocalClock::Now().Date(); }

} // namespace

// Clears the missed mark of the last run, then covers three cases: a calendar already on, a level
// completed earlier, and a level completed later, through the subscription.
void RewardsController::Awake() {
    MissedDays = 0;
    Store().SetInt(P::NoRewardDayKey.key, 0);
    if (IsActivated()) SetStart();
    SwitchOnFromCompletions();
    if (ILevelCompletions* completions = Link<ILevelCompletions>()) {
        // Passed with the handler because the handler captures this.
        std::weak_ptr<void> life = Lifetime();
        completions->FirstCompletion().Subscribe(life, [this](const std::string& title) {
            if (title == ActivationLevel) SetStart();
        });
    }
}

// The activation level or the date may have changed while the game was away, so the return repeats
// the checks made at the start.
void RewardsController::OnApplicationPause(bool paused) {
    if (paused) return;
    SwitchOnFromCompletions();
    if (IsActivated()) SetStart();
}

void RewardsController::SwitchOnFromCompletions() {
    if (IsActivated()) return;
    ILevelCompletions* completions = Link<ILevelCompletions>();
    if (completions && completions->IsLevelCompleted(ActivationLevel)) SetStart();
}

bool RewardsController::IsActivated() const { return Store().GetInt(P::ActivatedRewards.key) > 0; }

// Repairs while reading: anything outside the calendar is replaced by 1 and stored. A 0 means no
// day is stored yet, so it is replaced without a warning.
int RewardsController::RewardDay() {
    const int day = Store().GetInt(P::RewardDayKey.key);
    if (day >= 1 && day <= CalendarDays) return day;
    if (day != 0) {
        engine::Log::Warning("[RewardsController] Stored calendar day " + std::to_string(day) +
                             " is outside 1 to 5; the calendar goes on from day 1");
    }
    Store().SetInt(P::RewardDayKey.key, 1);
    return 1;
}

void RewardsController::SetRewardDay(int day) {
    Store().SetInt(P::RewardDayKey.key, day >= 1 && day <= CalendarDays ? day : 1);
}

DateTime RewardsController::SaveDate() const {
    const auto& store = Store();
    return StoredDate(store.GetInt(P::RewardSaveYearKey.key), store.GetInt(P::RewardSaveMonthKey.key),
                      store.GetInt(P::RewardSaveDayKey.key), Today());
}

DateTime RewardsController::StartDate() const {
    const auto& store = Store();
    return StoredDate(store.GetInt(P::RewardStartYearKey.key), store.GetInt(P::RewardStartMonthKey.key),
                      store.GetInt(P::RewardStartDayKey.key), Today());
}

void RewardsController::ReadToday() {
    const DateTime today = Today();
    NowDay = today.Day();
    NowMonth = today.Month();
    NowYear = today.Year();
}

// Can be called again and again: the dates are written only while no start day is stored, which 0
// shows because no date has day 0. The save date begins equal to the start date, so the next day
// counts as one day later and the first gift is due.
void RewardsController::SetStart() {
    auto& store = Store();
    store.SetInt(P::ActivatedRewards.key, 1);
    ReadToday();
    if (store.GetInt(P::RewardStartDayKey.key) == 0) {
        store.SetInt(P::RewardSaveDayKey.key, NowDay);
        store.SetInt(P::RewardSaveMonthKey.key, NowMonth);
        store.SetInt(P::RewardSaveYearKey.key, NowYear);
        store.SetInt(P::RewardStartDayKey.key, NowDay);
        store.SetInt(P::RewardStartMonthKey.key, NowMonth);
        store.SetInt(P::RewardStartYearKey.key, NowYear);
    }
    // Called for its side effect: it stores day 1 when no valid day is there.
    RewardDay();
    store.Save();
}

// Decides by whole days since the save date. Saved on 10 May, it is due on 11 May, due with the
// missed mark from 12 May on, and not due on 10 May or earlier.
bool RewardsController::ShowRewardsPanel() {
    if (!IsActivated()) return false;
    ReadToday();
    const DateTime today = Today();
    if (StartDate() == today) return false; // switched on today: the finish panel showed it
    const DateTime saved = SaveDate();
    if (saved == DateTime()) return true; // on, but no date: offer day 1's gift
    const std::int64_t days = WholeDaysBetween(saved, today);
    if (days <= 0) return false; // taken today, or the clock was set back
    if (days >= 2) {
        // A mark, not a count: an absence of five days also gives 1.
        MissedDays = 1;
        Store().SetInt(P::NoRewardDayKey.key, 1);
    }
    return true;
}

// Changes the stored values without writing them to disk; GiveTodaysGift() does that afterwards.
void RewardsController::SaveNowDay() {
    ReadToday();
    auto& store = Store();
    store.SetInt(P::RewardSaveDayKey.key, NowDay);
    store.SetInt(P::RewardSaveMonthKey.key, NowMonth);
    store.SetInt(P::RewardSaveYearKey.key, NowYear);
    // Moves on by one and wraps: day 3 gives 3 % 5 + 1 = 4, and day 5 gives 5 % 5 + 1 = 1.
    SetRewardDay(RewardDay() % CalendarDays + 1);
    MissedDays = 0;
    store.SetInt(P::NoRewardDayKey.key, 0);
    // On the switch-on day the stored dates are today's even without a gift, so this field is what
    // shows that one was taken.
    lastGift_ = Today();
}

bool RewardsController::TodaysGiftTaken() const {
    const DateTime today = Today();
    if (lastGift_ == today) return true;
    // Across a restart: a gift dated today, unless that date is only the switch-on's.
    return SaveDate() == today && StartDate() != today;
}

bool RewardsController::GiveTodaysGift() {
    if (TodaysGiftTaken()) {
        engine::Log::Info("[RewardsController] Today's gift was already taken");
        return false;
    }
    // The day and amount are read before SaveNowDay() moves the calendar on; the report below also
    // needs the old day.
    const int day = RewardDay();
    const std::int32_t amount = GiftAmount(day);
    switch (GiftOfDay(day)) {
    case GiftType::Energy: EnergyController::inst()->IncreaseEnergy(amount); break;
    case GiftType::UnlimitedEnergy: EnergyController::inst()->EnableUnlimitedEnergy(amount); break;
    case GiftType::Coins:
        if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
            progress->SetCoins(progress->Coins() + amount);
        }
        break;
    }
    SaveNowDay();
    Store().Save();
    // Reported counting from zero, so day 5 is sent as 4.
    if (IEconomyReport* report = Link<IEconomyReport>()) report->RegisterDailyReward(day - 1);
    return true;
}

// The stored dates stay as they are, so this alone makes no gift due.
void RewardsController::ResetToFirstDay() {
    SetRewardDay(1);
    MissedDays = 0;
    Store().SetInt(P::NoRewardDayKey.key, 0);
}

RewardsController::GiftType RewardsController::GiftOfDay(int day) {
    switch (day) {
    case 2: return GiftType::Energy;
    case 5: return GiftType::UnlimitedEnergy;
    default: return GiftType::Coins;
    }
}

// The unit depends on the day's gift: coins, energy units or seconds. A negative amount becomes 0,
// and a day missing from a short table takes its amount from the defaults.
std::int32_t RewardsController::GiftAmount(int day) {
    const auto& amounts = Common().DailyRewardAmount;
    const std::size_t index = static_cast<std::size_t>(std::clamp(day, 1, CalendarDays) - 1);
    if (index < amounts.size()) return std::max(0, amounts[index]);
    return server_config::CommonSettingsDO{}.DailyRewardAmount[index];
}

bool RewardsController::DailyRewardEnabled() const { return Common().DailyRewardEnabled; }

// Both times are cut to midnight first, so 23:50 to 00:10 the next day counts as 1. The result is
// negative when the second date is earlier.
std::int64_t RewardsController::WholeDaysBetween(DateTime from, DateTime to) {
    return (to.Date().Ticks() - from.Date().Ticks()) / DateTime::TicksPerDay;
}

// An empty DateTime means that the stored numbers form no date; ShowRewardsPanel() then offers a
// gift.
DateTime RewardsController::StoredDate(int year, int month, int day, DateTime today) {
    if (year > 0) {
        const auto date = DateTime::TryMake(year, month, day);
        return date ? *date : DateTime();
    }
    // No year (a store from before it was kept): this year's date, or last year's when
    // that is still to come; 29 February goes back to the last leap year.
    for (int y = today.Year(); y > today.Year() - 8 && y > 0; --y) {
        // With today 5 January 2025, a stored 31 December is still to come in 2025, so the loop
        // settles on 2024.
        const auto date = DateTime::TryMake(y, month, day);
        if (!date) {
            // Such numbers fit no year, so the search ends at once. A 29 February passes this test
            // and goes on to an earlier year.
            if (month < 1 || month > 12 || day < 1 || day > 31) return DateTime();
            continue;
        }
        if (*date <= today.Date()) return *date;
    }
    return DateTime();
}
