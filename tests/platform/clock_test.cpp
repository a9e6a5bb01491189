/*
 * Holds the platform's dates and time spans to their limits: text reads back to the same second,
 * malformed text is refused, and extreme values stop at an end of the range. Both types carry a
 * signed 64-bit count of microseconds. Writing and parsing are tested as a pair, since a stored
 * date is of use only if it can be read again.
 */
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <platform/clock.hpp>

using namespace platform;

TEST(Clock, DatesRoundTripToTheSecond) {
    const DateTime cases[] = {
        DateTime::min(),
        DateTime::from_civil(2026, 12, 23, 12, 0, 0),
        DateTime::from_civil(2024, 2, 29, 23, 59, 59),
        DateTime::from_civil(9999, 12, 31, 23, 59, 59),
        DateTime::from_civil(1970, 1, 1),
    };
    for (DateTime d : cases) {
        auto back = parse_date(to_text(d));
        ASSERT_TRUE(back) << to_text(d);
        EXPECT_EQ(*back, d) << to_text(d);
    }
    EXPECT_EQ(to_text(DateTime::min()), "0001-01-01 00:00:00");
    EXPECT_EQ(to_text(DateTime::from_civil(2026, 3, 7, 5, 4, 3)), "2026-03-07 05:04:03");
}

TEST(Clock, SubSecondsAreDroppedInText) {
    // The fraction is cut, not rounded: 0.75 s past the hour still reads 10:00:00.
    DateTime d = DateTime::from_civil(2026, 1, 1, 10, 0, 0) + TimeSpan::seconds(0.75);
    EXPECT_EQ(to_text(d), "2026-01-01 10:00:00");
}

TEST(Clock, UnreadableTextsAreRejected) {
    // The whole text must match and name a real date: a month 13, a 30 February, an hour 24, a
    // year 0, a trailing blank or a one-digit month is each enough to refuse it.
    for (const char* bad : {"", "garbage", "2026-13-01 00:00:00", "2026-02-30 00:00:00",
                            "2026-01-01 24:00:00", "0000-01-01 00:00:00", "2026-01-01T00:00:00",
                            "23.12.2026 12:00:00", "2026-01-01 00:00:00 ", "2026-1-01 00:00:00"})
        EXPECT_FALSE(parse_date(bad)) << bad;
}

TEST(Clock, SpanComponentsLikeAClockFace) {
    struct Case {
        TimeSpan span;
        int hours, minutes;
    };
    // Parts are cut towards zero and keep the sign of the span, so minus 90 minutes gives -1 and
    // -30, not -2 and 30.
    const Case cases[] = {
        {TimeSpan::hours(5) + TimeSpan::minutes(7), 5, 7},
        {TimeSpan::hours(25), 1, 0}, // whole days are not shown
        {TimeSpan::minutes(-3), 0, -3},
        {TimeSpan::seconds(59), 0, 0},
        {TimeSpan::hours(-1) - TimeSpan::minutes(30), -1, -30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.hours_part(), c.hours);
        EXPECT_EQ(c.span.minutes_part(), c.minutes);
    }
}

TEST(Clock, DayArithmeticAndComparison) {
    DateTime a = DateTime::from_civil(2026, 12, 31, 12, 0, 0);
    EXPECT_EQ(a + TimeSpan::days(1), DateTime::from_civil(2027, 1, 1, 12, 0, 0));
    EXPECT_EQ(a - TimeSpan::days(2), DateTime::from_civil(2026, 12, 29, 12, 0, 0));
    EXPECT_LE(a - TimeSpan::days(1), a - TimeSpan::days(1));
    EXPECT_LT(DateTime::min(), a - TimeSpan::days(2));
}

// A clock run past the year 9999 once wrote a date that did not read back,
// so the daily bonus came on every start. What the clock writes stays in the
// years 1 to 9999.
TEST(Clock, WritesOnlyDatesThatReadBack) {
    const DateTime last = DateTime::from_civil(9999, 12, 31, 23, 59, 59);
    struct Case {
        DateTime at;
        const char* text;
    };
    const Case cases[] = {
        {last, "9999-12-31 23:59:59"},
        {DateTime::max(), "9999-12-31 23:59:59"},
        {last + TimeSpan::days(400), "9999-12-31 23:59:59"},
        {DateTime{INT64_MAX}, "9999-12-31 23:59:59"},
        {DateTime::min() - TimeSpan::seconds(1), "0001-01-01 00:00:00"},
        {DateTime{INT64_MIN}, "0001-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_text(c.at), c.text) << c.at.us;
        EXPECT_TRUE(parse_date(to_text(c.at))) << c.at.us;
    }
    EXPECT_FALSE(parse_date("10000-01-01 00:00:00"));
    // The maximum is the last microsecond of the last second, so the two differ by 999,999 and
    // still share one text.
    EXPECT_EQ(DateTime::max() - last, TimeSpan{999'999});
}

TEST(Clock, FakeClockStaysWithinTheYearsItCanWrite) {
    FakeClock clock(DateTime::from_civil(9999, 12, 31, 23, 59, 0));
    // These 7200 steps make two minutes from a start one minute before the end, so about half of
    // them push against the limit.
    for (int i = 0; i < 120 * 60; ++i)
        clock.advance(TimeSpan::seconds(1.0 / 60));
    EXPECT_EQ(clock.now(), DateTime::max());
    // The clock already stands at its maximum, so a plain addition would overflow the 64-bit
    // count; the limit has to hold without relying on that sum.
    clock.advance(TimeSpan{INT64_MAX});
    EXPECT_EQ(clock.now(), DateTime::max());
    clock.advance(TimeSpan{INT64_MIN});
    EXPECT_EQ(clock.now(), DateTime::min());
    clock.set(DateTime{-5});
    EXPECT_EQ(clock.now(), DateTime::min());
}

TEST(Clock, SpansFromSecondsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(TimeSpan::seconds(1.5).us, 1'500'000);
    // Neither NaN nor a number beyond the 64-bit range has a defined conversion to an integer in
    // C++, so both must be caught first. The huge values are compared with half the range, which
    // leaves the exact stopping point open.
    EXPECT_EQ(TimeSpan::seconds(std::nan("")).us, 0);
    EXPECT_GT(TimeSpan::seconds(1e300).us, INT64_MAX / 2);
    EXPECT_LT(TimeSpan::seconds(-1e300).us, INT64_MIN / 2);
}
