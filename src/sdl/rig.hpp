#pragma once

#include "audio.hpp"
#include "feedback.hpp"
#include "fonts.hpp"
#include "front.hpp"

#include <SDL.h>
#include <functional>
#include <memory>
#include <platform/feedback.hpp>
#include <shell/game.hpp>
#include <shell/options.hpp>
#include <shell/replay.hpp>
#include <shell/session.hpp>
#include <string>

namespace sdl {

// What a front end's platform has, for the rig to build the game on.
struct Host {
    shell::Options options;
    bool fake_clock = false;              // scripted runs play the same game each time
    platform::Web::Opener open_url;       // hands a checked web address to a browser
    platform::Haptics* haptics = nullptr; // the platform's vibration; none: no pulses
    // Copies a path the settings screen names; empty: there is no clipboard.
    std::function<bool(const std::string&)> clipboard;
};

// The one assembly of a run on SDL: the session, the sound, the vibration,
// the game, what the player sees, hears and feels of it, and the front that
// draws it. Built in two steps, so that a profile another game holds is
// refused before any window opens, and a front end can add its own ways with
// the session before the game reads it.
class Rig {
public:
    // The session, the sound and the vibration. Throws shell::ProfileInUse.
    explicit Rig(Host host);
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // The game and its front on an open window, drawn with `fonts`. `notice`
    // is asked every frame what the player must know about the profile; empty
    // asks the session.
    void open(SDL_Window* window, SDL_Renderer* renderer, FontChoice fonts,
              std::function<std::string()> notice = {});

    const shell::Options& options() const { return host_.options; }
    shell::Session& session() { return session_; }
    AudioOut& audio() { return audio_; }
    // After open().
    shell::Game& game() { return *game_; }
    Front& front() { return *front_; }

private:
    Host host_;
    platform::NoHaptics no_haptics_;
    shell::Session session_;
    // Sound and vibration outlive the game, which holds on to them.
    AudioOut audio_;
    std::unique_ptr<shell::Game> game_;
    std::unique_ptr<shell::RecordingFile> recording_;
    std::unique_ptr<Feedback> feedback_;
    std::unique_ptr<Front> front_;
};

} // namespace sdl
