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
    sdl::Letterbox b = sdl::Letterbox::fit(0, 0);
    platform::Vec3 p = b.from_window(10, 10, 0, 0);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(Letterbox, TheCanvasFitsInsideTheSafeAreaAndMapsThereBothWays) {
    struct Case {
        const char* what;
        int w, h;
        sdl::Insets safe;
        float left, top, scale;
    };
    const Case cases[] = {
        // A phone with a notch and a home bar, at twice the CSS pixels:
        // still as wide as the screen, centred between the two.
        {"notch", 780, 1688, {94, 0, 68, 0}, 0, 94 + (1688 - 94 - 68 - 1387.35f) / 2, 0.975f},
        // Turned, the notch is at the side: the canvas is as tall as the screen.
        {"side notch", 1688, 780, {0, 0, 0, 94}, 94 + (1688 - 94 - 438.8f) / 2, 0, 0.5485f},
        // A safe area shorter than the canvas needs makes the canvas smaller.
        {"deep bar",
         780,
         1400,
         {60, 0, 60, 0},
         (780 - 800 * 1280 / 1422.0f) / 2,
         60,
         1280 / 1422.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::Letterbox b = sdl::Letterbox::fit(c.w, c.h, c.safe);
        EXPECT_NEAR(b.scale, c.scale, 0.001f);
        EXPECT_NEAR(b.left, c.left, 0.5f);
        EXPECT_NEAR(b.top, c.top, 0.5f);
        EXPECT_GE(b.top, c.safe.top - 0.01f);
        EXPECT_LE(b.bottom(), static_cast<float>(c.h) - c.safe.bottom + 0.01f);
        EXPECT_GE(b.left, c.safe.left - 0.01f);
        // A finger where the canvas shows a point finds that point.
        platform::Vec3 p = b.from_finger(b.px_x(-321) / static_cast<float>(c.w),
                                         b.px_y(654) / static_cast<float>(c.h));
        EXPECT_NEAR(p.x, -321, 0.05f);
        EXPECT_NEAR(p.y, 654, 0.05f);
    }
}

TEST(Letterbox, InsetsThatCannotBeTrueLeaveTheCanvasOnScreen) {
    const float nan = std::nanf("");
    for (sdl::Insets bad : {sdl::Insets{nan, nan, nan, nan}, sdl::Insets{-50, -50, -50, -50},
                            sdl::Insets{5000, 5000, 5000, 5000}}) {
        sdl::Letterbox b = sdl::Letterbox::fit(390, 844, bad);
        EXPECT_TRUE(std::isfinite(b.scale) && std::isfinite(b.left) && std::isfinite(b.top));
        EXPECT_GE(b.scale, 0.2f);
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.bottom(), 844.01f);
    }
}

TEST(Letterbox, OnlyFullWidthElementsAtTheTopOrBottomEdgeGoOnPastTheCanvas) {
    // A phone's window: 75 pixels above and below the canvas.
    sdl::Letterbox b = sdl::Letterbox::fit(390, 844);
    const float top = b.top, bottom = b.bottom();
    struct Case {
        const char* what;
        float l, bot, r, t;
        bool bleeds;
        float y0, y1; // where it reaches, when it does
    };
    const Case cases[] = {
        {"backdrop", -half_w, -half_h, half_w, half_h, true, 0, 844},
        {"veil twice the canvas", -800, -1422, 800, 1422, true, 0, 844},
        {"a float short of the canvas", -399.6f, -710.6f, 399.6f, 710.6f, true, 0, 844},
        {"header bar", -400, 501, 400, 711, true, 0, top + 210 * b.scale},
        {"footer bar", -400, -711, 400, -600, true, bottom - 111 * b.scale, 844},
        {"time bar, not full width", -300, 672, 300, 711, false, 0, 0},
        {"full width, in the middle", -400, -100, 400, 100, false, 0, 0},
        {"a page beside the canvas", 400, -711, 1200, 711, false, 0, 0},
        {"above the canvas", -400, 720, 400, 800, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::Area a = b.bleed(c.l, c.bot, c.r, c.t);
        ASSERT_EQ(!a.empty(), c.bleeds);
        if (!c.bleeds) continue;
        EXPECT_EQ(a.x0, 0);
        EXPECT_EQ(a.x1, 390);
        EXPECT_NEAR(a.y0, c.y0, 0.01f);
        EXPECT_NEAR(a.y1, c.y1, 0.01f);
    }
}

} // namespace
