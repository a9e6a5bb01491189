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
    // The fewest decimals that read back as the same float; correctly rounded
    // digits make it the shortest form. Not every standard library converts
    // floats with to_chars (the browser build's does not).
    for (int decimals = 0;; ++decimals) {
        std::string s = fmt::format("{:.{}f}", v, decimals);
        if (std::strtof(s.c_str(), nullptr) == v || decimals >= 60) return s;
    }
}

float parse_float(std::string_view s) {
    auto bad = [&] { return FormatError("not a number: '" + std::string(s) + "'"); };
    std::size_t i = 0, digits = 0;
    if (i < s.size() && s[i] == '-') ++i;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            ++digits;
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
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw FormatError("not an integer: '" + std::string(s) + "'");
    return v;
}

bool parse_bool(std::string_view s) {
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

} // namespace platform
