/*
 * Pins down how values become text and text becomes values again, plus the tolerance in comparing
 * vectors and colours. Several tests run a table of inputs through one function and print the
 * input with a failure, so a broken row can be found. The float writer is tested from two sides,
 * against hand-picked texts and against std::to_chars. No test leaves state behind for another, so
 * they can run in any order.
 */
#include <bit>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <platform/math.hpp>
#include <platform/text.hpp>
#include <random>

using namespace platform;

TEST(Equality, VectorsAndColoursAllowOnlyATinyDifference) {
    // The tolerance lies between these two rows: a gap of 0.000001 still counts as equal, 0.001
    // does not. It absorbs rounding such as that of 1.4f * 0.1f.
    EXPECT_EQ(Vec3(0, 0, 0), Vec3(0, 0, 0.000001f));
    EXPECT_NE(Vec3(0, 0, 0), Vec3(0, 0, 0.001f));
    EXPECT_EQ(Vec3(1.4f * 0.1f, 0, 0), Vec3(0.14f, 0, 0));
    // Bytes map to 0..1 by dividing by 255, so 51 becomes 0.2.
    EXPECT_EQ(Color(Color32{255, 0, 51, 255}), Color(1, 0, 0.2f, 1));
    EXPECT_NE(Color(Color32{217, 0, 0, 255}), Color(Color32{214, 70, 39, 255}));
    // Alpha counts: an invisible red is not red.
    EXPECT_NE(Color(1, 0, 0, 1), Color(1, 0, 0, 0));
}

