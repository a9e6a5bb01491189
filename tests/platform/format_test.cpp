/*
 * Checks the pattern formatter and the two number writers, fixed and shortest, in two ways. Tables
 * pin the text for chosen values, among them ties, signed zeros and the points where an exponent
 * starts. Then seeded random bit patterns go through a writer and through a reference built on
 * std::to_chars, and both texts must be equal. std_fixed keeps the library's layout, while
 * std_shortest takes only its digits and lays them out again.
 */
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <platform/format.hpp>
#include <random>

using namespace platform;

namespace {

std::string std_fixed(double v, int decimals) {
    // The largest double has 309 digits before the point, so 400 characters leave room for sign
    // and decimals. to_chars writes no terminating null; r.ptr marks the end.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// The shortest digits from the standard library, laid out as the game's
// dump has always written them: an exponent from 1e16 up and below 1e-4.
std::string std_shortest(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    std::size_t e = s.find('e');
    int exp = std::stoi(s.substr(e + 1));
    bool negative = s[0] == '-';
    // negative counts as 0 or 1, so it both skips the minus sign and shortens the length:
    // "-2.5e+00" leaves "2.5".
    std::string digits = s.substr(negative, e - negative);
    if (digits.size() > 1) digits.erase(1, 1); // the point
    // This branch can return at once because s still carries its minus sign. The exponent is
    // padded to two digits, as in 1e-05.
    if (exp < -4 || exp >= 16)
        return s.substr(0, e) + (exp < 0 ? "e-" : "e+") + (std::abs(exp) < 10 ? "0" : "") +
               std::to_string(std::abs(exp));
    // With exp -4 the point is -3, so digits 12 become 0.00012; with exp 8 it is 9, so 12345679
    // gets one zero and becomes 123456790; 2.5 has point 1 and is split after the 2.
    int point = exp + 1; // digits before the point
    std::string out;
    if (point <= 0)
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    else if (static_cast<std::size_t>(point) >= digits.size())
        out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    else
        out = digits.substr(0, static_cast<std::size_t>(point)) + "." +
              digits.substr(static_cast<std::size_t>(point));
    return (negative ? "-" : "") + out;
}

} // namespace

// Every pattern shape the game's messages, SQL, keys, replays and dump use.
TEST(Format, PlaceholdersWidthsAndTypes) {
    struct Case {
        std::string got;
        const char* want;
    };
    // The width counts the minus sign, so -5 in four places is -005, and it pads numbers on the
    // left but text on the right. Rounding looks at the stored value: 2.25f is an exact tie and
    // goes to the even 2.2, while 1.005 is stored slightly below and gives 1.00.
    const Case cases[] = {
        {format("{} and {}", 7, "seven"), "7 and seven"},
        {format("{1}{0}{1}", "a", "b"), "bab"},
        {format("INSERT INTO t({0}) SELECT {0} FROM {1}", "a,b", "old"),
         "INSERT INTO t(a,b) SELECT a,b FROM old"},
        {format(R"({{"name":{},"index":{}}})", "\"x\"", 2), R"({"name":"x","index":2})"},
        {format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", 7, 3, 9, 0, 4, 59), "0007-03-09 00:04:59"},
        {format("{:04}|{:02}|{:3}|{:02}", -5, 123, 7, -1), "-005|123|  7|-1"},
        {format("{}.{:06}", "2026-01-01 10:00:00", 4250), "2026-01-01 10:00:00.004250"},
        {format("%{:02x}|{:02x}|{:x}", static_cast<unsigned char>(' '), 255, -255), "%20|ff|-ff"},
        {format("check {:016x}", std::uint64_t{0xfedcba9876543210}), "check fedcba9876543210"},
        {format("{:016x}|{:06X}", 0x2a, 0xabcdeULL), "000000000000002a|0ABCDE"},
        {format("\\u{:04x}|{}", '\x1f', 'B'), "\\u001f|B"},
        {format("{}|{}|{:d}{:d}", true, false, true, false), "true|false|10"},
        {format("{}|{}", std::numeric_limits<std::uint64_t>::max(),
                std::numeric_limits<long long>::min()),
         "18446744073709551615|-9223372036854775808"},
        {format("[{:4}]", "ab"), "[ab  ]"},
        // Floats without a precision in the short form, never an exponent.
        {format("{}|{}|{}|{}", 0.5f, -0.0f, 300.0f, 1e20f), "0.5|0|300|100000002004087734272"},
        {format("{:.1f}|{:.1f}|{:.1f}|{:.1f}", 2.25f, 2.35f, 0.05, -0.04), "2.2|2.3|0.1|-0.0"},
        {format("{:.2f}|{:.3f}|{:.0f}|{:.0f}|{:.0f}", 1.005, 0.0005, 0.5, 1.5, 2.5),
         "1.00|0.001|0|2|2"},
        {format("{:f}|{:06.2f}", 1.0, -2.5), "1.000000|-02.50"},
        {format("no placeholders"), "no placeholders"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// A pattern that does not fit its values is an error, not a wrong text.
TEST(Format, PatternsThatDoNotFitAreErrors) {
    EXPECT_THROW(format("{"), FormatError);
    EXPECT_THROW(format("a } b"), FormatError);
    EXPECT_THROW(format("{} {}", 1), FormatError);
    EXPECT_THROW(format("{2}", 1, 2), FormatError);
    EXPECT_THROW(format("{:.f}", 1.0), FormatError);
    EXPECT_THROW(format("{}", 1.0), FormatError) << "a double needs its decimals";
    EXPECT_THROW(format("{:.1}", 1), FormatError);
    EXPECT_THROW(format("{:q}", 1), FormatError);
    EXPECT_THROW(format("{:x}", 1.5f), FormatError);
    EXPECT_THROW(format("{:02}", "text"), FormatError);
}

TEST(Format, FixedDecimalsRoundTheExactValueWithHalvesToEven) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit, 0.12
    // and 0.38. 2.675 is stored just below the half and goes down. 9.96 carries into a new leading
    // digit.
    const Case cases[] = {
        {0, 2, "0.00"},
        {-0.0, 1, "-0.0"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.675, 2, "2.67"},
        {1.2345, 3, "1.234"},
        {1234 / 1000.0, 2, "1.23"},
        {999.995, 2, "1000.00"},
        {9.96, 1, "10.0"},
        {1e21, 0, "1000000000000000000000"},
        {5e-324, 3, "0.000"},
        {-1.5, 0, "-2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixed(c.v, c.decimals), c.text) << c.v;
    EXPECT_EQ(fixed(std::numeric_limits<double>::quiet_NaN(), 2), "nan");
    EXPECT_EQ(fixed(-std::numeric_limits<double>::infinity(), 2), "-inf");

    std::mt19937_64 gen(11);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        double v = std::bit_cast<double>(bits(gen));
        // Random bits also give NaN and infinity, which have their own checks above. The cap keeps
        // the text to about 50 characters.
        if (!std::isfinite(v) || std::fabs(v) > 1e40) continue;
        int decimals = i % 8;
        ASSERT_EQ(fixed(v, decimals), std_fixed(v, decimals)) << v << " " << decimals;
        float f = static_cast<float>(v);
        ASSERT_EQ(fixed(f, decimals), std_fixed(f, decimals)) << f << " " << decimals;
    }
}

// The dump's numbers: the shortest digits that read back, an exponent only
// far from 1.
TEST(Format, ShortestFloatsTakeAnExponentOnlyFarFromOne) {
    struct Case {
        float v;
        const char* text;
    };
    // Floats near 123456792 lie 8 apart, so eight digits already read back and a zero fills the
    // last place. 1.4e-45f is the smallest float above zero, and one digit is enough to name it.
    const Case cases[] = {
        {0, "0"},
        {-0.0f, "-0"},
        {1, "1"},
        {0.1f, "0.1"},
        {-2.5f, "-2.5"},
        {0.392156869f, "0.39215687"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {123456792.0f, "123456790"},
        {1e15f, "1000000000000000"},
        {1e16f, "1e+16"},
        {1.5e20f, "1.5e+20"},
        {3.4028235e38f, "3.4028235e+38"},
        {1.4e-45f, "1e-45"},
        {1.17549435e-38f, "1.1754944e-38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortest(c.v), c.text) << c.text;
    EXPECT_EQ(shortest(std::numeric_limits<float>::infinity()), "inf");

    std::mt19937 gen(5);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        float v = std::bit_cast<float>(bits(gen));
        if (!std::isfinite(v) || v == 0) continue;
        ASSERT_EQ(shortest(v), std_shortest(v)) << std::bit_cast<std::uint32_t>(v);
    }
    // Powers of two, where the float below lies half as far as the one above.
    for (int e = -149; e < 128; ++e) {
        // 2^-149 is the smallest subnormal float and 2^127 the largest power of two a float holds,
        // so ldexp is exact over the whole loop.
        float v = std::ldexp(1.0f, e);
        ASSERT_EQ(shortest(v), std_shortest(v)) << e;
    }
}
