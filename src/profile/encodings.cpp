/*
 * Translates between the profile's stored texts and numbers and the values the game works with.
 * Readers replace or limit values outside the expected range, so callers need no checks of their
 * own, and the adders and write_number limit what goes back into the store. The level formulas
 * stand apart from this and touch no store.
 */
#include "encodings.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <platform/text.hpp>

namespace profile {

std::string mode_code(int mode, bool time_run) {
    if (mode < 0 || mode >= mode_count) return {};
    return {static_cast<char>('0' + mode), time_run ? '1' : '0'};
}

std::string record_key(std::string_view code) {
    return "SCORE" + std::string(code);
}

// The two branches meet at level 80: 50 * 80 * 80 = 320000, and level 81 then gives 328000.
// Changing one branch alone would make the curve jump.
float level_threshold(float level) {
    if (level <= 80) return 50 * level * level;
    return 320000 + 8000 * (level - 80);
}

// The difference between this level's threshold and the one before: level 2 spans 200 - 50 = 150,
// level 80 spans 7950, and each later level 8000.
float level_span(float level) {
    if (level <= 80) return 50 * level * level - 50 * (level - 1) * (level - 1);
    return 8000;
}

bool flag_set(std::string_view flags, std::size_t pos) {
    return pos < flags.size() && flags[pos] == '1';
}

// Rebuilds the text instead of editing it, so short, long or damaged input comes out well formed:
// "1x" with pos 2 and length 4 becomes "1010". A pos at or beyond length sets nothing.
std::string with_flag(std::string_view flags, std::size_t pos, std::size_t length) {
    std::string out(length, '0');
    for (std::size_t i = 0; i < length; ++i)
        if (flag_set(flags, i)) out[i] = '1';
    if (pos < length) out[pos] = '1';
    return out;
}

bool palette_field_bought(const std::vector<std::string>& fields, std::size_t field) {
    return field < fields.size() && fields[field] == "_";
}

// Missing fields are filled with "." and those past the fourth are dropped, so "_" alone becomes
// "_|.|.|.".
std::string join_palette_fields(const std::vector<std::string>& fields) {
    auto at = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string("."); };
    return platform::format("{0}|{1}|{2}|{3}", at(0), at(1), at(2), at(3));
}

namespace {
std::int32_t added(const platform::ProfileStore& store, std::string_view key, std::int32_t amount) {
    // Summed in 64 bits, where two 32-bit values cannot overflow, and only then cut back:
    // 2147483000 + 1000 is stored as 2147483647.
    std::int64_t sum = std::int64_t{store.get_int(key, 0)} + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
} // namespace

void add_int(platform::ProfileStore& store, std::string_view key, std::int32_t amount) {
    store.set_int(key, added(store, key, amount));
}

void add_int_to_both(platform::ProfileStore& store, std::string_view first, std::string_view second,
                     std::int32_t amount) {
    // Both sums are worked out from the old values before either is written, so passing the same
    // key twice would add the amount once.
    store.set_ints({{first, added(store, first, amount)}, {second, added(store, second, amount)}});
}

int read_mode(const platform::ProfileStore& store) {
    int mode = store.get_int(MODUS, 0);
    return mode >= 0 && mode < mode_count ? mode : 0;
}

bool read_time_run(const platform::ProfileStore& store) {
    try {
        return platform::parse_bool(store.get_string(TIMERUN, defaults::TIMERUN));
    } catch (const platform::FormatError&) {
        return false;
    }
}

int read_palette(const platform::ProfileStore& store) {
    int p = store.get_int(SelectetColor, 0);
    return p >= 0 && p < palette_count ? p : 0;
}

namespace {
float held(float v) {
    return std::clamp(v, -exact_limit, exact_limit);
}
} // namespace

float read_number(const platform::ProfileStore& store, std::string_view key, float def) {
    float v = store.get_float(key, def);
    // The finite test has to come first: clamp would let a NaN through and turn an infinity into
    // the limit instead of the default.
    return std::isfinite(v) ? held(v) : def;
}

void write_number(platform::ProfileStore& store, std::string_view key, float v) {
    store.set_float(key, held(v));
}

platform::DateTime read_date(const platform::ProfileStore& store, std::string_view key) {
    auto parsed = platform::parse_date(store.get_string(key, min_date_text()));
    return parsed ? *parsed : platform::DateTime::min();
}

std::string min_date_text() {
    return platform::to_text(platform::DateTime::min());
}

} // namespace profile
