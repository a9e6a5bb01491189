#pragma once

#include <cstdint>
#include <optional>
#include <platform/clock.hpp>
#include <platform/store.hpp>
#include <string>
#include <string_view>

// The daily game: one game a day, the same for every player on that local
// date. The menu asks for it through the profile (the date it belongs to),
// the play scene seeds its generator from that date, and the shell keeps
// the day's replay whose checksum is the code in the shared line.
namespace content::daily {

// The date of the daily game under way, "YYYY-MM-DD"; empty when none.
// Written by the menu's Daily button, read at the play scene's start and
// cleared at its game over; the menu clears what a game left behind.
inline constexpr std::string_view request_key = "opt.daily";

// "YYYY-MM-DD" of a local date and time.
std::string date_of(platform::DateTime t);
// True for a real calendar date written as "YYYY-MM-DD".
bool valid_date(std::string_view date);
// Days since 2000-01-01 (negative before it); the date must be valid.
long long day_number(std::string_view date);
// The mode of the day: the day number modulo 4, in the order Color,
// Font-or-Color, Math, Color-Remember.
int mode_of(std::string_view date);
// FNV-1a (64 bits) of "Edgewise" and the date with a blank between:
// "Edgewise 2026-12-26". Everyone's generator on that date starts from it.
std::uint64_t seed_of(std::string_view date);

// The first six hex digits (upper case) of the FNV-1a (64 bits) of a replay
// file's bytes: the code a shared line ends with.
std::string short_code(std::string_view replay_text);

// "0.48 s" for 480 ms; "- s" without a right answer to time.
std::string reaction_text(std::optional<int> median_ms);
// "Edgewise daily 2026-12-26 · Math · 37 points · 0.48 s · #A1B2C3"
std::string share_line(std::string_view date, int mode, int points, std::optional<int> median_ms,
                       std::string_view code);

// The date the play scene is asked to play, when it is a valid one.
std::optional<std::string> requested(const platform::ProfileStore& store);
void request(platform::ProfileStore& store, std::string_view date);
// Written only when set, so a profile that never played a daily game gains no key.
void clear_request(platform::ProfileStore& store);

} // namespace content::daily
