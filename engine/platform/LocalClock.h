// LocalClock: the device's local wall-clock time, and DateTime, the value it gives.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

// Numbered as the calendar of the phone platforms numbers them, Sunday first.
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Thrown by the checked DateTime constructor; the message names the fields given.
class InvalidDateTime : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A local date and time without a time zone, from 0001-01-01 00:00:00 to
// 9999-12-31 23:59:59.9999999 in the proleptic Gregorian calendar, kept as ticks
// (100-nanosecond intervals since 0001-01-01). A DateTime is always valid:
// fields that come from outside (the preference store, a server) go through
// TryMake or IsValid, never straight into arithmetic. Arithmetic that would leave
// the range stops at MinValue / MaxValue instead of wrapping.
class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
    static constexpr std::int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;

    // 0001-01-01 00:00:00.000, the game's "empty time".
    constexpr DateTime() = default;
    // Throws InvalidDateTime when the fields do not name a real moment.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    static std::optional<DateTime> TryMake(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                           int millisecond = 0);
    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);
    // Ticks outside [0, MaxTicks] are clamped into it.
    static DateTime FromTicks(std::int64_t ticks);
    static bool IsLeapYear(int year);
    // 0 for a month outside 1..12 or a year outside 1..9999.
    static int DaysInMonth(int year, int month);
    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return FromTicks(MaxTicks); }

    std::int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    engine::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;
    // Midnight at the start of the same day.
    DateTime Date() const;

    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddMilliseconds(std::int64_t milliseconds) const;
    DateTime AddSeconds(std::int64_t seconds) const;
    DateTime AddMinutes(std::int64_t minutes) const;
    DateTime AddHours(std::int64_t hours) const;
    DateTime AddDays(std::int64_t days) const;
    // Keeps the time of day; the day is cut back to the last day of a shorter
    // month (January 31 plus one month is February 28 or 29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    // this − earlier in whole seconds, cut toward zero (negative when earlier is later).
    std::int64_t WholeSecondsSince(DateTime earlier) const;
    double TotalSecondsSince(DateTime earlier) const;

    // "2026-12-23 12:34:56.789", for logs and test output.
    std::string ToString() const;

    friend auto operator<=>(DateTime, DateTime) = default;
    friend bool operator==(DateTime, DateTime) = default;

private:
    std::int64_t ticks_ = 0;
};

std::ostream& operator<<(std::ostream& out, const DateTime& dateTime);

// Now() is the real local time unless a test has set a fake one; the fake stands
// still until it is set again or advanced.
class LocalClock {
public:
    static DateTime Now();

    static void SetFake(DateTime now);
    // Moves the fake time on (or back, for a negative value), rounded to ticks.
    // Without a fake time it first freezes the clock at the real now.
    static void Advance(double seconds);
    static void ClearFake();
    static bool IsFake();
};

} // namespace engine
