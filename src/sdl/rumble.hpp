#pragma once

#include <SDL.h>
#include <platform/feedback.hpp>

namespace sdl {

// A short rumble on the first game controller that can rumble, where one is
// connected; nothing otherwise.
class Rumble final : public platform::Haptics {
public:
    Rumble() = default;
    ~Rumble() override;
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;

    void pulse(std::string_view name) override;
    bool available() const override;
    // Looks for controllers; until then there is no rumble.
    void start();
    // Controllers come and go: the front end passes their events on.
    void handle(const SDL_Event& e);

private:
    void open_first();
    bool started_ = false;
    SDL_GameController* pad_ = nullptr;
};

} // namespace sdl
