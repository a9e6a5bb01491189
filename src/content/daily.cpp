/*
 * Derives everything about a daily game from its date text: whether it is valid, its day number,
 * the mode and the generator's seed. It also words the result for sharing and keeps the requested
 * date in the profile store. Mode and seed depend on nothing but the date, which is what gives
 * equal games to equal dates. Dates are checked when a request is read, not when it is written.
 */
#include "daily.hpp"

#include "modes.hpp"

#include <platform/format.hpp>
#include <profile/keys.hpp>

namespace content::daily {

namespace {

constexpr std::int64_t day_us = 86'400'000'000;

std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : s) {
        // Without the cast a byte above 127 could be sign-extended and flip the upper bits of the
        // hash as well, changing seeds and codes between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::optional<platform::DateTime> midnight(std::string_view date) {
    // Exactly ten characters, so that adding the time below cannot complete a longer or shorter
    // text into something parseable.
    if (date.size() != 10) return std::nullopt;
    auto t = platform::parse_date(std::string(date) + " 00:00:00");
    // The round trip turns away what the parser would read leniently.
    if (!t || platform::to_text(*t).substr(0, 10) != date) return std::nullopt;
    return t;
}

} // namespace

std::string date_of(platform::DateTime t) {
    return platform::to_text(t).substr(0, 10);
}

bool valid_date(std::string_view date) {
    return midnight(date).has_value();
}

long long day_number(std::string_view date) {
    auto t = midnight(date);
    // An invalid date gives the same 0 as 2000-01-01, so callers that care must check valid_date
    // first.
    if (!t) return 0;
    return (t->us - platform::DateTime::from_civil(2000, 1, 1).us) / day_us;
}

int mode_of(std::string_view date) {
    static constexpr int order[] = {profile::ColorMode, profile::FontOrColorMode, profile::MathMode,
                                    profile::ColorRememberMode};
    // The remainder is negative before 2000: 1999-12-31 is day -1, -1 % 4 is -1, and adding 4
    // picks order[3], Color-Remember.
    long long n = day_number(date) % 4;
    return order[n < 0 ? n + 4 : n];
}

std::uint64_t seed_of(std::string_view date) {
    return fnv1a("Edgewise " + std::string(date));
}

std::string short_code(std::string_view replay_text) {
    // Shifting 64 bits right by 40 leaves the top 24, which fill six hex digits; smaller values
    // are padded with zeros.
    return platform::format("{:06X}", fnv1a(replay_text) >> 40);
}

std::string reaction_text(std::optional<int> median_ms) {
    if (!median_ms) return "- s";
    return platform::fixed(*median_ms / 1000.0, 2) + " s";
}

std::string share_line(std::string_view date, int mode, int points, std::optional<int> median_ms,
                       std::string_view code) {
    // The mode is checked before its name is looked up; an unknown one shows as "?".
    std::string name(known_mode(mode) ? content::mode(mode).name : "?");
    std::string line = "Edgewise daily " + std::string(date) + " \u00B7 " + name + " \u00B7 " +
                       std::to_string(points) + (points == 1 ? " point" : " points") + " \u00B7 " +
                       reaction_text(median_ms);
    if (!code.empty()) line += " \u00B7 #" + std::string(code);
    return line;
}

std::optional<std::string> requested(const platform::ProfileStore& store) {
    std::string date = store.get_string(request_key, "");
    // An empty or malformed entry counts as no request, so the caller gets either a usable date or
    // nothing.
    if (!valid_date(date)) return std::nullopt;
    return date;
}

void request(platform::ProfileStore& store, std::string_view date) {
    store.set_string(request_key, date);
}

void clear_request(platform::ProfileStore& store) {
    if (!store.get_string(request_key, "").empty()) store.set_string(request_key, "");
}

} // namespace content::daily
