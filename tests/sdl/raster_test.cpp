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

namespace {

TEST(Raster, AFaceContinuedPastItsEdgesMatchesTheFaceWhereTheyMeet) {
    // The canvas's background goes on around the canvas on a tall or wide
    // window; a seam would show where the two paintings meet.
    const Look looks[] = {Look::Gradient, Look::Radial,   Look::Stripes, Look::Dots,
                          Look::Checker,  Look::Grid,     Look::Waves,   Look::Triangles,
                          Look::Stars,    Look::Sunburst, Look::Hexagons};
    constexpr int fw = 80, fh = 142, margin = 20;
    for (Look look : looks) {
        SCOPED_TRACE(static_cast<int>(look));
        platform::Material m{"", fill, look, accent};
        sdl::Pixels face = sdl::paint_surface(m, fw, fh, 1);
        // The face with a band above it: the face is the lower part.
        sdl::Pixels tall = sdl::paint_surface(m, fw, fh + margin, 1, {fw, fh, 0, -margin / 2.0f});
        int differ = 0;
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x) {
                Px a = at(face, x, y), b = at(tall, x, y + margin);
                differ +=
                    std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1;
            }
        EXPECT_EQ(differ, 0);
    }
}

TEST(Raster, AGradientGoesOnInItsEndColoursAndAMirroredFaceMirrorsItsContinuation) {
    platform::Material m{"", fill, Look::Gradient, accent};
    // A band above the face and one below it.
    sdl::Pixels above = sdl::paint_surface(m, 10, 10, 1, {10, 100, 0, -55});
    sdl::Pixels below = sdl::paint_surface(m, 10, 10, 1, {10, 100, 0, 55});
    EXPECT_EQ(at(above, 5, 5).b, byte(fill.b));
    EXPECT_EQ(at(below, 5, 5).b, byte(accent.b));
    // Upside down, the face's top is its accent end.
    sdl::Pixels flipped = sdl::paint_surface(m, 10, 10, 1, {10, 100, 0, -55, false, true});
    EXPECT_EQ(at(flipped, 5, 5).b, byte(accent.b));
}

// Whether texture words hold every pixel of a plain painting, rows
// `pitch_px` words apart; the first pixel that differs is reported.
bool same(const sdl::Pixels& want, const std::vector<std::uint32_t>& got, int pitch_px) {
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x) {
            const std::uint8_t* c = &want.rgba[(static_cast<std::size_t>(y) * want.w + x) * 4];
            std::uint32_t argb = std::uint32_t{c[3]} << 24 | std::uint32_t{c[0]} << 16 |
                                 std::uint32_t{c[1]} << 8 | c[2];
            if (got[static_cast<std::size_t>(y) * pitch_px + x] != argb) {
                ADD_FAILURE() << "pixel " << x << "," << y << " of " << want.w << "x" << want.h;
                return false;
            }
        }
    return true;
}

// The renderer paints straight into texture memory as 0xAARRGGBB words and
// skips pixels a symmetric picture repeats; every pixel must still be the
// one painted without shortcuts.
TEST(Raster, PaintingIntoATextureGivesEveryPixelOfThePlainPainting) {
    const Color fill{0.9f, 0.3f, 0.2f, 1}, accent{0.1f, 0.2f, 0.8f, 0.7f};
    // Odd and even sizes: the middle column mirrors onto itself or not.
    const std::pair<int, int> sizes[]{{37, 21}, {40, 26}, {1, 1}, {2, 9}};
    for (auto [w, h] : sizes)
        for (int look = 0; look <= static_cast<int>(Look::Hexagons); ++look) {
            SCOPED_TRACE("look " + std::to_string(look) + ", " + std::to_string(w) + "x" +
                         std::to_string(h));
            // A row of slack past each line, as a texture's pitch may have.
            int pitch = w + 3;
            std::vector<std::uint32_t> px(static_cast<std::size_t>(pitch) * h);
            sdl::ArgbPixels to{px.data(), w, h, pitch * 4};
            for (int shape = 0; shape <= static_cast<int>(Shape::Arrow); ++shape) {
                platform::Picture p{"p", static_cast<Shape>(shape), fill, accent,
                                    "",  static_cast<Look>(look)};
                sdl::paint_picture(p, 0.5f, to);
                if (!same(sdl::paint_picture(p, w, h, 0.5f), px, pitch)) return;
            }
            platform::Material m{"m", fill, static_cast<Look>(look), accent};
            const sdl::Face faces[]{{static_cast<float>(w), static_cast<float>(h)},
                                    {60, 90, 0, -20, true, false},
                                    {60, 90, 13, 4, false, true}};
            for (const sdl::Face& f : faces) {
                sdl::paint_surface(m, 0.5f, f, to);
                if (!same(sdl::paint_surface(m, w, h, 0.5f, f), px, pitch)) return;
            }
            sdl::paint_round_rect(accent, 6, to);
            if (!same(sdl::paint_round_rect(accent, w, h, 6), px, pitch)) return;
        }
}

// Inside a panel, between its corners, a row's colour is worked out once and
// copied: at the sizes the screens use, with corners of less than a pixel
// and no straight part at all, it must still be every pixel of the plain
// painting.
TEST(Raster, APanelsRowsCopiedBetweenItsCornersGiveEveryPixelOfThePlainPainting) {
    const Color fill{0.2f, 0.6f, 0.9f, 0.95f}, accent{0.8f, 0.1f, 0.3f, 1};
    struct Case {
        int w, h;
        float unit;
    };
    const Case sizes[]{{224, 401, 0.56f}, {405, 56, 0.56f}, {191, 118, 1.3f}, {7, 3, 0.1f},
                       {1, 40, 0.5f},     {40, 1, 0.5f},    {2, 2, 3.0f}};
    for (const Case& c : sizes)
        for (Look look : {Look::Plain, Look::Stripes, Look::Gradient, Look::Dots}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", look " +
                         std::to_string(static_cast<int>(look)));
            std::vector<std::uint32_t> px(static_cast<std::size_t>(c.w) * c.h);
            sdl::ArgbPixels to{px.data(), c.w, c.h, c.w * 4};
            platform::Picture p{"p", Shape::RoundRect, fill, accent, "", look};
            sdl::paint_picture(p, c.unit, to);
            if (!same(sdl::paint_picture(p, c.w, c.h, c.unit), px, c.w)) return;
        }
    // The kit's own panels: radii around half a pixel, where the cover of
    // the straight part stops being whole, and larger than the panel.
    for (float radius : {0.0f, 0.3f, 0.49f, 0.5f, 0.51f, 1.0f, 6.0f, 500.0f}) {
        SCOPED_TRACE("radius " + std::to_string(radius));
        const int w = 120, h = 33;
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
        sdl::paint_round_rect(accent, radius, {px.data(), w, h, w * 4});
        if (!same(sdl::paint_round_rect(accent, w, h, radius), px, w)) return;
    }
}

} // namespace
