// The browser build's stand-ins for float from_chars/to_chars must agree
// with the standard library the desktop uses, or numbers on screen and in
// scripts would differ between the two.
#include <bit>
#include <charconv>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <web/charconv_compat.hpp>

namespace {

// The reference text: the shortest fixed notation that reads back as the same float. to_chars
// writes no terminating zero, so r.ptr marks the end.
std::string std_fixed(float v) {
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

TEST(WebCharconv, FixedTextMatchesStandardLibrary) {
    const float cases[] = {0.1f,           0.5f,        1.0f,        -1.0f,      2.5f,
                           3.14159f,       50.0f,       1e-7f,       -0.000123f, 123456.7f,
                           8388607.5f,     16777216.0f, 33554432.0f, 1e20f,      3.4028235e38f,
                           1.1754944e-38f, 1.4e-45f,    0.3f,        2.8125f,    0.02f,
                           7.000001f,      -0.0f};
    for (float v : cases)
        EXPECT_EQ(web::compat::fixed_text(v), std_fixed(v))
            << "value bits " << std::hex << std::bit_cast<std::uint32_t>(v);
    // A fixed seed repeats the same values on every run. The default range covers all 32-bit
    // patterns, so subnormals and negatives can turn up too; infinities and NaNs are skipped.
    std::mt19937 gen(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        float v = std::bit_cast<float>(bits(gen));
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(web::compat::fixed_text(v), std_fixed(v))
            << "value bits " << std::hex << std::bit_cast<std::uint32_t>(v);
    }
}

TEST(WebCharconv, ParseMatchesStandardLibrary) {
    // Besides plain numbers these cover input that from_chars reads in part ("2.5s" stops at the
    // s), refuses (a leading space or plus) or finds out of range ("1e999").
    const char* cases[] = {"0.35", "1",    "-2.5",  "1e3",    "2.5s",      "",
                           " 1",   "+1",   "abc",   "0x1p3",  ".5",        "5.",
                           "inf",  "-nan", "1e999", "1e-999", "0.0000001", "-0"};
    for (const char* s : cases) {
        const char* end = s + std::strlen(s);
        // Both start from the same marker value, so a write on failure shows.
        float mine = 42, theirs = 42;
        auto a = web::compat::parse(s, end, mine);
        auto b = std::from_chars(s, end, theirs);
        EXPECT_EQ(a.ec, b.ec) << '"' << s << '"';
        EXPECT_EQ(a.ptr - s, b.ptr - s) << '"' << s << '"';
        // Bits are compared because -0 and 0 are equal as floats. NaN is left out, as its bits may
        // differ between the two.
        if (b.ec == std::errc() && !std::isnan(theirs)) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(mine), std::bit_cast<std::uint32_t>(theirs))
                << '"' << s << '"';
        }
        if (b.ec != std::errc()) {
            EXPECT_EQ(mine, 42) << "unchanged on failure: \"" << s << '"';
        }
    }
}

} // namespace
