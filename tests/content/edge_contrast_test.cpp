// Every edge colour of every palette must stand out from every background:
// measured on the backgrounds as the front ends paint them.
#include <content/look.hpp>
#include <gtest/gtest.h>
#include <profile/keys.hpp>
#include <sdl/raster.hpp>

namespace {

using platform::Color;

Color painted_mean(int n) {
    sdl::Pixels px = sdl::paint_surface(look::background(n), 200, 356, 0.25f);
    double sum[3] = {0, 0, 0};
    for (std::size_t i = 0; i < px.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            sum[c] += px.rgba[i + static_cast<std::size_t>(c)];
    double n_px = static_cast<double>(px.rgba.size() / 4) * 255;
    return {static_cast<float>(sum[0] / n_px), static_cast<float>(sum[1] / n_px),
            static_cast<float>(sum[2] / n_px), 1};
}

TEST(EdgeContrast, EveryPaletteColourStandsOutThreeToOneOnEveryBackgroundWithItsOutline) {
    for (int n = 0; n < profile::background_count; ++n) {
        Color mean = painted_mean(n);
        Color outline = look::edge_outline(n);
        for (int p = 0; p < profile::palette_count; ++p)
            for (const auto& colour : look::palettes()[static_cast<std::size_t>(p)].colours) {
                Color edge{colour.ink};
                float bar = look::contrast(edge, mean);
                float best = look::edge_needs_outline(edge, n)
                                 ? std::max(bar, look::contrast(outline, mean))
                                 : bar;
                EXPECT_GE(best, 3.0f) << "background " << n + 1 << ", palette " << p << ", "
                                      << colour.word << ": " << bar << ":1 alone";
            }
    }
}

// The play scene decides on outlines from the mean the content layer knows
// without painting; it must be the mean the player sees.
TEST(EdgeContrast, TheKnownMeanOfEachBackgroundIsThePaintedOne) {
    for (int n = 0; n < profile::background_count; ++n) {
        Color known = look::background_mean(n), seen = painted_mean(n);
        EXPECT_NEAR(known.r, seen.r, 0.03f) << "background " << n + 1;
        EXPECT_NEAR(known.g, seen.g, 0.03f) << "background " << n + 1;
        EXPECT_NEAR(known.b, seen.b, 0.03f) << "background " << n + 1;
    }
}

TEST(EdgeContrast, ContrastFollowsTheWcagDefinition) {
    EXPECT_NEAR(look::contrast(Color::white(), Color::black()), 21.0f, 0.01f);
    EXPECT_NEAR(look::contrast(Color::black(), Color::black()), 1.0f, 1e-6f);
    // #777777 on white is the usual example of just under 4.5:1.
    EXPECT_NEAR(look::contrast(platform::rgb(0x777777), Color::white()), 4.48f, 0.01f);
}

} // namespace