TEST(Text, FloatsInTheShortForm) {
    struct Case {
        float v;
        const char* text;
    };
    // Negative zero loses its sign, large values are written out without an exponent, and
    // 1.2900016 keeps all the digits needed to read the same float back.
    const Case cases[] = {
        {0, "0"},
        {-0.0f, "0"},
        {1, "1"},
        {50, "50"},
        {-3, "-3"},
        {2.99f, "2.99"},
        {1.2900016f, "1.2900016"},
        {320000, "320000"},
        {336000, "336000"},
        {0.5f, "0.5"},
        {1e9f, "1000000000"},
        {-7950.5f, "-7950.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_text(c.v), c.text) << c.v;
}

TEST(Text, ParseInt) {
    EXPECT_EQ(parse_int("37"), 37);
    EXPECT_EQ(parse_int("-5"), -5);
    EXPECT_EQ(parse_int("+5"), 5);
    EXPECT_EQ(parse_int(" 12 "), 12);
    // The largest int still parses; one more is in the bad list below and must throw, not wrap
    // around.
    EXPECT_EQ(parse_int("2147483647"), 2147483647);
    for (const char* bad : {"", " ", "1.5", "12a", "a12", "2147483648", "--1", "1 2"})
        EXPECT_THROW(parse_int(bad), FormatError) << bad;
}

TEST(Text, ParseBoolAcceptsOnlyTheTwoWordsInAnyCase) {
    EXPECT_TRUE(parse_bool("true"));
    EXPECT_TRUE(parse_bool("TRUE"));
    EXPECT_TRUE(parse_bool("True"));
    EXPECT_FALSE(parse_bool("false"));
    EXPECT_FALSE(parse_bool("fAlSe"));
    // Nothing is trimmed here, unlike parse_int: the blank after "false " is enough to throw.
    for (const char* bad : {"", "yes", "1", "0", "truee", "t", "false "})
        EXPECT_THROW(parse_bool(bad), FormatError) << bad;
}

TEST(Text, SplitKeepsEmptyFields) {
    // There is one field more than there are separators, so "||" gives three empty fields and an
    // empty text gives one.
    EXPECT_EQ(split(".|_|.|.", '|'), (std::vector<std::string>{".", "_", ".", "."}));
    EXPECT_EQ(split("abc", '|'), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(split("", '|'), (std::vector<std::string>{""}));
    EXPECT_EQ(split("||", '|'), (std::vector<std::string>{"", "", ""}));
}

// The settings file's lines, read as the window's place reader always read them.
TEST(Text, LinesAsGetlineReadsThem) {
    using L = std::vector<std::string_view>;
    // A newline ends a line and does not separate two, so "a\n" is one line and an empty text has
    // none, where split would return one field. A carriage return stays part of its line.
    EXPECT_EQ(lines(""), L{});
    EXPECT_EQ(lines("\n"), L{""});
    EXPECT_EQ(lines("a"), L{"a"});
    EXPECT_EQ(lines("a\n"), L{"a"});
    EXPECT_EQ(lines("a\n\nb"), (L{"a", "", "b"}));
    EXPECT_EQ(lines("a\r\nb\n\n"), (L{"a\r", "b", ""}));
}

TEST(Text, FormatWithNumberedPlaceholders) {
    EXPECT_EQ(format("Hundreds: {0}*150XP", 1), "Hundreds: 1*150XP");
    // Floats go in by the short form, so 300.0f appears as 300.
    EXPECT_EQ(format(" ({0}/{1})", 300.0f, 450.0f), " (300/450)");
    EXPECT_EQ(format("{0}|{1}|{2}|{3}", ".", "_", ".", "."), ".|_|.|.");
    EXPECT_EQ(format("Total: {0}XP", 454.0f), "Total: 454XP");
    // The number picks the argument; the place in the text does not matter.
    EXPECT_EQ(format("{1}{0}", "a", "b"), "ba");
}

namespace {
std::string standard_fixed(float v) {
    // Fixed notation gets long at both ends: the largest float has 39 digits before the point, the
    // smallest has 45 places after it. to_chars writes no terminating NUL, so the string is built
    // from the end pointer.
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}
} // namespace

// The short form does not rely on float to_chars (the browser's library has
// none); it must still write exactly what to_chars writes here.
TEST(Text, ShortFormMatchesTheStandardLibraryOnEveryKindOfFloat) {
    // Includes the edges of the format: the largest float, the smallest normal one, the smallest
    // subnormal one, and 8388607.5, the largest that still has a fraction.
    const float cases[] = {0.1f,           3.14159f,    1e-7f,   -0.000123f, 123456.7f,
                           8388607.5f,     16777216.0f, 1e20f,   0.3f,       3.4028235e38f,
                           1.1754944e-38f, 1.4e-45f,    2.8125f, 7.000001f,  0.02f};
    for (float v : cases)
        EXPECT_EQ(to_text(v), standard_fixed(v)) << std::bit_cast<std::uint32_t>(v);
    // The fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937 gen(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        float v = std::bit_cast<float>(bits(gen));
        // Random bits also produce NaN and infinity. Zero is left out because to_chars writes "-0"
        // for negative zero, where the short form writes "0".
        if (!std::isfinite(v) || v == 0) continue;
        ASSERT_EQ(to_text(v), standard_fixed(v)) << std::bit_cast<std::uint32_t>(v);
    }
}

TEST(Text, ParseFloatTakesDecimalNumbersOnly) {
    struct Case {
        const char* text;
        float value;
    };
    const Case good[] = {
        {"0.35", 0.35f}, {"1", 1},  {"-2.5", -2.5f}, {"1e3", 1000},  {".5", 0.5f},
        {"5.", 5},       {"-0", 0}, {"1E-2", 0.01f}, {"2.5e+1", 25}, {"0.0000001", 1e-7f}};
    for (const auto& c : good)
        EXPECT_EQ(parse_float(c.text), c.value) << c.text;
    // A plus is accepted in the exponent but not in front, and a number too large for a float
    // throws instead of becoming infinity.
    for (const char* bad : {"", " 1", "1 ", "+1", "abc", "0x1p3", "inf", "-nan", "1e999", "2.5s",
                            ".", "-", "1e", "1e+", "--1"})
        EXPECT_THROW(parse_float(bad), FormatError) << bad;
}

// A stored text that is not UTF-8 made the dump invalid JSON; every byte
// outside a well-formed sequence becomes U+FFFD, everything else stays.
TEST(Text, ValidUtf8ReplacesEachBadByte) {
    const std::string fffd = "\xef\xbf\xbd";
    struct Case {
        std::string in, out;
    };
    // The literal "a\xff" ends before the b because a hex escape swallows every hex digit that
    // follows. The NUL row passes its length, since a plain literal would stop at the NUL.
    const Case cases[] = {
        {"Menü 50", "Menü 50"},
        {"\xf0\x9f\x8e\xae ok", "\xf0\x9f\x8e\xae ok"}, // four bytes
        {"a\xff"
         "b",
         "a" + fffd + "b"},
        {"\x80", fffd},                                   // a lone continuation byte
        {"\xc3", fffd},                                   // cut off at the end
        {"\xc3(", fffd + "("},                            // cut off in the middle
        {"\xc0\xaf", fffd + fffd},                        // overlong
        {"\xe0\x80\xaf", fffd + fffd + fffd},             // overlong, three bytes
        {"\xed\xa0\x80", fffd + fffd + fffd},             // a surrogate
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // NUL is valid UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::valid_utf8(c.in), c.out) << c.in;
}

TEST(Text, PrintableEscapesControlBytes) {
    // Each control byte, 0x7f included, becomes a backslash, an x and two lowercase hex digits; a
    // bad UTF-8 byte becomes U+FFFD instead.
    EXPECT_EQ(platform::printable("--x\x1b[31m\r\n\x7f"), "--x\\x1b[31m\\x0d\\x0a\\x7f");
    EXPECT_EQ(platform::printable("Menü\xff"), "Menü\xef\xbf\xbd");
}
