#pragma once

#include <SDL.h>
#include <optional>
#include <shell/key_swipes.hpp>

namespace sdl {

// Arrow keys and W A S D by where they sit, the same in every front end.
inline std::optional<shell::KeySwipes::Direction> key_direction(SDL_Scancode k) {
    using D = shell::KeySwipes::Direction;
    if (k == SDL_SCANCODE_UP || k == SDL_SCANCODE_W) return D::Up;
    if (k == SDL_SCANCODE_DOWN || k == SDL_SCANCODE_S) return D::Down;
    if (k == SDL_SCANCODE_LEFT || k == SDL_SCANCODE_A) return D::Left;
    if (k == SDL_SCANCODE_RIGHT || k == SDL_SCANCODE_D) return D::Right;
    return std::nullopt;
}

} // namespace sdl
