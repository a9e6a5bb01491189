#include "letterbox.hpp"

#include <algorithm>
#include <cmath>
#include <platform/scene.hpp>

namespace sdl {

using platform::canvas_height;
using platform::canvas_width;

namespace {

float inset(float v, float room) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, room) : 0;
}

} // namespace

Letterbox Letterbox::fit(int out_w, int out_h, Insets safe) {
    Letterbox b;
    b.out_w = std::max(out_w, 1);
    b.out_h = std::max(out_h, 1);
    auto w = static_cast<float>(b.out_w), h = static_cast<float>(b.out_h);
    // Insets that leave less than half the output are no safe area but a
    // wrong report; the canvas keeps at least that half.
    b.safe.left = inset(safe.left, w / 4);
    b.safe.right = inset(safe.right, w / 4);
    b.safe.top = inset(safe.top, h / 4);
    b.safe.bottom = inset(safe.bottom, h / 4);
    float room_w = w - b.safe.left - b.safe.right, room_h = h - b.safe.top - b.safe.bottom;
    b.scale = std::min(room_w / canvas_width, room_h / canvas_height);
    b.left = b.safe.left + (room_w - canvas_width * b.scale) / 2;
    b.top = b.safe.top + (room_h - canvas_height * b.scale) / 2;
    return b;
}

platform::Vec3 Letterbox::to_canvas(float px, float py) const {
    return {(px - left) / scale - canvas_width / 2, canvas_height / 2 - (py - top) / scale};
}

platform::Vec3 Letterbox::from_window(float x, float y, int window_w, int window_h) const {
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

float Letterbox::bottom() const {
    return top + canvas_height * scale;
}

Area Letterbox::bleed(float l, float b, float r, float t) const {
    // Within a canvas unit counts as reaching: sizes went through float scales.
    constexpr float near = 1;
    const float half_w = canvas_width / 2, half_h = canvas_height / 2;
    bool full_width = l <= -half_w + near && r >= half_w - near;
    bool up = t >= half_h - near && b < half_h;
    bool down = b <= -half_h + near && t > -half_h;
    if (!full_width || (!up && !down)) return {};
    return {0, up ? 0 : px_y(std::min(t, half_h)), static_cast<float>(out_w),
            down ? static_cast<float>(out_h) : px_y(std::max(b, -half_h))};
}

} // namespace sdl
