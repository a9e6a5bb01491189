#pragma once

#include "audio.hpp"
#include "front.hpp"

#include <effects/effects.hpp>
#include <platform/feedback.hpp>
#include <shell/game.hpp>
#include <sound/cues.hpp>

namespace sdl {

// What the player sees, hears and feels for the controllers' events: the
// effects drawn over the scenes, the sounds and the pulses, as the settings
// screen has them. It reads the game and never changes it.
class Feedback final : public Effects {
public:
    Feedback(shell::Game& game, AudioOut& audio, platform::Haptics& haptics)
        : game_(game), audio_(audio), director_(audio, haptics), effects_(false) {}

    void frame(const std::vector<platform::PresentationEvent>& events, float dt,
               Renderer& renderer) override;
    void draw(Renderer& renderer) override;
    bool animating() const override;

private:
    shell::Game& game_;
    AudioOut& audio_;
    sound::Director director_;
    effects::Effects effects_;
    effects::Frame now_;
};

} // namespace sdl
