// DateTime calendar arithmetic and ticks, and the settable local clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <vector>

#include "engine/platform/LocalClock.h"

using engine::DateTime;
using engine::DayOfWeek;
using engine::LocalClock;

namespace {

// Checks DateTime against known tick counts, invalid fields, arithmetic at calendar edges and
// differences in seconds, then LocalClock in its real and faked states. The tables describe dates
// as Fields, which Make hands to the DateTime constructor, or hold finished DateTime values to
// compare. DateTime is tested as a plain value, while the fake time in LocalClock is shared by the
// whole process, so the clock test clears it before it starts and again when it ends.
struct Fields {
    // The time of day defaults to zero, so a row with three numbers means midnight.
    int year, month, day, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Does no checking of its own: bad fields reach the constructor, whose InvalidDateTime the test of
// invalid fields expects.
DateTime Make(const Fields& f) { return DateTime(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond); }

} // namespace

TEST(DateTime, TicksOfKnownDatesAndBack) {
    struct Case {
        Fields fields;
        std::int64_t ticks;
        DayOfWeek weekday;
    };
    // Ticks count from 0001-01-01, a Monday, at 10,000,000 a second. For 1970 that is 719,162 days
    // of 864,000,000,000 ticks; 719,162 leaves 3 when divided by 7, and three days after Monday is
    // Thursday. The rows around 1900 and 2000 tell the century rule from the 400-year rule.
    const std::vector<Case> cases = {
        {{1, 1, 1}, 0, DayOfWeek::Monday},
        {{1970, 1, 1}, 621'355'968'000'000'000, DayOfWeek::Thursday},
        {{2000, 1, 1}, 630'822'816'000'000'000, DayOfWeek::Saturday},
        {{2000, 2, 29}, 630'873'792'000'000'000, DayOfWeek::Tuesday},
        {{1900, 3, 1}, 599'317'056'000'000'000, DayOfWeek::Thursday},
        {{1600, 12, 31}, 504'910'368'000'000'000, DayOfWeek::Sunday},
        {{2024, 2, 29, 23, 59, 59, 999}, 638'448'479'999'990'000, DayOfWeek::Thursday},
        {{2026, 12, 23, 12, 34, 56, 789}, 639'336'260'967'890'000, DayOfWeek::Wednesday},
        {{9999, 12, 31, 23, 59, 59, 999}, 3'155'378'975'999'990'000, DayOfWeek::Friday},
    };
    for (const auto& c : cases) {
        const DateTime made = Make(c.fields);
        SCOPED_TRACE(made.ToString());
        EXPECT_EQ(made.Ticks(), c.ticks);
        EXPECT_EQ(made.DayOfWeek(), c.weekday);
        // Starts from the table's ticks rather than from made, so the way back is checked on its
        // own.
        const DateTime back = DateTime::FromTicks(c.ticks);
        EXPECT_EQ(back, made);
        EXPECT_EQ(back.Year(), c.fields.year);
        EXPECT_EQ(back.Month(), c.fields.month);
        EXPECT_EQ(back.Day(), c.fields.day);
        EXPECT_EQ(back.Hour(), c.fields.hour);
        EXPECT_EQ(back.Minute(), c.fields.minute);
        EXPECT_EQ(back.Second(), c.fields.second);
        EXPECT_EQ(back.Millisecond(), c.fields.millisecond);
    }
    EXPECT_EQ(DateTime(), DateTime(1, 1, 1));
    // The last tick of the range, 9,999 ticks after the last whole millisecond in the table above.
    EXPECT_EQ(DateTime::MaxValue().Ticks(), 3'155'378'975'999'999'999);
    EXPECT_EQ(DateTime(2026, 12, 23, 12, 34, 56, 789).ToString(), "2026-12-23 12:34:56.789");
}

TEST(DateTime, TicksOutsideTheRangeAreClamped) {
    EXPECT_EQ(DateTime::FromTicks(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::FromTicks(std::numeric_limits<std::int64_t>::min()), DateTime::MinValue());
    EXPECT_EQ(DateTime::FromTicks(std::numeric_limits<std::int64_t>::max()), DateTime::MaxValue());
}

TEST(DateTime, InvalidFieldsAreReportedNotUsed) {
    // Negating this value or subtracting 1 from it overflows, so the range check has to come
    // before any arithmetic on the field.
    const int intMin = std::numeric_limits<int>::min();
    // A row has one field out of range, so a missing check cannot hide behind another one.
    const std::vector<Fields> invalid = {
        {2023, 2, 29},
        {1900, 2, 29},
        {2024, 2, 30},
        {2024, 4, 31},
        {2024, 1, 32},
        {2024, 1, 0},
        {2024, 0, 1},
        {2024, 13, 1},
        {0, 1, 1},
        {10000, 1, 1},
        {-2024, 1, 1},
        {intMin, 1, 1},
        {2024, intMin, 1},
        {2024, 1, 1, 24},
        {2024, 1, 1, -1},
        {2024, 1, 1, 0, 60},
        {2024, 1, 1, 0, 0, 60},
        {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, 0, 0, 0, -1},
    };
    for (const auto& f : invalid) {
        SCOPED_TRACE(testing::Message() << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute
                                        << ":" << f.second << "." << f.millisecond);
        // The three ways to validate must agree: IsValid says no, TryMake returns nothing and the
        // constructor throws.
        EXPECT_FALSE(DateTime::IsValid(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond));
        EXPECT_FALSE(DateTime::TryMake(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond));
        EXPECT_THROW(Make(f), engine::InvalidDateTime);
    }
    // Valid neighbours of the rows above, so that a check which refuses too much fails as well.
    for (const Fields& f : {Fields{2024, 2, 29}, Fields{2000, 2, 29}, Fields{2023, 12, 31, 23, 59, 59, 999}}) {
        EXPECT_TRUE(DateTime::TryMake(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond));
    }
}

TEST(DateTime, ArithmeticAcrossMonthEndsAndLeapYears) {
    struct Case {
        const char* what;
        DateTime result;
        DateTime expected;
    };
    // Has a time of day, to show that AddMonths keeps 08:30 while it cuts the day from 31 to 29.
    const DateTime jan31Leap(2024, 1, 31, 8, 30);
    // AddMonths moves the month first and then cuts the day to fit, so Jan 31 plus one month is
    // the last day of February. Results outside the range stop at MinValue or MaxValue instead of
    // throwing: 100 months before June of year 5 would fall before year 1. The largest 64-bit
    // count of seconds must be caught before it is multiplied into ticks, as the product does not
    // fit.
    const std::vector<Case> cases = {
        {"leap day follows Feb 28", DateTime(2024, 2, 28).AddDays(1), DateTime(2024, 2, 29)},
        {"no leap day in 2023", DateTime(2023, 2, 28).AddDays(1), DateTime(2023, 3, 1)},
        {"no leap day in 1900", DateTime(1900, 2, 28).AddDays(1), DateTime(1900, 3, 1)},
        {"leap day in 2000", DateTime(2000, 2, 28).AddDays(1), DateTime(2000, 2, 29)},
        {"a leap year has 366 days", DateTime(2024, 1, 1).AddDays(366), DateTime(2025, 1, 1)},
        {"second into the new year", DateTime(2026, 12, 31, 23, 59, 59).AddSeconds(1), DateTime(2027, 1, 1)},
        {"second back into a leap day", DateTime(2024, 3, 1).AddSeconds(-1), DateTime(2024, 2, 29, 23, 59, 59)},
        {"milliseconds carry", DateTime(2024, 4, 30, 23, 59, 59, 999).AddMilliseconds(1), DateTime(2024, 5, 1)},
        {"minutes and hours", DateTime(2024, 5, 1).AddMinutes(-1).AddHours(2), DateTime(2024, 5, 1, 1, 59)},
        {"month end is cut to a leap Feb", jan31Leap.AddMonths(1), DateTime(2024, 2, 29, 8, 30)},
        {"month end is cut to Feb", DateTime(2023, 1, 31).AddMonths(1), DateTime(2023, 2, 28)},
        {"month back from Mar 31", DateTime(2024, 3, 31).AddMonths(-1), DateTime(2024, 2, 29)},
        {"month over the year end", DateTime(2026, 12, 15).AddMonths(1), DateTime(2027, 1, 15)},
        {"months back over the year end", DateTime(2027, 1, 15).AddMonths(-13), DateTime(2025, 12, 15)},
        {"leap day plus a year", DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28)},
        {"leap day plus four years", DateTime(2024, 2, 29).AddYears(4), DateTime(2028, 2, 29)},
        {"date drops the time", DateTime(2024, 2, 29, 23, 59, 59, 999).Date(), DateTime(2024, 2, 29)},
        {"past the end stops at the end", DateTime::MaxValue().AddSeconds(1), DateTime::MaxValue()},
        {"before the start stops at the start", DateTime::MinValue().AddDays(-1), DateTime::MinValue()},
        {"huge seconds do not overflow", DateTime(2024, 1, 1).AddSeconds(std::numeric_limits<std::int64_t>::max()),
         DateTime::MaxValue()},
        {"huge negative ticks", DateTime(2024, 1, 1).AddTicks(std::numeric_limits<std::int64_t>::min()),
         DateTime::MinValue()},
        {"months before year 1", DateTime(5, 6, 7).AddMonths(-100), DateTime::MinValue()},
        {"years after 9999", DateTime(9000, 1, 1).AddYears(std::numeric_limits<int>::max()), DateTime::MaxValue()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(DateTime(2023, 12, 31).DayOfYear(), 365);
    // Counts from 1: 31 days of January, 29 of February and 1 of March make 61.
    EXPECT_EQ(DateTime(2024, 3, 1).DayOfYear(), 61);
}

TEST(DateTime, DifferenceInWholeSecondsIsCutTowardZero) {
    // Half a second before midnight, so that adding 999 ms changes the second, the day and the
    // date, yet less than one whole second has passed.
    const DateTime start(2024, 2, 28, 23, 59, 59, 500);
    struct Case {
        DateTime later;
        std::int64_t seconds;
    };
    // Cut toward zero, -10,999 ms gives -10; rounding down would give -11. The two-day row runs
    // across the leap day.
    const std::vector<Case> cases = {
        {start, 0},
        {start.AddMilliseconds(999), 0},
        {start.AddMilliseconds(10'999), 10},
        {start.AddMilliseconds(-999), 0},
        {start.AddMilliseconds(-10'999), -10},
        {start.AddDays(2), 2 * 86'400},
        {DateTime::MaxValue(), (DateTime::MaxTicks - start.Ticks()) / DateTime::TicksPerSecond},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.later.WholeSecondsSince(start), c.seconds) << c.later;
    }
    // Unlike WholeSecondsSince, this keeps the fraction.
    EXPECT_DOUBLE_EQ(start.AddMilliseconds(1500).TotalSecondsSince(start), 1.5);
    EXPECT_LT(start, start.AddTicks(1));
    EXPECT_GT(start, DateTime());
}

TEST(LocalClock, FollowsTheSystemUntilFakedAndThenStandsStill) {
    // A fake time left behind by another test in this process would spoil the comparison with the
    // system clock.
    LocalClock::ClearFake();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    // std::tm counts years from 1900 and months from 0. It may also report second 60 for a leap
    // second, which DateTime refuses, hence the cut to 59.
    const DateTime expected(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                            std::min(local.tm_sec, 59));
    // The clock is read a little after std::time, and the expected value has no fraction, so a
    // small gap is allowed.
    EXPECT_LE(std::abs(LocalClock::Now().WholeSecondsSince(expected)), 2);

    const DateTime fake(2026, 12, 31, 23, 59, 30);
    LocalClock::SetFake(fake);
    EXPECT_TRUE(LocalClock::IsFake());
    EXPECT_EQ(LocalClock::Now(), fake);
    // Read a second time to show that a fake clock does not run on.
    EXPECT_EQ(LocalClock::Now(), fake);
    // From 23:59:30, 30.25 seconds lead into the next year and leave 250 ms, so fractions must
    // survive.
    LocalClock::Advance(30.25);
    EXPECT_EQ(LocalClock::Now(), DateTime(2027, 1, 1, 0, 0, 0, 250));
    // Negative steps are allowed: this goes back exactly one day.
    LocalClock::Advance(-86'400);
    EXPECT_EQ(LocalClock::Now(), DateTime(2026, 12, 31, 0, 0, 0, 250));
    LocalClock::ClearFake();
    EXPECT_FALSE(LocalClock::IsFake());

    // Advancing a real clock freezes it first.
    const DateTime before = LocalClock::Now();
    LocalClock::Advance(3600);
    EXPECT_TRUE(LocalClock::IsFake());
    EXPECT_GE(LocalClock::Now().WholeSecondsSince(before), 3600);
    // The clock may have moved on between reading before and the freeze, so up to two extra
    // seconds pass.
    EXPECT_LE(LocalClock::Now().WholeSecondsSince(before), 3602);
    // Gives tests that run later in this process the real time again.
    LocalClock::ClearFake();
}
