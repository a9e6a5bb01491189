#pragma once

#include <cstdint>
#include <platform/object.hpp>
#include <vector>

// Pictures and surface looks painted on the CPU into RGBA pixels. Every edge
// comes from a signed distance, so shapes are smooth at any size without
// sampling a pixel more than once.
namespace sdl {

struct Pixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba; // straight alpha, row by row from the top
};

// A material face: main colour with its look painted in the accent colour.
// `unit` is pixels per canvas unit, so patterns keep their size on screen.
Pixels paint_surface(const platform::Material& m, int w, int h, float unit);

// A UI picture in its own colours (the element's colour tints it later). The
// glyph is not painted here; text goes through the font.
Pixels paint_picture(const platform::Picture& p, int w, int h, float unit);

// A rounded rectangle in one colour, for panels the front end draws itself.
Pixels paint_round_rect(platform::Color c, int w, int h, float radius);

} // namespace sdl
