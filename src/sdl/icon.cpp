#include "icon.hpp"

#include <algorithm>
#include <cmath>
#include <content/look.hpp>

namespace sdl {

namespace {
// `top` over `base` at x, y, straight alpha both.
void over(Pixels& base, const Pixels& top, int x0, int y0) {
    for (int y = 0; y < top.h; ++y)
        for (int x = 0; x < top.w; ++x) {
            int bx = x0 + x, by = y0 + y;
            if (bx < 0 || by < 0 || bx >= base.w || by >= base.h) continue;
            const std::uint8_t* t = &top.rgba[(static_cast<std::size_t>(y) * top.w + x) * 4];
            std::uint8_t* b = &base.rgba[(static_cast<std::size_t>(by) * base.w + bx) * 4];
            float ta = t[3] / 255.0f, ba = b[3] / 255.0f;
            float a = ta + ba * (1 - ta);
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
        int w = std::max(1, static_cast<int>(std::lround((sh.x + sh.w) * s)) - x);
        int h = std::max(1, static_cast<int>(std::lround((sh.y + sh.h) * s)) - y);
        over(icon, paint_round_rect(sh.colour, w, h, sh.radius * s), x, y);
    }
    return icon;
}

} // namespace sdl
