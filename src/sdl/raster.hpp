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

// Where a face lies when the pixels painted are another part of the plane
// it is on: its size and its centre's offset from the middle of the pixels
// (x right, y up) in pixels, and whether it is shown mirrored. Patterns and
// gradients go on past its edges as the face would if it were larger.
struct Face {
    float w = 0, h = 0, dx = 0, dy = 0;
    bool flip_x = false, flip_y = false;
};
Pixels paint_surface(const platform::Material& m, int w, int h, float unit, const Face& face);

// A UI picture in its own colours (the element's colour tints it later). The
// glyph is not painted here; text goes through the font.
Pixels paint_picture(const platform::Picture& p, int w, int h, float unit);

// A rounded rectangle in one colour, for panels the front end draws itself.
Pixels paint_round_rect(platform::Color c, int w, int h, float radius);

// Painting straight into a texture's memory in its own format: 32-bit
// 0xAARRGGBB words (ARGB8888), rows `pitch` bytes apart. The same pixels as
// above, with no copy between. Each returns whether every pixel is opaque.
struct ArgbPixels {
    void* pixels = nullptr;
    int w = 0, h = 0, pitch = 0;
};
bool paint_surface(const platform::Material& m, float unit, const Face& face,
                   const ArgbPixels& out);
bool paint_picture(const platform::Picture& p, float unit, const ArgbPixels& out);
bool paint_round_rect(platform::Color c, float radius, const ArgbPixels& out);

} // namespace sdl
