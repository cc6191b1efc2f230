// RewardsController: the five-day reward calendar's state: switching on, whether today's gift is due or a day was missed, and the gift.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/LocalClock.h"
#include "game/base/Singleton.h"

// The calendar counts whole calendar days between full local dates: the date of the last
// gift taken (or of the switch-on) and today. 0 days: not due; 1: due; 2 or more: due
// and missed, so the calendar starts over; a today before the last gift (the clock set
// back) is not due. Day and month keep their old keys; the year is stored beside them,
// and a store without it reads the most recent matching date not after today.
class RewardsController : public Singleton<RewardsController> {
public:
    // The first completion of this level switches the calendar on.
    static constexpr const char* ActivationLevel = "1-12";
    static constexpr int CalendarDays = 5;

    enum class GiftType { Coins, Energy, UnlimitedEnergy };

    // Today, as last read by SetStart or ShowRewardsPanel.
    int NowDay = 0;
    int NowMonth = 0;
    int NowYear = 0;
    // 1 when a day was missed since the last gift; cleared at every start.
    int MissedDays = 0;

    bool IsActivated() const;
    // The day whose gift is offered next, 1 to 5; a stored value outside that is put back to 1.
    int RewardDay();
    void SetRewardDay(int day);
    // The stored dates as full dates; the empty time when never set.
    engine::DateTime SaveDate() const;
    engine::DateTime StartDate() const;

    // Switches the calendar on (once for good) and reads today's date.
    void SetStart();
    // Whether the calendar popup is to be offered now; may set MissedDays.
    bool ShowRewardsPanel();
    // Today's gift was taken: the next day is offered from tomorrow.
    void SaveNowDay();
    // Gives the gift of RewardDay and records it, at most once a calendar day (a second
    // claim, from a double tap or a second opening, gives nothing and returns false).
    bool GiveTodaysGift();
    bool TodaysGiftTaken() const;
    // Starts over after a missed day: day 1, nothing missed.
    void ResetToFirstDay();

    static GiftType GiftOfDay(int day);
    // The amount of the day's gift in the configuration (coins, units or seconds).
    static std::int32_t GiftAmount(int day);
    bool DailyRewardEnabled() const;

    // Whole calendar days from the date of `from` to the date of `to` (negative when `to` is earlier).
    static std::int64_t WholeDaysBetween(engine::DateTime from, engine::DateTime to);
    // The stored day and month as a date: with its year, or without one (an older store)
    // the most recent such date not after `today`. The empty time for a day or month that
    // names no date.
    static engine::DateTime StoredDate(int year, int month, int day, engine::DateTime today);

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    void ReadToday();
    // The switch-on lives in the completion bookkeeping: a completed activation level
    // with the calendar still off (a quit before any panel showed, or an older store)
    // switches it on now.
    void SwitchOnFromCompletions();

    engine::DateTime lastGift_{}; // this run's last gift, against a second claim
};
