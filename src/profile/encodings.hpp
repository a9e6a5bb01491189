#pragma once

#include "keys.hpp"

#include <array>
#include <platform/clock.hpp>
#include <platform/store.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

// "00".."31": mode digit, then "1" for a Time-Run. Empty for a mode outside 0..3.
std::string mode_code(int mode, bool time_run);
// "SCORE" followed by a mode-and-variant code.
std::string record_key(std::string_view code);

// Total XP at which level L is left.
float level_threshold(float level);
// XP the whole of level L spans.
float level_span(float level);

// Ownership texts ("BUYEDMODES", "BUYEDBACKGROUNDS"): one character a
// position, "1" bought. A missing or unknown character is not bought.
bool flag_set(std::string_view flags, std::size_t pos);
// The text with pos set, exactly `length` characters; positions that are
// missing or unreadable are written as not bought.
std::string with_flag(std::string_view flags, std::size_t pos, std::size_t length);

// "COLORS": four fields joined by "|", "_" bought.
bool palette_field_bought(const std::vector<std::string>& fields, std::size_t field);
std::string join_palette_fields(const std::vector<std::string>& fields);

// Adds to a stored integer (absent reads 0). Stored totals can hold anything
// a file gave them, so the sum stops at the ends of the range, never wraps.
void add_int(platform::ProfileStore& store, std::string_view key, std::int32_t amount);
// The same amount added to two such totals, saved together (coins earned
// count in the purse and in the lifetime total).
void add_int_to_both(platform::ProfileStore& store, std::string_view first, std::string_view second,
                     std::int32_t amount);

// Readers of keys whose stored value the game writes from a small set only.
// A value outside it, which a file can still hold, reads as the reader's
// default: "MODUS" 0..3, "TIMERUN" a truth value, "SelectetColor" 0..4.
int read_mode(const platform::ProfileStore& store);
bool read_time_run(const platform::ProfileStore& store);
int read_palette(const platform::ProfileStore& store);

// Whole numbers of XP and levels are exact in a float up to 2^24; past that
// adding a point or a level changes nothing, and a threshold that never
// moves keeps the summary levelling up for ever.
inline constexpr float exact_limit = 16777216;
// "XP", "NBXP", "LEVEL": a non-finite value reads as the default, a finite
// one is held within +-exact_limit.
float read_number(const platform::ProfileStore& store, std::string_view key, float def);
// Writes a number held within +-exact_limit.
void write_number(platform::ProfileStore& store, std::string_view key, float v);

// "LastBonus": the platform's date text. Unreadable or absent is the minimum date.
platform::DateTime read_date(const platform::ProfileStore& store, std::string_view key);
std::string min_date_text();

} // namespace profile
