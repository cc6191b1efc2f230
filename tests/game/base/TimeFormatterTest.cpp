// TimeFormatter: the three formats over the boundaries between units, with the table's unit words.
#include <gtest/gtest.h>

#include "../device/DeviceTestModules.h"
#include "engine/testing/HeadlessApp.h"
#include "game/base/TimeFormatter.h"

namespace {
// Fixed unit words let the format cases run without an app or a string table, so they cannot fail
// because of a translation.
const TimeUnits kUnits{"d", "h", "m", "s"};
} // namespace

TEST(TimeFormatter, ThreeFormatsAcrossTheUnitBoundaries) {
    struct Case {
        std::int64_t seconds;
        const char* formatted;
        const char* longFormatted;
        const char* shortFormatted;
    };
    const Case cases[] = {
        {0, "00m 00s", "00h 00m 00s", "0s"},          {59, "00m 59s", "00h 00m 59s", "59s"},
        {60, "01m 00s", "00h 01m 00s", "1m"},         {125, "02m 05s", "00h 02m 05s", "2m"},
        {3599, "59m 59s", "00h 59m 59s", "59m"},      {3600, "01h 00m", "01h 00m 00s", "1h"},
        {3725, "01h 02m", "01h 02m 05s", "1h"},       {10800, "03h 00m", "03h 00m 00s", "3h"},
        {86399, "23h 59m", "23h 59m 59s", "23h"},     {86400, "01d 00h", "00h 00m 00s", "1d"},
        {90000, "01d 01h", "01h 00m 00s", "1d"}, // 25 hours: the long form drops the day
        {90061, "01d 01h", "01h 01m 01s", "1d"},      {867600, "10d 01h", "01h 00m 00s", "10d"},
        {882000, "10d 05h", "05h 00m 00s", "10d"},    // 10 days 5 hours
        {8640000, "100d 00h", "00h 00m 00s", "100d"}, // more digits print as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const TimeSpan span = TimeSpan::FromSeconds(c.seconds);
        // Shows the two largest units from days down, but never less than minutes and seconds: 59
        // gives "00m 59s", 3725 gives "01h 02m" and drops its 5 seconds.
        EXPECT_EQ(TimeFormatter::GetFormattedTime(span, kUnits), c.formatted);
        // Always hours, minutes and seconds, with the hours taken within the day: 90061 is 1 day,
        // 1 hour, 1 minute and 1 second and gives "01h 01m 01s".
        EXPECT_EQ(TimeFormatter::GetLongFormatedTime(span, kUnits), c.longFormatted);
        // Only the largest unit that is not zero, unpadded and cut rather than rounded: 3599 is
        // one second short of an hour and still gives "59m".
        EXPECT_EQ(TimeFormatter::GetShortFormattedTime(span, kUnits), c.shortFormatted);
    }
}

TEST(TimeFormatter, SecondsAndSpanFormsAgreeAndUseTheTablesUnits) {
    // The calls without units take their words from the string table, so an app has to exist
    // before the first of them.
    engine::testing::HeadlessApp app;
    EXPECT_EQ(TimeFormatter::GetFormattedTime(125), "02m 05s");
    EXPECT_EQ(TimeFormatter::GetFormattedTime(TimeSpan(0, 2, 5)), "02m 05s");
    EXPECT_EQ(TimeFormatter::GetLongFormatedTime(3725), "01h 02m 05s");
    EXPECT_EQ(TimeFormatter::GetLongFormatedTime(TimeSpan(1, 2, 5)), "01h 02m 05s");
    EXPECT_EQ(TimeFormatter::GetShortFormattedTime(10800), "3h");
    // With four arguments the first is days, with three it is hours, so TimeSpan(1, 0, 0, 0) is a
    // day.
    EXPECT_EQ(TimeFormatter::GetShortFormattedTime(TimeSpan(1, 0, 0, 0)), "1d");
    EXPECT_EQ(app.Logs().Count(engine::LogLevel::Error), 0) << "every unit word is in the table";
}

TEST(TimeFormatter, UnitWordsFollowTheLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU", "01ч 02м"},   {"ja_JP", "01時間 02分"}, {"de_DE", "01h 02min"},
        {"fr_FR", "01h 02min"}, {"es_ES", "01h 02min"},
    };
    for (const auto& [locale, text] : cases) {
        SCOPED_TRACE(locale);
        // The locale is in place before the app is built, and since locals are destroyed in
        // reverse order it stays until the app is gone.
        ScopedCommonImpl device(DeviceWithLocale(locale));
        engine::testing::HeadlessApp app;
        EXPECT_EQ(TimeFormatter::GetFormattedTime(3725), text);
    }
}

TEST(TimeFormatter, SpanBetweenTwoTimesCutsTowardZero) {
    const engine::DateTime start(2026, 6, 15, 12, 0, 0);
    // The result is the first time minus the second: 125,999 ms come to 125 whole seconds.
    EXPECT_EQ(TimeSpan::Between(start.AddMilliseconds(125'999), start).TotalSeconds(), 125);
    // -1,500 ms give -1; rounding down would give -2.
    EXPECT_EQ(TimeSpan::Between(start, start.AddMilliseconds(1'500)).TotalSeconds(), -1);
    const TimeSpan negative = TimeSpan::FromSeconds(-90);
    // Both parts carry the sign, as -90 splits into -1 minute and -30 seconds, and each number is
    // still padded to two digits.
    EXPECT_EQ(TimeFormatter::GetFormattedTime(negative, kUnits), "-01m -30s");
}
