#pragma once

#include "raster.hpp"

#include <vector>

// The game's icon: a card between four coloured edges, one list of shapes on
// a grid of 64 that the window's icon, the desktop's PNGs and its SVG share.
namespace sdl {

struct IconShape {
    float x, y, w, h, radius;
    platform::Color colour;
};
inline constexpr float icon_grid = 64;

const std::vector<IconShape>& icon_shapes();

// The icon painted at n by n pixels.
Pixels paint_icon(int n);

} // namespace sdl
