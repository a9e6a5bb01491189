/*
 * Maps between output pixels, with y down, and canvas units, with y up from the centre. fit sets
 * the scale and bars that the conversions share; mouse and finger positions are first turned into
 * output pixels, then go through to_canvas.
 */
#include "letterbox.hpp"

#include <algorithm>
#include <platform/scene.hpp>

namespace sdl {

using platform::canvas_height;
using platform::canvas_width;

Letterbox Letterbox::fit(int out_w, int out_h) {
    Letterbox b;
    // At least 1, so the scale to_canvas divides by can't be zero.
    b.out_w = std::max(out_w, 1);
    b.out_h = std::max(out_h, 1);
    b.scale = std::min(static_cast<float>(b.out_w) / canvas_width,
                       static_cast<float>(b.out_h) / canvas_height);
    b.left = (static_cast<float>(b.out_w) - canvas_width * b.scale) / 2;
    b.top = (static_cast<float>(b.out_h) - canvas_height * b.scale) / 2;
    return b;
}

platform::Vec3 Letterbox::to_canvas(float px, float py) const {
    return {(px - left) / scale - canvas_width / 2, canvas_height / 2 - (py - top) / scale};
}

platform::Vec3 Letterbox::from_window(float x, float y, int window_w, int window_h) const {
    // 1600 output pixels across an 800 point window give 2.
    float sx = static_cast<float>(out_w) / static_cast<float>(std::max(window_w, 1));
    float sy = static_cast<float>(out_h) / static_cast<float>(std::max(window_h, 1));
    return to_canvas(x * sx, y * sy);
}

platform::Vec3 Letterbox::from_finger(float fx, float fy) const {
    return to_canvas(fx * static_cast<float>(out_w), fy * static_cast<float>(out_h));
}

float Letterbox::px_x(float x) const {
    return left + (x + canvas_width / 2) * scale;
}

float Letterbox::px_y(float y) const {
    return top + (canvas_height / 2 - y) * scale;
}

} // namespace sdl
