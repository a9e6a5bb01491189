/*
 * Builds the icon in software from one list of rounded rectangles. paint_icon scales each shape
 * from the 64 grid to pixels, has paint_round_rect draw it into its own ARGB buffer, then lays
 * that on the RGBA result with over. Shapes go on in list order, so later ones cover earlier ones.
 */
#include "icon.hpp"

#include <algorithm>
#include <cmath>
#include <content/look.hpp>

namespace sdl {

namespace {
// `top` (w by h ARGB words) over `base` at x, y, straight alpha both. A clear
// pixel of top leaves base as it was and an opaque one replaces it, as the
// sum gives them, without its divisions: most of the icon is one or the other.
void over(Pixels& base, const std::vector<std::uint32_t>& top, int w, int h, int x0, int y0) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int bx = x0 + x, by = y0 + y;
            // A shape forced to one pixel can start outside: at n = 1, grid x 52 rounds to 1.
            if (bx < 0 || by < 0 || bx >= base.w || by >= base.h) continue;
            std::uint32_t word = top[static_cast<std::size_t>(y) * w + x];
            const std::uint8_t t[4] = {
                static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 24)};
            if (t[3] == 0) continue;
            std::uint8_t* b = &base.rgba[(static_cast<std::size_t>(by) * base.w + bx) * 4];
            if (t[3] == 255) {
                std::copy(t, t + 4, b);
                continue;
            }
            float ta = t[3] / 255.0f, ba = b[3] / 255.0f;
            float a = ta + ba * (1 - ta);
            // Dividing by the joint alpha keeps the colour straight: over a clear base pixel, t's
            // colour comes out unchanged.
            for (int k = 0; k < 3; ++k)
                b[k] = static_cast<std::uint8_t>(
                    a > 0 ? std::lround((t[k] * ta + b[k] * ba * (1 - ta)) / a) : 0);
            b[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
}
} // namespace

const std::vector<IconShape>& icon_shapes() {
    static const std::vector<IconShape> shapes = [] {
        const auto& c = look::palettes()[0].colours;
        return std::vector<IconShape>{
            {0, 0, 64, 64, 14, look::theme::panel_light},
            {14, 5, 36, 7, 3.5f, platform::Color{c[0].ink}},
            {14, 52, 36, 7, 3.5f, platform::Color{c[2].ink}},
            {5, 14, 7, 36, 3.5f, platform::Color{c[3].ink}},
            {52, 14, 7, 36, 3.5f, platform::Color{c[1].ink}},
            {18, 18, 28, 28, 5, look::theme::ink},
            {21, 21, 22, 22, 2, platform::Color{c[1].ink}},
        };
    }();
    return shapes;
}

Pixels paint_icon(int n) {
    Pixels icon{n, n, std::vector<std::uint8_t>(static_cast<std::size_t>(n) * n * 4, 0)};
    float s = static_cast<float>(n) / icon_grid;
    for (const IconShape& sh : icon_shapes()) {
        int x = static_cast<int>(std::lround(sh.x * s)),
            y = static_cast<int>(std::lround(sh.y * s));
        // Both edges are rounded and the width is their difference, so shapes sharing a grid edge
        // share a pixel edge. At n = 32 the shape at x 5, width 7 runs from 3 to 6; rounding 3.5
        // by itself would give 4 and end at 7.
        int w = std::max(1, static_cast<int>(std::lround((sh.x + sh.w) * s)) - x);
        int h = std::max(1, static_cast<int>(std::lround((sh.y + sh.h) * s)) - y);
        std::vector<std::uint32_t> shape(static_cast<std::size_t>(w) * h);
        // The pitch is in bytes, hence w * 4 for a buffer of w words a row.
        paint_round_rect(sh.colour, sh.radius * s, {shape.data(), w, h, w * 4});
        over(icon, shape, w, h, x, y);
    }
    return icon;
}

} // namespace sdl
