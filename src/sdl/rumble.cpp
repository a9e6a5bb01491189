/*
 * Holds at most one rumble-capable controller open from start() to destruction, swapping it as
 * devices come and go, and plays named cues on it.
 */
#include "rumble.hpp"

#include <sound/cues.hpp>

namespace sdl {

void Rumble::start() {
    if (started_) return;
    // A failed init leaves started_ false, so a later start() tries again.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (started_) open_first();
}

Rumble::~Rumble() {
    // The pad must close before its subsystem quits.
    if (pad_) SDL_GameControllerClose(pad_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Rumble::open_first() {
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        pad_ = SDL_GameControllerOpen(i);
        if (pad_ && !SDL_GameControllerHasRumble(pad_)) {
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
        }
    }
}

void Rumble::handle(const SDL_Event& e) {
    if (!started_) return;
    if (e.type == SDL_CONTROLLERDEVICEADDED && !pad_) open_first();
    // On removal `which` is an instance id, not a device index.
    if (e.type == SDL_CONTROLLERDEVICEREMOVED && pad_ &&
        e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_))) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        // Another controller may have been connected all along.
        open_first();
    }
}

bool Rumble::available() const {
    return pad_ != nullptr;
}

void Rumble::pulse(std::string_view name) {
    int ms = sound::pulse_ms(name);
    if (!pad_ || ms <= 0) return;
    // The longer pulse is also the stronger one.
    Uint16 strength = ms > 20 ? 0xC000 : 0x6000;
    // Both motors run alike: 20 ms gives 0x6000, 21 ms 0xC000.
    SDL_GameControllerRumble(pad_, strength, strength, static_cast<Uint32>(ms));
}

} // namespace sdl
