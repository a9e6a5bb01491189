#pragma once

// Text formatting without iostreams, locales or a formatting library: the
// browser downloads every byte of it. Numbers come out the same on every
// standard library and in every locale.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// Raised when a text does not hold what a parse asked for, or a pattern
// does not fit its values.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One value given to format(), held for the length of the call.
class FormatArg {
public:
    enum class Kind : unsigned char { Signed, Unsigned, Float, Double, Text, Bool, Char };

    template <class T>
    requires std::is_integral_v<T> FormatArg(T v) {
        if constexpr (std::is_same_v<T, bool>) {
            kind = Kind::Bool;
            u = v;
        } else if constexpr (std::is_same_v<T, char>) {
            kind = Kind::Char;
            i = v;
        } else if constexpr (std::is_signed_v<T>) {
            kind = Kind::Signed;
            i = v;
        } else {
            kind = Kind::Unsigned;
            u = v;
        }
    }
    FormatArg(float v) : kind(Kind::Float), d(v) {}
    FormatArg(double v) : kind(Kind::Double), d(v) {}
    FormatArg(std::string_view v) : kind(Kind::Text), s(v) {}
    FormatArg(const char* v) : kind(Kind::Text), s(v) {}
    FormatArg(const std::string& v) : kind(Kind::Text), s(v) {}

    Kind kind;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    std::string_view s;
};

// The pattern with each placeholder replaced by a value: "{}" takes the next
// value, "{1}" a numbered one; "{{" and "}}" are braces. After a colon:
// [0][width][.precision][type], type d, x, X or f, e.g. {:02x}, {:06},
// {:.2f}; a width pads with blanks (numbers on the left, texts on the
// right), a 0 with zeros after the sign. A bool is true/false ({:d}: 1/0), a
// char the character itself. A float with no precision takes the short form
// of to_text; a double needs one. FormatError when pattern and values do not
// fit.
std::string vformat(std::string_view pattern, std::initializer_list<FormatArg> args);
template <class... Args> std::string format(std::string_view pattern, const Args&... args) {
    return vformat(pattern, {FormatArg(args)...});
}

// v with exactly `decimals` decimals, correctly rounded (an exact half to
// even), as C's %.Nf writes it in the "C" locale; "nan", "inf", "-inf".
std::string fixed(double v, int decimals);
// The fewest decimals that read back as the same float, never an exponent
// ("0.1", "1e20f" as its 21 digits); v finite.
std::string shortest_fixed(float v);
// The fewest significant digits that read back as the same float, with an
// exponent from 1e16 up and below 1e-4 ("1e-05", "1.5e+20", "0.0001"), as
// JSON and most formatting libraries write a float; "nan", "inf", "-inf".
std::string shortest(float v);

} // namespace platform
