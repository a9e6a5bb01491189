// The window's icon and the desktop's PNGs are painted from one list of
// shapes; painting takes shortcuts for clear and opaque pixels, which must
// give every pixel the shapes laid over each other one by one would.
#include <cmath>
#include <gtest/gtest.h>
#include <sdl/icon.hpp>
#include <string>

namespace {

// Each shape painted on its own and laid over the ones before, pixel by
// pixel, straight alpha both.
sdl::Pixels shapes_laid_over(int n) {
    sdl::Pixels icon{n, n, std::vector<std::uint8_t>(static_cast<std::size_t>(n) * n * 4, 0)};
    float s = static_cast<float>(n) / sdl::icon_grid;
    for (const sdl::IconShape& sh : sdl::icon_shapes()) {
        int x0 = static_cast<int>(std::lround(sh.x * s)),
            y0 = static_cast<int>(std::lround(sh.y * s));
        int w = std::max(1, static_cast<int>(std::lround((sh.x + sh.w) * s)) - x0);
        int h = std::max(1, static_cast<int>(std::lround((sh.y + sh.h) * s)) - y0);
        sdl::Pixels top = sdl::paint_round_rect(sh.colour, w, h, sh.radius * s);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int bx = x0 + x, by = y0 + y;
                if (bx < 0 || by < 0 || bx >= n || by >= n) continue;
                const std::uint8_t* t = &top.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                std::uint8_t* b = &icon.rgba[(static_cast<std::size_t>(by) * n + bx) * 4];
                float ta = t[3] / 255.0f, ba = b[3] / 255.0f;
                float a = ta + ba * (1 - ta);
                for (int k = 0; k < 3; ++k)
                    b[k] = static_cast<std::uint8_t>(
                        a > 0 ? std::lround((t[k] * ta + b[k] * ba * (1 - ta)) / a) : 0);
                b[3] = static_cast<std::uint8_t>(std::lround(a * 255));
            }
    }
    return icon;
}

TEST(Icon, EverySizeIsTheShapesLaidOverEachOtherPixelForPixel) {
    // The window's size and the desktop's, and sizes where edges fall between pixels.
    for (int n : {1, 7, 16, 24, 32, 48, 64, 100, 128, 256}) {
        SCOPED_TRACE(std::to_string(n) + " pixels");
        sdl::Pixels want = shapes_laid_over(n), got = sdl::paint_icon(n);
        ASSERT_EQ(got.w, n);
        ASSERT_EQ(got.h, n);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < want.rgba.size(); ++i)
            differ += want.rgba[i] != got.rgba[i];
        EXPECT_EQ(differ, 0u);
    }
}

} // namespace
