#pragma once

#include "bank.hpp"

#include <optional>
#include <platform/feedback.hpp>
#include <platform/services.hpp>
#include <platform/store.hpp>
#include <span>
#include <string_view>

namespace sound {

// What the player chose on the settings screen, with the environment's
// overrides; read every frame, since the screen can change it at any time.
struct Preferences {
    bool sound = true;
    bool haptics = true;
    bool reduced_motion = false;
};
Preferences preferences(const platform::ProfileStore& profile, const platform::Settings& s);

// Vibration pulses by name, and how long each one buzzes.
namespace pulse {
inline constexpr std::string_view right = "right";
inline constexpr std::string_view wrong = "wrong";
} // namespace pulse
int pulse_ms(std::string_view pulse);

// What the player hears and feels for one presentation event.
struct Cue {
    std::optional<Sound> sound;
    std::string_view pulse; // empty: none
};
Cue cue_for(const platform::PresentationEvent& e);

// The ticks of a task's last second, derived from the time left that the time
// bar shows: one as it passes each quarter second below 1 s. Time that goes up
// (a new task, a revive) starts over.
class TickWatch {
public:
    // `seconds_left` is empty while no task is running.
    bool update(std::optional<float> seconds_left);

private:
    int last_mark_ = 5; // quarter seconds; above the last second
    float last_ = 0;
};

// Plays the sounds and pulses of each frame: the events the controllers
// emitted, and the ticks. One per front end.
class Director {
public:
    Director(platform::Audio& audio, platform::Haptics& haptics)
        : audio_(audio), haptics_(haptics) {}
    void frame(std::span<const platform::PresentationEvent> events,
               std::optional<float> seconds_left, const Preferences& prefs = {});

private:
    platform::Audio& audio_;
    platform::Haptics& haptics_;
    TickWatch ticks_;
};

} // namespace sound
