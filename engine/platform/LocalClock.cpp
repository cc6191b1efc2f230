// LocalClock: calendar arithmetic on ticks and the settable local clock.
#include "engine/platform/LocalClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <ostream>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Days between 0001-01-01 and 1970-01-01; the civil algorithms below count from 1970.
constexpr std::int64_t DaysTo1970 = 719'162;

// Month and day count from 1, as DaysFromCivil takes them and CivilFromDays gives them back.
struct CivilDate {
    int year;
    int month;
    int day;
};

// Howard Hinnant's days_from_civil / civil_from_days: exact for the whole
// proleptic Gregorian calendar, with no tables and no loops.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Years start in March here, so January and February belong to the year before and a leap day
    // falls at the very end.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Integer division cuts toward zero; the shift by 399 makes it round down, so yearOfEra stays
    // in 0..399 for negative years too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // March is month 0 and February month 11; (153 * m + 2) / 5 is the number of days before month
    // m. April 1 has m = 1, so 155 / 5 = 31, the length of March.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years, or 146,097 days. Subtracting 719,468 moves day 0 from 0000-03-01 to
    // 1970-01-01, and DaysTo1970 moves it on to 0001-01-01, which comes out as 306 - 719,468 +
    // 719,162 = 0.
    return era * 146'097 + dayOfEra - 719'468 + DaysTo1970;
}

// The inverse of DaysFromCivil, through the same March-based years. Day 0 gives z = 306, dayOfYear
// 306 and mp 10, which is January 1 of year 1.
CivilDate CivilFromDays(std::int64_t daysSinceYearOne) {
    const std::int64_t z = daysSinceYearOne - DaysTo1970 + 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t dayOfEra = z - era * 146'097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146,096, this is
    // (146,096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, a year too many.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// Checks nothing: callers pass the fields through IsValid first. The 64-bit tick constants keep
// the products out of int range trouble.
std::int64_t TicksOf(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return DaysFromCivil(year, month, day) * DateTime::TicksPerDay + hour * DateTime::TicksPerHour +
           minute * DateTime::TicksPerMinute + second * DateTime::TicksPerSecond +
           millisecond * DateTime::TicksPerMillisecond;
}

// Also prints rejected fields for the constructor's error, so any int may come in: seven of up to
// 11 characters, six separators and the terminator make 84, which fits.
std::string FormatFields(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year, month, day, hour, minute, second,
                  millisecond);
    return text;
}

// The mutex guards now; an empty now means that the real clock is in use.
struct FakeClock {
    std::mutex mutex;
    std::optional<DateTime> now;
};

FakeClock& Fake() {
    static FakeClock fake;
    return fake;
}

DateTime RealNow() {
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    // Floor, not a cast toward zero, so that the rest below a second is never negative, even
    // before 1970.
    const auto wholeSeconds = floor<seconds>(sinceEpoch);
    const auto subSecondTicks =
        duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch - wholeSeconds);
    const std::time_t time = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        static std::once_flag warned;
        std::call_once(warned, [] { Log::Warning("LocalClock: the local time zone is unavailable, using UTC"); });
        gmtime_r(&time, &local);
    }
    // A leap second (tm_sec 60) has no place in the calendar we count in.
    const auto made = DateTime::TryMake(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                        local.tm_min, std::min(local.tm_sec, 59));
    // Fields that make no valid DateTime give the empty time instead of an exception.
    return made ? made->AddTicks(subSecondTicks.count()) : DateTime();
}

} // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (!IsValid(year, month, day, hour, minute, second, millisecond)) {
        throw InvalidDateTime("invalid date and time: " +
                              FormatFields(year, month, day, hour, minute, second, millisecond));
    }
    ticks_ = TicksOf(year, month, day, hour, minute, second, millisecond);
}

std::optional<DateTime> DateTime::TryMake(int year, int month, int day, int hour, int minute, int second,
                                          int millisecond) {
    if (!IsValid(year, month, day, hour, minute, second, millisecond)) {
        return std::nullopt;
    }
    return FromTicks(TicksOf(year, month, day, hour, minute, second, millisecond));
}

// Year and month are checked through DaysInMonth: it returns 0 for a bad one, and no day is both
// at least 1 and at most 0.
bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return day >= 1 && day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

// The clamp keeps ticks_ in [0, MaxTicks], which the field getters and the overflow checks in
// AddTicks rely on.
DateTime DateTime::FromTicks(std::int64_t ticks) {
    DateTime result;
    result.ticks_ = std::clamp<std::int64_t>(ticks, 0, MaxTicks);
    return result;
}

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int DateTime::Year() const { return CivilFromDays(ticks_ / TicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / TicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / TicksPerDay).day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }

engine::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<engine::DayOfWeek>((ticks_ / TicksPerDay + 1) % 7);
}

