#include "cues.hpp"

#include <algorithm>
#include <cmath>
#include <content/events.hpp>
#include <content/settings.hpp>
#include <profile/options_reader.hpp>

namespace sound {

Preferences preferences(const platform::ProfileStore& profile, const platform::Settings& s) {
    // EDGEWISE_MUTE and EDGEWISE_REDUCED_MOTION only say what a key the
    // player has not set yet means; the settings screen's choice wins.
    profile::Options o = profile::read_options(profile, content::option_defaults(s));
    return {o.sound, o.haptics, o.reduced_motion};
}

int pulse_ms(std::string_view p) {
    if (p == pulse::right) return 10;
    if (p == pulse::wrong) return 40;
    return 0;
}

Cue cue_for(const platform::PresentationEvent& e) {
    namespace ev = content::event;
    const std::string& n = e.name;
    if (n == ev::right) return {Sound::Right, pulse::right};
    if (n == ev::wrong) return {Sound::Wrong, pulse::wrong};
    // Running out loses the task as a wrong answer does, and feels the same.
    if (n == ev::late) return {Sound::Late, pulse::wrong};
    if (n == ev::penalty) return {Sound::Penalty, {}};
    if (n == ev::level_up) return {Sound::LevelUp, {}};
    if (n == ev::coins) return {Sound::Coins, {}};
    if (n == ev::purchase) return {Sound::Purchase, {}};
    if (n == ev::button) return {Sound::Button, {}};
    if (n == ev::daily_bonus) return {Sound::DailyBonus, {}};
    return {};
}

bool TickWatch::update(std::optional<float> seconds_left) {
    if (!seconds_left) {
        last_mark_ = 5;
        return false;
    }
    float s = *seconds_left;
    if (s > last_) last_mark_ = 5; // refilled: a new task
    last_ = s;
    // The quarter-second mark at or below the time left: 4 at 1 s, 1 at 0.25 s.
    int mark = static_cast<int>(std::ceil(s * 4));
    if (s <= 0 || mark >= last_mark_ || mark > 4) return false;
    last_mark_ = mark;
    return true;
}

void Director::frame(std::span<const platform::PresentationEvent> events,
                     std::optional<float> seconds_left, const Preferences& prefs) {
    auto has = [&](std::string_view name) {
        return std::any_of(events.begin(), events.end(),
                           [&](const auto& e) { return e.name == name; });
    };
    // The coins of a right answer or a daily bonus come with that sound's own.
    bool coins_covered = has(content::event::right) || has(content::event::daily_bonus);
    for (const auto& e : events) {
        if (coins_covered && e.name == content::event::coins) continue;
        Cue c = cue_for(e);
        if (c.sound && prefs.sound) audio_.play(name(*c.sound));
        if (!c.pulse.empty() && prefs.haptics && haptics_.available()) haptics_.pulse(c.pulse);
    }
    if (ticks_.update(seconds_left) && prefs.sound) audio_.play(name(Sound::Tick));
}

} // namespace sound
