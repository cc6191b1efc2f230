// TimeFormatter: the three formats, with the unit words of the player's language.
#include "game/base/TimeFormatter.h"

#include "game/base/Localization.h"

namespace {

// At least two digits; a negative part keeps its sign in front ("-05").
std::string Padded(std::int64_t value) {
    const bool negative = value < 0;
    // The sign comes off before padding, so that it does not count as a digit: -5 becomes "5",
    // then "05", then "-05".
    std::string digits = std::to_string(negative ? -value : value);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string Pair(std::int64_t first, const std::string& firstUnit, std::int64_t second, const std::string& secondUnit) {
    return Padded(first) + firstUnit + " " + Padded(second) + secondUnit;
}

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;

} // namespace

TimeUnits TimeUnits::FromStringTable() {
    // The words are filled in by position, so their order must match the fields of TimeUnits.
    return {Localization::GetText("util_TimeDays"), Localization::GetText("util_TimeHours"),
            Localization::GetText("util_TimeMinutes"), Localization::GetText("util_TimeSeconds")};
}

// The overloads form a chain: seconds become a TimeSpan, the next one fetches the unit words, and
// the last one formats without touching the string table.
std::string TimeFormatter::GetFormattedTime(std::int64_t seconds) {
    return GetFormattedTime(TimeSpan::FromSeconds(seconds));
}

std::string TimeFormatter::GetFormattedTime(TimeSpan timeLeft) {
    return GetFormattedTime(timeLeft, TimeUnits::FromStringTable());
}

// Shows the two largest units that apply and drops the rest without rounding: with units "d" and
// "h", 90061 seconds give "01d 01h". A limit belongs to the larger unit, so exactly 3600 seconds
// show hours and minutes.
std::string TimeFormatter::GetFormattedTime(TimeSpan timeLeft, const TimeUnits& units) {
    const std::int64_t total = timeLeft.TotalSeconds();
    if (total >= kDay) return Pair(timeLeft.Days(), units.days, timeLeft.Hours(), units.hours);
    if (total >= kHour) return Pair(timeLeft.Hours(), units.hours, timeLeft.Minutes(), units.minutes);
    return Pair(timeLeft.Minutes(), units.minutes, timeLeft.Seconds(), units.seconds);
}

std::string TimeFormatter::GetLongFormatedTime(std::int64_t seconds) {
    return GetLongFormatedTime(TimeSpan::FromSeconds(seconds));
}

std::string TimeFormatter::GetLongFormatedTime(TimeSpan timeLeft) {
    return GetLongFormatedTime(timeLeft, TimeUnits::FromStringTable());
}

// All three parts appear even when they are zero: 65 seconds give "00h 01m 05s" with units "h",
// "m" and "s".
std::string TimeFormatter::GetLongFormatedTime(TimeSpan timeLeft, const TimeUnits& units) {
    return Padded(timeLeft.Hours()) + units.hours + " " +
           Pair(timeLeft.Minutes(), units.minutes, timeLeft.Seconds(), units.seconds);
}

std::string TimeFormatter::GetShortFormattedTime(std::int64_t seconds) {
    return GetShortFormattedTime(TimeSpan::FromSeconds(seconds));
}

std::string TimeFormatter::GetShortFormattedTime(TimeSpan timeLeft) {
    return GetShortFormattedTime(timeLeft, TimeUnits::FromStringTable());
}

std::string TimeFormatter::GetShortFormattedTime(TimeSpan timeLeft, const TimeUnits& units) {
    const std::int64_t total = timeLeft.TotalSeconds();
    // The largest unit is tested first, since a total of a day or more would pass the smaller
    // limits too. Division cuts off the remainder, so 7199 seconds show as 1 hour, and the number
    // is not padded.
    if (total >= kDay) return std::to_string(total / kDay) + units.days;
    if (total >= kHour) return std::to_string(total / kHour) + units.hours;
    if (total >= kMinute) return std::to_string(total / kMinute) + units.minutes;
    // Zero and negative totals also end here, as plain seconds.
    return std::to_string(total) + units.seconds;
}
