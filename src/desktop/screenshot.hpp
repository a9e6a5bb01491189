#pragma once

#include <SDL.h>
#include <string>

namespace desktop {

// Writes what the renderer has drawn so far as a PNG. The file appears
// complete or not at all. Returns an error message, or empty on success.
std::string write_screenshot(SDL_Renderer* renderer, const std::string& path);

} // namespace desktop
