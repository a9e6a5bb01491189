#pragma once

// Emscripten 3.1.6's libc++ converts integers only. The game reads floats
// with std::from_chars (options, scripts) and writes them with the shortest
// fixed std::to_chars (every number on screen), so the browser build forces
// this header into every game source to add those overloads.
//   parse: from_chars' rules, no leading space or '+', no hex.
//   fixed_text: whole values exactly, others with the shortest digits that
//   read back as the same float, never an exponent; as libstdc++ does.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <string>

namespace web::compat {

template <class T> std::from_chars_result parse(const char* first, const char* last, T& value) {
    if (first == last || *first == ' ' || *first == '+' || (*first >= '\t' && *first <= '\r'))
        return {first, std::errc::invalid_argument};
    std::string copy(first, last);
    // from_chars reads "0x1" as 0 followed by "x1"
    if (auto x = copy.find_first_of("xX"); x != std::string::npos) copy.resize(x);
    char* end = nullptr;
    errno = 0;
    T v;
    if constexpr (std::is_same_v<T, float>)
        v = std::strtof(copy.c_str(), &end);
    else
        v = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc{}};
}

inline std::string fixed_text(float value) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    if (value == std::trunc(value)) {
        std::string out = fmt::format("{:.0f}", value);
        if (std::signbit(value) && out[0] != '-') out.insert(out.begin(), '-');
        return out;
    }
    // A float with a fraction is below 2^23, so its shortest digits always
    // reach past the point.
    auto dec = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    std::string digits = std::to_string(dec.significand);
    int point = static_cast<int>(digits.size()) + dec.exponent;
    std::string out = point <= 0
                          ? "0." + std::string(static_cast<std::size_t>(-point), '0') + digits
                          : digits.substr(0, static_cast<std::size_t>(point)) + "." +
                                digits.substr(static_cast<std::size_t>(point));
    if (value < 0) out.insert(out.begin(), '-');
    return out;
}

} // namespace web::compat

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_to_chars)
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return web::compat::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return web::compat::parse(first, last, value);
}
// Only the fixed form; the game asks for no other.
inline to_chars_result to_chars(char* first, char* last, float value, chars_format) {
    std::string out = web::compat::fixed_text(value);
    if (out.size() > static_cast<std::size_t>(last - first)) return {last, errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), errc{}};
}
} // namespace std
#endif
