#pragma once

#include "options.hpp"

#include <platform/store.hpp>

namespace profile {

// The settings as stored, each key falling back to its default. Anything
// but 0 or 1 is not a value the game writes, so it reads as the default.
struct Options {
    bool sound;
    bool haptics;
    bool reduced_motion;
    bool cue;
    bool large_text;
};

inline bool read_option(const platform::ProfileStore& store, std::string_view key, bool def) {
    std::int32_t v = store.get_int(key, def ? 1 : 0);
    return v == 0 || v == 1 ? v == 1 : def;
}

inline Options read_options(const platform::ProfileStore& store, const OptionDefaults& d = {}) {
    return {read_option(store, opt_sound, d.sound), read_option(store, opt_haptics, d.haptics),
            read_option(store, opt_motion, d.reduced_motion), read_option(store, opt_cue, d.cue),
            read_option(store, opt_textsize, d.large_text)};
}

} // namespace profile
