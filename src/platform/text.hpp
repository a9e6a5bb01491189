#pragma once

#include <fmt/format.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

// Raised when a text does not hold what a parse asked for.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string to_text(int v);
// Short form: whole values without decimals, the shortest digits that read
// back as the same float otherwise, never an exponent.
std::string to_text(float v);
std::string to_text(double v) = delete; // the game works in 32-bit floats

// Plain decimal digits with an optional sign; anything else is an error.
int parse_int(std::string_view s);
// A decimal number such as "2.5", "-1" or "1e3"; anything else, an infinite
// result included, is an error. The same on every standard library.
float parse_float(std::string_view s);
// "true" or "false" in any letter case; anything else is an error.
bool parse_bool(std::string_view s);

std::vector<std::string> split(std::string_view s, char sep);

// The text with every byte that is not part of well-formed UTF-8 (a stray
// continuation byte, a truncated or overlong sequence, a surrogate, a code
// point above U+10FFFF) replaced by U+FFFD.
std::string valid_utf8(std::string_view s);
// The text as it may be shown in a message on a terminal: valid UTF-8, with
// control bytes written as \xNN so that none reaches the terminal raw.
std::string printable(std::string_view s);

namespace detail {
template <class T> auto fmt_arg(const T& v) {
    if constexpr (std::is_same_v<T, float>)
        return to_text(v);
    else
        return v;
}
} // namespace detail

// Formatting with numbered placeholders "{0}" to "{3}"; floats in the short form.
template <class... Args> std::string format(std::string_view pattern, const Args&... args) {
    return fmt::format(fmt::runtime(pattern), detail::fmt_arg(args)...);
}

} // namespace platform
