// The date's mode and seed, and the shared line's parts.
#include <content/daily.hpp>
#include <gtest/gtest.h>
#include <platform/store.hpp>
#include <profile/keys.hpp>

namespace daily = content::daily;

// The mode is the day number modulo 4, rounded down so that days before 2000 stay in the cycle:
// 8825 leaves 1, and -1 gives 3, not a negative mode. 2000-03-01 is day 31 + 29 = 60, while 2100
// has no leap day: 36525 + 31 + 28 = 36584.
TEST(ContentDaily, ModeCyclesByDayNumberSince2000) {
    struct Case {
        const char* date;
        long long day;
        int mode;
    };
    // Day numbers as a calendar counts them, leap days and the century included.
    const Case cases[] = {
        {"2000-01-01", 0, profile::ColorMode},
        {"2000-01-02", 1, profile::FontOrColorMode},
        {"2000-01-03", 2, profile::MathMode},
        {"2000-01-04", 3, profile::ColorRememberMode},
        {"1999-12-31", -1, profile::ColorRememberMode},
        {"2000-03-01", 60, profile::ColorMode},
        {"2024-02-29", 8825, profile::FontOrColorMode},
        {"2026-12-26", 9856, profile::ColorMode},
        {"2026-12-28", 9858, profile::MathMode},
        {"2100-03-01", 36584, profile::ColorMode},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daily::day_number(c.date), c.day) << c.date;
        EXPECT_EQ(daily::mode_of(c.date), c.mode) << c.date;
    }
}

TEST(ContentDaily, OnlyRealDatesInTheirOneFormAreDates) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The false cases cover a leap day in a common year, a month past 12, a missing leading zero,
    // a trailing space and the wrong field order.
    const Case cases[] = {{"2026-12-26", true},  {"2024-02-29", true},  {"2026-02-29", false},
                          {"2026-13-01", false}, {"2026-1-01", false},  {"2026-12-26 ", false},
                          {"", false},           {"26-12-2026", false}, {"0001-01-01", true}};
    for (const Case& c : cases)
        EXPECT_EQ(daily::valid_date(c.text), c.valid) << '"' << c.text << '"';
}

TEST(ContentDaily, SeedIsTheDocumentedHashOfTheGameAndTheDate) {
    // FNV-1a 64 of "Edgewise 2026-12-26", worked out apart from this code.
    EXPECT_EQ(daily::seed_of("2026-12-26"), 15905168624109717141ULL);
    EXPECT_NE(daily::seed_of("2026-12-26"), daily::seed_of("2026-12-27"));
    // The last second of a day still belongs to that day.
    EXPECT_EQ(daily::date_of(platform::DateTime::from_civil(2026, 12, 26, 23, 59, 59)),
              "2026-12-26");
}

TEST(ContentDaily, SharedLineAndCode) {
    // FNV-1a 64 of "" is cbf29ce484222325: its first six hex digits.
    EXPECT_EQ(daily::short_code(""), "CBF29C");
    // The reaction time goes in as milliseconds: 480 becomes 0.48 s.
    EXPECT_EQ(
        daily::share_line("2026-12-26", profile::MathMode, 37, 480, "A1B2C3"),
        "Edgewise daily 2026-12-26 \u00B7 Math \u00B7 37 points \u00B7 0.48 s \u00B7 #A1B2C3");
    // One point takes the singular, a missing reaction time shows as a dash, and an empty code
    // drops the whole "#" part with its separator.
    EXPECT_EQ(daily::share_line("2026-12-27", profile::FontOrColorMode, 1, std::nullopt, ""),
              "Edgewise daily 2026-12-27 \u00B7 Font or Color \u00B7 1 point \u00B7 - s");
    // 1005 ms is not rounded up to 1.01.
    EXPECT_EQ(daily::reaction_text(1005), "1.00 s");
}

TEST(ContentDaily, RequestIsAValidDateAndClearingWritesOnlyWhatIsThere) {
    platform::MemoryStore store;
    // Clearing an empty store must not create the key.
    daily::clear_request(store);
    EXPECT_FALSE(store.has(daily::request_key)) << "no key for a player who never played one";
    daily::request(store, "2026-12-26");
    EXPECT_EQ(daily::requested(store), "2026-12-26");
    daily::clear_request(store);
    EXPECT_FALSE(daily::requested(store));
    // A stored text that is no valid date reads as no request, so callers get either a real date
    // or nothing.
    store.set_string(daily::request_key, "tomorrow");
    EXPECT_FALSE(daily::requested(store));
}
