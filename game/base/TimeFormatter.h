// TimeFormatter: seconds and time spans as display text in the game's three formats.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/TimeSpan.h"

// The unit words written after each number ("d", "h", "m", "s" in English).
struct TimeUnits {
    std::string days;
    std::string hours;
    std::string minutes;
    std::string seconds;

    // util_TimeDays, util_TimeHours, util_TimeMinutes and util_TimeSeconds of the string table.
    static TimeUnits FromStringTable();
};

// Each number is followed directly by its unit, pairs are one blank apart, and
// padded numbers have at least two digits (more are printed as they are). The
// forms without units read them from the string table.
class TimeFormatter {
public:
    // The two largest units, padded: "01d 05h", "01h 02m", "02m 05s".
    static std::string GetFormattedTime(std::int64_t seconds);
    static std::string GetFormattedTime(TimeSpan timeLeft);
    static std::string GetFormattedTime(TimeSpan timeLeft, const TimeUnits& units);

    // Hours, minutes and seconds, padded: "01h 02m 05s". Whole days are not shown:
    // its one user shows spans shorter than a day.
    static std::string GetLongFormatedTime(std::int64_t seconds);
    static std::string GetLongFormatedTime(TimeSpan timeLeft);
    static std::string GetLongFormatedTime(TimeSpan timeLeft, const TimeUnits& units);

    // The largest whole unit only, unpadded: "3h", "10d", "59s".
    static std::string GetShortFormattedTime(std::int64_t seconds);
    static std::string GetShortFormattedTime(TimeSpan timeLeft);
    static std::string GetShortFormattedTime(TimeSpan timeLeft, const TimeUnits& units);
};
