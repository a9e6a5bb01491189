#pragma once

#include <platform/math.hpp>

namespace sdl {

// Edges of the output the system keeps for itself (a notch, rounded corners,
// a home bar), in output pixels.
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
};

// A rectangle in output pixels, x right and y down.
struct Area {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Where the fixed canvas sits in the window's output pixels: scaled to fit
// inside the safe area, centred there, with the space left over around it.
struct Letterbox {
    int out_w = 1, out_h = 1;
    float scale = 1; // output pixels per canvas unit
    float left = 0, top = 0;
    Insets safe;

    static Letterbox fit(int out_w, int out_h, Insets safe = {});
    // Output pixels to canvas units (origin in the centre, y up).
    platform::Vec3 to_canvas(float px, float py) const;
    // A mouse position in window points; on a high-density screen a window
    // of `window_w` points has more output pixels.
    platform::Vec3 from_window(float x, float y, int window_w, int window_h) const;
    // A finger position, 0..1 across the window's width and height.
    platform::Vec3 from_finger(float fx, float fy) const;
    float px_x(float canvas_x) const;
    float px_y(float canvas_y) const;
    float bottom() const;

    // How far an element with this box (canvas units: left, bottom, right,
    // top) goes on past the canvas, in output pixels; empty if it stops at
    // the canvas. One that spans the canvas's whole width and reaches its
    // top or bottom edge (a backdrop, a veil, a header bar) belongs to the
    // screen's background rather than to the play area: it goes on sideways
    // to the window's edges, and past each of those two canvas edges it
    // reaches to the window's edge there.
    Area bleed(float l, float b, float r, float t) const;
};

} // namespace sdl
