#pragma once

#include <platform/math.hpp>

namespace sdl {

// Where the fixed canvas sits in the window's output pixels: scaled to fit,
// centred, with bars on the two sides that are left over.
struct Letterbox {
    int out_w = 1, out_h = 1;
    float scale = 1; // output pixels per canvas unit
    float left = 0, top = 0;

    static Letterbox fit(int out_w, int out_h);
    // Output pixels to canvas units (origin in the centre, y up).
    platform::Vec3 to_canvas(float px, float py) const;
    // A mouse position in window points; on a high-density screen a window
    // of `window_w` points has more output pixels.
    platform::Vec3 from_window(float x, float y, int window_w, int window_h) const;
    // A finger position, 0..1 across the window's width and height.
    platform::Vec3 from_finger(float fx, float fy) const;
    float px_x(float canvas_x) const;
    float px_y(float canvas_y) const;
};

} // namespace sdl
