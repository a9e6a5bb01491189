#pragma once

#include "format.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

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
// The lines of a text as std::getline reads them: without their '\n', and
// no empty line after a last '\n'.
std::vector<std::string_view> lines(std::string_view s);

// The text with every byte that is not part of well-formed UTF-8 (a stray
// continuation byte, a truncated or overlong sequence, a surrogate, a code
// point above U+10FFFF) replaced by U+FFFD.
std::string valid_utf8(std::string_view s);
// The text as it may be shown in a message on a terminal: valid UTF-8, with
// control bytes written as \xNN so that none reaches the terminal raw.
std::string printable(std::string_view s);

} // namespace platform
