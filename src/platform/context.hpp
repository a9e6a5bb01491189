#pragma once

#include "clock.hpp"
#include "feedback.hpp"
#include "input.hpp"
#include "log.hpp"
#include "profile_files.hpp"
#include "random.hpp"
#include "scene_manager.hpp"
#include "services.hpp"
#include "store.hpp"

namespace platform {

struct FrameTime {
    float delta = 1.0f / 60.0f; // seconds since the last frame
};

// What the game keeps of its own play beside the profile. The platform knows
// nothing of what is kept: the game derives its recorder from this. Writes
// may be held back so no frame waits; flush lands them when a run may end
// without warning (hidden, quitting).
class Journal {
public:
    virtual ~Journal() = default;
    virtual void flush() {}
    // Which recorder of the game's this is, so the game finds its own without
    // RTTI: the address of a tag the game owns; null for none.
    virtual const void* kind() const { return nullptr; }
};

// The services a game runs on, owned by whoever starts the game: a front end's
// session, or the null platform.
struct Services {
    ProfileStore& store;
    const Clock& clock;
    RandomSource& random;
    Analytics& analytics;
    Web& web;
    Log& log;
    const Settings& settings;
    Audio& audio;
    Haptics& haptics;
    Presentation& presentation;
    ProfileFiles& profile_files;
    // None: the game records nothing.
    Journal* journal = nullptr;

    // The same services over another profile (a tracing wrapper, a file).
    Services with_store(ProfileStore& other) const {
        return {other,    clock, random,  analytics,    web,           log,
                settings, audio, haptics, presentation, profile_files, journal};
    }
};

// Everything a controller may reach of the platform: the services, and the
// input, frame time and scene manager of the running game.
struct Context : Services {
    const Input& input;
    const FrameTime& time;
    SceneManager& scenes;
};

} // namespace platform
