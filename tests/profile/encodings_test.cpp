/*
 * Pins the text and number forms that the profile code uses for modes, levels, purchases and
 * dates. Expected values are mostly literals, so a change of format fails here. Malformed, short
 * or out-of-range input has to give a fixed fallback, such as an empty code, not bought or the
 * minimum date, and not an error.
 */
#include <gtest/gtest.h>
#include <profile/encodings.hpp>

using namespace profile;

TEST(Encodings, ModeAndVariantCodes) {
    EXPECT_EQ(mode_code(0, false), "00");
    EXPECT_EQ(mode_code(2, true), "21");
    EXPECT_EQ(mode_code(3, false), "30");
    // Modes run from 0 to 3; outside that range the code is empty, whatever the variant.
    EXPECT_EQ(mode_code(4, false), "");
    EXPECT_EQ(mode_code(-1, true), "");
    EXPECT_EQ(record_key("21"), "SCORE21");
}

TEST(Encodings, LevelThresholds) {
    EXPECT_EQ(level_threshold(1), 50);
    EXPECT_EQ(level_threshold(2), 200);
    // Thresholds follow 50 * n * n up to level 80, then rise by a flat 8000: level 81 is 328000,
    // where the square would give 328050.
    EXPECT_EQ(level_threshold(79), 50 * 79 * 79);
    EXPECT_EQ(level_threshold(80), 320000);
    EXPECT_EQ(level_threshold(81), 328000);
    EXPECT_EQ(level_threshold(82), 336000);
    EXPECT_EQ(level_span(1), 50);
    // A span is the gap to the threshold before it: 1250 - 800 = 450.
    EXPECT_EQ(level_span(5), 450);
    EXPECT_EQ(level_span(79), 7850);
    EXPECT_EQ(level_span(80), 7950);
    EXPECT_EQ(level_span(81), 8000);
}

TEST(Encodings, OwnershipFlagsNeverReadOutOfBounds) {
    struct Case {
        const char* stored;
        std::size_t pos;
        bool bought;
    };
    // Only a '1' at the position counts as bought; a position past the end is not bought.
    const Case cases[] = {
        {"0000", 0, false}, {"0100", 1, true}, {"0101", 3, true}, {"", 0, false},
        {"1", 3, false},    {"x1", 0, false},  {"11", 1, true},   {"0000", 99, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flag_set(c.stored, c.pos), c.bought) << c.stored << "@" << c.pos;
}

TEST(Encodings, SettingAFlagWritesTheWholeText) {
    struct Case {
        const char* stored;
        std::size_t pos, length;
        const char* written;
    };
    const Case cases[] = {
        {"0000", 1, 4, "0100"},
        {"0101", 0, 4, "1101"},
        {"", 2, 4, "0010"},   // too short: the rest is not bought
        {"1x", 3, 4, "1001"}, // unknown characters read as not bought
        {"00000000000", 0, 11, "10000000000"},
        {"10000000000", 10, 11, "10000000001"},
        {"111111111111111", 0, 11, "11111111111"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(with_flag(c.stored, c.pos, c.length), c.written) << c.stored;
}

TEST(Encodings, PaletteFields) {
    std::vector<std::string> fields{".", "_", ".", "."};
    EXPECT_TRUE(palette_field_bought(fields, 1));
    EXPECT_FALSE(palette_field_bought(fields, 0));
    EXPECT_FALSE(palette_field_bought({"_"}, 3)); // fewer fields than palettes
    EXPECT_EQ(join_palette_fields(fields), ".|_|.|.");
    // Missing fields are padded with "." up to four.
    EXPECT_EQ(join_palette_fields({"_"}), "_|.|.|.");
}

TEST(Encodings, UnreadableDatesAreTheMinimumDate) {
    platform::MemoryStore s;
    EXPECT_EQ(read_date(s, LastBonus), platform::DateTime::min());
    s.set_string(LastBonus, "23/12/2026 12:00");
    EXPECT_EQ(read_date(s, LastBonus), platform::DateTime::min());
    // Replaces the text under the same key with an integer.
    s.set_int(LastBonus, 5); // wrong kind
    EXPECT_EQ(read_date(s, LastBonus), platform::DateTime::min());
    s.set_string(LastBonus, "2026-12-23 12:00:00");
    EXPECT_EQ(read_date(s, LastBonus), platform::DateTime::from_civil(2026, 12, 23, 12));
    EXPECT_EQ(min_date_text(), "0001-01-01 00:00:00");
}
