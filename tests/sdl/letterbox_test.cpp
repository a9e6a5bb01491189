/*
 * Checks how window pixels, mouse positions and finger positions map to canvas points, whose
 * origin is the centre with y pointing up. A Letterbox is first fitted to an output size, which
 * settles the bars, and points are then sent through it in both directions. Drawing and input have
 * to share this mapping, or a press would land beside what is seen.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <platform/scene.hpp>
#include <sdl/letterbox.hpp>

namespace {

constexpr float half_w = platform::canvas_width / 2, half_h = platform::canvas_height / 2;

TEST(Letterbox, TheCanvasCornersLandOnTheCornersOfItsBoxInAnyWindow) {
    struct Case {
        int w, h;
        float left, top; // expected bars
    };
    // A bar is half the space left over: (1400 - 800) / 2 = 300 at the sides, (2000 - 1422) / 2 =
    // 289 above. At 390 wide the canvas is about 693 high, leaving (844 - 693) / 2, roughly 75.
    const Case cases[] = {
        {800, 1422, 0, 0},    // the canvas's own shape
        {1400, 1422, 300, 0}, // wider: bars left and right
        {800, 2000, 0, 289},  // taller: bars above and below
        {390, 844, 0, 75.3f}, // a phone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        sdl::Letterbox b = sdl::Letterbox::fit(c.w, c.h);
        EXPECT_NEAR(b.left, c.left, 0.5f);
        EXPECT_NEAR(b.top, c.top, 0.5f);
        platform::Vec3 tl = b.to_canvas(b.left, b.top);
        EXPECT_NEAR(tl.x, -half_w, 0.01f);
        EXPECT_NEAR(tl.y, half_h, 0.01f);
        platform::Vec3 br =
            b.to_canvas(static_cast<float>(c.w) - b.left, static_cast<float>(c.h) - b.top);
        EXPECT_NEAR(br.x, half_w, 0.05f);
        EXPECT_NEAR(br.y, -half_h, 0.05f);
        // Drawing and hit testing agree: canvas to pixels and back.
        platform::Vec3 p = b.to_canvas(b.px_x(123), b.px_y(-456));
        EXPECT_NEAR(p.x, 123, 0.01f);
        EXPECT_NEAR(p.y, -456, 0.01f);
    }
}

TEST(Letterbox, MouseAndFingersReachTheSameCanvasPointOnADenseScreen) {
    // A window of 450x800 points with twice as many output pixels.
    sdl::Letterbox b = sdl::Letterbox::fit(900, 1600);
    // The mouse comes in window points and needs the window's size to be scaled: 225 of 450 is
    // pixel 450 of 900. A finger comes as a fraction, so 0.5 is that same middle.
    platform::Vec3 mouse = b.from_window(225, 400, 450, 800);
    platform::Vec3 finger = b.from_finger(0.5f, 0.5f);
    EXPECT_NEAR(mouse.x, 0, 0.01f);
    EXPECT_NEAR(mouse.y, 0, 0.01f);
    EXPECT_NEAR(finger.x, 0, 0.01f);
    EXPECT_NEAR(finger.y, 0, 0.01f);
    platform::Vec3 corner = b.from_window(0, 0, 450, 800);
    EXPECT_EQ(corner, b.from_finger(0, 0));
    EXPECT_NEAR(corner.x, -half_w, 0.01f);
}

TEST(Letterbox, ANoughtSizedWindowStillMapsToFiniteCanvasPoints) {
    // Nothing fits into a size of nought, and a plain division by the scale or the window size
    // would give infinity or NaN.
    sdl::Letterbox b = sdl::Letterbox::fit(0, 0);
    platform::Vec3 p = b.from_window(10, 10, 0, 0);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

} // namespace
