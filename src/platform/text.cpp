/*
 * Turns numbers, truth values and lists into text and back, and makes foreign bytes fit to show.
 * The parsers look at the whole input and throw FormatError instead of returning a partial result,
 * so a caller that can live with bad text has to catch it. printable builds on valid_utf8: repair
 * comes first, then the control bytes that are left get escaped. No state is kept between calls.
 */
#include "text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

std::string to_text(int v) {
    return std::to_string(v);
}

std::string to_text(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0"; // also for -0
    // Not every standard library converts floats with to_chars (the browser
    // build's does not).
    return shortest_fixed(v);
}

// The grammar is checked by hand and strtof only converts, so forms that strtof would also take,
// such as "inf", "nan" or hexadecimal, are refused.
float parse_float(std::string_view s) {
    auto bad = [&] { return FormatError("not a number: '" + std::string(s) + "'"); };
    std::size_t i = 0, digits = 0;
    if (i < s.size() && s[i] == '-') ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            ++digits;
    // Digits on both sides of the point count together, so "5." and ".5" pass while "-" and "."
    // fail.
    if (digits == 0) throw bad();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            ++exp_digits;
        if (exp_digits == 0) throw bad();
    }
    if (i != s.size()) throw bad();
    // strtof needs a terminating zero, which a string_view does not promise.
    std::string copy(s);
    float v = std::strtof(copy.c_str(), nullptr);
    if (!std::isfinite(v)) throw bad();
    return v;
}

int parse_int(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first foreign character and still reports success, so "12x" is
    // caught by the pointer check; a number too large for int is caught by the error code.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw FormatError("not an integer: '" + std::string(s) + "'");
    return v;
}

bool parse_bool(std::string_view s) {
    // Only the first text is folded to lower case; the second must be given in lower case.
    auto eq = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char c = a[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != b[i]) return false;
        }
        return true;
    };
    if (eq(s, "true")) return true;
    if (eq(s, "false")) return false;
    throw FormatError("not a truth value: '" + std::string(s) + "'");
}

// There is one piece more than there are separators: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty piece.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// The results are views into the caller's text and are valid only as long as it is.
std::vector<std::string_view> lines(std::string_view s) {
    std::vector<std::string_view> out;
    while (!s.empty()) {
        std::size_t at = s.find('\n');
        out.push_back(s.substr(0, at));
        s.remove_prefix(at == std::string_view::npos ? s.size() : at + 1);
    }
    return out;
}

namespace {
// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    // Plain char may be signed, which would make the comparisons with 0x80 and above fail.
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = c >= 0xc2 && c <= 0xdf   ? 2
                    : c >= 0xe0 && c <= 0xef ? 3
                    : c >= 0xf0 && c <= 0xf4 ? 4
                                             : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // The second byte's range rules out overlong forms, surrogates and
    // code points above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xbf;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xbf) return 0;
    return n;
}
} // namespace

std::string valid_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8_length(s, i);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            // One byte is skipped, not the whole sequence, so a good character right after a
            // truncated one survives.
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

std::string printable(std::string_view s) {
    std::string out;
    // Bytes of multi-byte characters are 0x80 or above and pass unchanged.
    for (char c : valid_utf8(s)) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            out += format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

} // namespace platform