// January 1 is day 1, hence the one added to the difference.
int DateTime::DayOfYear() const {
    const std::int64_t days = ticks_ / TicksPerDay;
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

DateTime DateTime::Date() const { return FromTicks(ticks_ - ticks_ % TicksPerDay); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // ticks_ lies in [0, MaxTicks], so comparing against the room left cannot overflow.
    if (ticks > MaxTicks - ticks_) {
        return MaxValue();
    }
    if (ticks < -ticks_) {
        return MinValue();
    }
    return FromTicks(ticks_ + ticks);
}

namespace {

// For days the limit is 3,652,058 + 1 = 3,652,059, whose ticks are MaxTicks + 1: more than the
// room left from any start, so AddTicks still stops at the end of the range.
DateTime AddScaled(DateTime base, std::int64_t count, std::int64_t ticksPerUnit) {
    // Anything beyond this many units leaves the range whatever the start, and
    // cutting it here keeps count * ticksPerUnit from overflowing.
    const std::int64_t limit = DateTime::MaxTicks / ticksPerUnit + 1;
    return base.AddTicks(std::clamp(count, -limit, limit) * ticksPerUnit);
}

} // namespace

DateTime DateTime::AddMilliseconds(std::int64_t milliseconds) const {
    return AddScaled(*this, milliseconds, TicksPerMillisecond);
}
DateTime DateTime::AddSeconds(std::int64_t seconds) const { return AddScaled(*this, seconds, TicksPerSecond); }
DateTime DateTime::AddMinutes(std::int64_t minutes) const { return AddScaled(*this, minutes, TicksPerMinute); }
DateTime DateTime::AddHours(std::int64_t hours) const { return AddScaled(*this, hours, TicksPerHour); }
DateTime DateTime::AddDays(std::int64_t days) const { return AddScaled(*this, days, TicksPerDay); }

DateTime DateTime::AddMonths(int months) const {
    const CivilDate date = CivilFromDays(ticks_ / TicksPerDay);
    // Months counted from January of year 0, in 64 bits so that no int overflows. January 31, 2024
    // plus one month is 24,288 + 1 = 24,289: year 2024, remainder 1, so February, with the day cut
    // to 29.
    const std::int64_t monthIndex = static_cast<std::int64_t>(date.year) * 12 + (date.month - 1) + months;
    const std::int64_t year = monthIndex / 12;
    // Index 12 is January of year 1. This also catches negative indexes before the remainder is
    // used for a month.
    if (monthIndex < 12) {
        return MinValue();
    }
    if (year > 9999) {
        return MaxValue();
    }
    const int month = static_cast<int>(monthIndex % 12) + 1;
    const int day = std::min(date.day, DaysInMonth(static_cast<int>(year), month));
    return FromTicks(DaysFromCivil(static_cast<int>(year), month, day) * TicksPerDay + ticks_ % TicksPerDay);
}

// The whole calendar spans under 120,000 months, so cutting at 200,000 changes no result and keeps
// the value within int. February 29 plus one year becomes February 28, through AddMonths.
DateTime DateTime::AddYears(int years) const {
    return AddMonths(
        static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(years) * 12, -200'000, 200'000)));
}

std::int64_t DateTime::WholeSecondsSince(DateTime earlier) const {
    // C++ integer division already cuts toward zero.
    return (ticks_ - earlier.ticks_) / TicksPerSecond;
}

// Subtracts as integers first, so precision is lost only in converting the difference, not two
// large tick counts.
double DateTime::TotalSecondsSince(DateTime earlier) const {
    return static_cast<double>(ticks_ - earlier.ticks_) / static_cast<double>(TicksPerSecond);
}

std::string DateTime::ToString() const {
    return FormatFields(Year(), Month(), Day(), Hour(), Minute(), Second(), Millisecond());
}

std::ostream& operator<<(std::ostream& out, const DateTime& dateTime) { return out << dateTime.ToString(); }

// The lock ends with the inner block, so RealNow, which may log, runs without it.
DateTime LocalClock::Now() {
    {
        std::lock_guard lock(Fake().mutex);
        if (Fake().now) {
            return *Fake().now;
        }
    }
    return RealNow();
}

void LocalClock::SetFake(DateTime now) {
    std::lock_guard lock(Fake().mutex);
    Fake().now = now;
}

void LocalClock::Advance(double seconds) {
    // NaN would pass through the clamp below, and converting it to an integer is undefined.
    if (!std::isfinite(seconds)) {
        Log::Warning("LocalClock: ignored a step of the fake clock that is not a finite number");
        return;
    }
    // Now() takes the same mutex, which is not recursive, so it must be called before the lock
    // below.
    const DateTime start = Now();
    // Cut while still a double, since converting one beyond the 64-bit range is undefined. A step
    // of 1.5 seconds is 15,000,000 ticks.
    const double ticks = std::clamp(std::round(seconds * static_cast<double>(DateTime::TicksPerSecond)),
                                    -static_cast<double>(DateTime::MaxTicks), static_cast<double>(DateTime::MaxTicks));
    std::lock_guard lock(Fake().mutex);
    // Reads the fake time again under the lock, so a value another thread set since Now() is
    // advanced, not overwritten; start serves only when there is none.
    Fake().now = Fake().now.value_or(start).AddTicks(static_cast<std::int64_t>(ticks));
}

void LocalClock::ClearFake() {
    std::lock_guard lock(Fake().mutex);
    Fake().now.reset();
}

bool LocalClock::IsFake() {
    std::lock_guard lock(Fake().mutex);
    return Fake().now.has_value();
}

} // namespace engine
