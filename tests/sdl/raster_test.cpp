// The rasteriser paints on the CPU, so its pictures are checked here pixel by
// pixel, without a display.
#include <cstdlib>
#include <gtest/gtest.h>
#include <platform/object.hpp>
#include <sdl/raster.hpp>

namespace {

using platform::Color;
using platform::Look;
using platform::Shape;

struct Px {
    int r, g, b, a;
};
Px at(const sdl::Pixels& p, int x, int y) {
    const std::uint8_t* c = &p.rgba[(static_cast<std::size_t>(y) * p.w + x) * 4];
    return {c[0], c[1], c[2], c[3]};
}
int byte(float v) {
    return static_cast<int>(v * 255 + 0.5f);
}

const Color fill = platform::rgb(0x3080c0);
const Color accent = platform::rgb(0xf0d020);

TEST(Raster, EachShapeCoversItsMiddleAndRoundShapesLeaveTheCornersClear) {
    struct Case {
        Shape shape;
        bool middle_covered;
        bool corners_clear;
    };
    const Case cases[] = {
        {Shape::Rect, true, false}, {Shape::RoundRect, true, true}, {Shape::Circle, true, true},
        {Shape::Ring, false, true}, {Shape::Check, false, true},    {Shape::Padlock, true, true},
        {Shape::Star, true, true},  {Shape::Gem, true, true},       {Shape::Disc, true, true},
        {Shape::Arrow, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        platform::Picture pic{"", c.shape, fill, accent, "", Look::Plain};
        sdl::Pixels p = sdl::paint_picture(pic, 64, 48, 1);
        ASSERT_EQ(p.w, 64);
        ASSERT_EQ(p.h, 48);
        ASSERT_EQ(p.rgba.size(), 64u * 48u * 4u);
        EXPECT_EQ(at(p, 32, 24).a == 255, c.middle_covered) << at(p, 32, 24).a;
        for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}})
            EXPECT_EQ(at(p, x, y).a == 0, c.corners_clear) << x << "," << y;
    }
}

TEST(Raster, TheMiddleOfAFaceShowsItsMainColour) {
    // A task asks for the colour in the middle of the card, whatever its look.
    // Gradient, Radial and Sunburst run across or out of the middle and Bricks
    // lays mortar through it; they are backgrounds only.
    const Look looks[] = {Look::Plain,   Look::Stripes,   Look::Dots,     Look::Checker,
                          Look::Outline, Look::Rings,     Look::Diagonal, Look::Grid,
                          Look::Waves,   Look::Triangles, Look::Stars,    Look::Hexagons};
    for (Look look : looks) {
        SCOPED_TRACE(static_cast<int>(look));
        platform::Material m{"", fill, look, accent};
        sdl::Pixels p = sdl::paint_surface(m, 300, 300, 1.5f);
        // Most of a small patch in the middle, so an edge through the very
        // centre pixel does not decide it.
        int main_colour = 0, seen = 0;
        for (int y = 146; y < 154; ++y)
            for (int x = 146; x < 154; ++x, ++seen) {
                Px c = at(p, x, y);
                main_colour += std::abs(c.r - byte(fill.r)) <= 2 &&
                               std::abs(c.g - byte(fill.g)) <= 2 &&
                               std::abs(c.b - byte(fill.b)) <= 2 && c.a == 255;
            }
        EXPECT_GT(main_colour, seen * 3 / 4) << main_colour << " of " << seen;
    }
}

TEST(Raster, RoundRectEdgesAreSmoothAndItsInsideSolid) {
    sdl::Pixels p = sdl::paint_round_rect(fill, 40, 20, 6);
    EXPECT_EQ(at(p, 20, 10).a, 255);
    EXPECT_EQ(at(p, 0, 0).a, 0);
    // Along the straight top edge a pixel is half covered at most once in a
    // row: partly covered pixels only where the corner curves.
    int partial = 0;
    for (int x = 0; x < 40; ++x)
        if (int a = at(p, x, 1).a; a > 0 && a < 255) ++partial;
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, 12);
    EXPECT_EQ(at(p, 20, 0).a, 255);
    Px c = at(p, 20, 10);
    EXPECT_EQ(c.r, byte(fill.r));
    EXPECT_EQ(c.b, byte(fill.b));
}

TEST(Raster, SizesOfNothingPaintOnePixel) {
    platform::Picture pic{"", Shape::Disc, fill, accent, "", Look::Plain};
    for (auto [w, h] : {std::pair{0, 0}, {-5, 3}, {3, -5}}) {
        sdl::Pixels p = sdl::paint_picture(pic, w, h, 1);
        EXPECT_EQ(p.rgba.size(), static_cast<std::size_t>(p.w) * p.h * 4);
        EXPECT_GE(p.w, 1);
        EXPECT_GE(p.h, 1);
    }
}

} // namespace
