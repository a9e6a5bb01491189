/*
 * Holds the game's colour tables and works out from them how cards, edges and backgrounds look. A
 * palette and slot lead to a material or a symbol, a background number leads to its material. The
 * outline functions reduce that material to one average colour and compare contrasts against it.
 * Nothing here keeps changing state, and the tables are indexed with at(), so a bad palette, slot
 * or background number throws.
 */
#include "look.hpp"

#include <algorithm>
#include <cmath>

namespace look {

using platform::Color;
using platform::Color32;
using platform::Look;
using platform::Material;

// Slots 0 to 3 carry the game's answers, so their order matters to whoever stores a slot. Each
// word also needs an entry in the table of colour_symbol(), where it is matched letter by letter.
const std::array<Palette, 5>& palettes() {
    static const std::array<Palette, 5> all{{
        {{{{"RED", "RED2", "RED", {217, 0, 0, 255}},
           {"Green", "Green2", "GREEN", {0, 153, 93, 255}},
           {"Yellow", "Yellow2", "YELLOW", {210, 210, 0, 255}},
           {"Blue", "Blue2", "BLUE", {0, 0, 165, 255}}}}},
        {{{{"Col2Red", "Col2Red2", "RED", {214, 70, 39, 255}},
           {"Col2Green", "Col2Green2", "GREEN", {120, 223, 127, 255}},
           {"Col2Orange", "Col2Orange2", "ORANGE", {227, 166, 36, 255}},
           {"Col2Blue", "Col2Blue2", "BLUE", {79, 223, 228, 255}}}}},
        {{{{"Col3Green", "Col3Green2", "GREEN", {10, 217, 0, 255}},
           {"Col3Pink", "Col3Pink2", "PINK", {204, 0, 183, 255}},
           {"Col3Orange", "Col3Orange2", "ORANGE", {207, 83, 0, 255}},
           {"Col3Blue", "Col3Blue2", "BLUE", {0, 54, 164, 255}}}}},
        {{{{"Col4Green", "Col4Green2", "GREEN", {4, 55, 0, 255}},
           {"Col4Yellow", "Col4Yellow2", "YELLOW", {194, 196, 1, 255}},
           {"Col4Orange", "Col4Orange2", "ORANGE", {222, 90, 0, 255}},
           {"Col4Blue", "Col4Blue2", "BLUE", {0, 13, 139, 255}}}}},
        {{{{"Col5Violet", "Col5Violet2", "VIOLET", {201, 115, 203, 255}},
           {"Col5Gold", "Col5Gold2", "GOLD", {213, 180, 1, 255}},
           {"Col5Silver", "Col5Silver2", "SILVER", {186, 186, 186, 255}},
           {"Col5Turquoise", "Col5Turquoise2", "TURQUOISE", {48, 178, 167, 255}}}}},
    }};
    return all;
}

// The symbol follows the word, not the slot: GREEN is slot 1 in the first palette and slot 0 in
// the third, yet has the same circle in both. A word without an entry gives "?".
std::string_view colour_symbol(int p, int k) {
    struct Cue {
        std::string_view word, symbol;
    };
    static constexpr std::array<Cue, 10> cues{{
        {"RED", "\u25B2"},       // ▲
        {"GREEN", "\u25CF"},     // ●
        {"YELLOW", "\u2605"},    // ★
        {"BLUE", "\u25A0"},      // ■
        {"ORANGE", "\u25C6"},    // ◆
        {"PINK", "\u2665"},      // ♥
        {"VIOLET", "\u271A"},    // ✚
        {"GOLD", "\u25BC"},      // ▼
        {"SILVER", "\u2716"},    // ✖
        {"TURQUOISE", "\u2663"}, // ♣
    }};
    std::string_view word =
        palettes().at(static_cast<std::size_t>(p)).colours.at(static_cast<std::size_t>(k)).word;
    for (const Cue& c : cues)
        if (c.word == word) return c.symbol;
    return "?";
}

namespace {
// Moves from a towards b by t, 0 giving a and 1 giving b. The result is opaque whatever alpha the
// inputs have.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
} // namespace

Material palette_material(int p, int k, bool second) {
    const PaletteColour& c =
        palettes().at(static_cast<std::size_t>(p)).colours.at(static_cast<std::size_t>(k));
    Color main{c.ink};
    // The first surface is plain, so its accent is simply the main colour again.
    if (!second) return {c.first, main, Look::Plain, main};
    // Same colour, another surface: the answer stays the colour, the face varies.
    static constexpr std::array<Look, 4> looks{Look::Stripes, Look::Dots, Look::Rings,
                                               Look::Checker};
    // The pattern must show on bright and dark colours alike. Yellow {210, 210, 0} comes to about
    // 0.73 and gets a darker accent; blue {0, 0, 165} comes to about 0.07 and gets a lighter one.
    float lum = 0.3f * main.r + 0.59f * main.g + 0.11f * main.b;
    Color accent = lum > 0.5f ? mix(main, Color::black(), 0.28f) : mix(main, Color::white(), 0.32f);
    return {c.second, main, looks[static_cast<std::size_t>(k)], accent};
}

Material background(int n) {
    struct Bg {
        Look look;
        std::uint32_t main, accent;
    };
    // Patterns stay low in contrast: the edge colours must stand out on every one.
    static constexpr std::array<Bg, 12> all{{
        {Look::Gradient, 0x1b1630, 0x3b2f63},  // night violet, the free one
        {Look::Gradient, 0x0f3b57, 0x52b6c9},  // lagoon
        {Look::Stripes, 0x263238, 0x37474f},   // slate stripes
        {Look::Dots, 0x2d0f2f, 0x6e2a70},      // plum dots
        {Look::Radial, 0xffb36b, 0x8c2f39},    // sunset glow
        {Look::Checker, 0x14281d, 0x1f3d2c},   // forest checks
        {Look::Waves, 0x06283d, 0x0d3f73},     // ocean waves
        {Look::Triangles, 0x3d0c11, 0x511720}, // ember triangles
        {Look::Grid, 0x0b0b0f, 0x0e4f40},      // neon grid
        {Look::Stars, 0x050714, 0xdfe6ff},     // starfield
        {Look::Sunburst, 0x4a1e6b, 0x5b2c6f},  // sunburst
        {Look::Hexagons, 0x1e2a24, 0x3d5a38},  // honeycomb
    }};
    // Valid numbers are 0 to 11, while the names count from 1: number 0 is "Background1".
    const Bg& b = all.at(static_cast<std::size_t>(n));
    return {"Background" + std::to_string(n + 1), platform::rgb(b.main), b.look,
            platform::rgb(b.accent)};
}

Color background_mean(int n) {
    // How much of each look the accent covers, as the front ends paint it
    // (measured off the painted pictures; a test keeps the two together).
    auto share = [](Look l) {
        // A look without a case counts as about half covered. That suits gradients, stripes and
        // checks, but a sparse new pattern needs its own case, or the outline choice below rests
        // on a wrong average.
        switch (l) {
        case Look::Dots:
        case Look::Waves:
            return 0.17f;
        case Look::Triangles:
        case Look::Hexagons:
            return 0.21f;
        case Look::Grid:
            return 0.13f;
        case Look::Stars:
            return 0.02f;
        case Look::Plain:
            return 0.0f;
        default:
            return 0.49f;
        }
    };
    Material m = background(n);
    // For the starfield, number 9, the mean moves just 2% towards the accent: red goes from 5 to
    // about 9 of 255, so the sky stays nearly black.
    return mix(m.main, m.accent, share(m.look));
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 +
// 0.05). The order of the arguments does not matter, and the added 0.05 keeps black from causing a
// division by zero.
float contrast(Color a, Color b) {
    auto channel = [](float c) {
        // Undoes the sRGB curve, as luminance has to be summed from linear light.
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    auto luminance = [&](Color c) {
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Depends on the background alone, so all edges on it share one outline colour. On a tie the light
// one wins.
Color edge_outline(int n) {
    const Color light = platform::rgb(0xf4f1ea), dark = platform::rgb(0x15121f);
    Color mean = background_mean(n);
    return contrast(light, mean) >= contrast(dark, mean) ? light : dark;
}

bool edge_needs_outline(Color edge, int n) {
    // A little above 3:1, so the estimate of the mean cannot tip a colour under.
    return contrast(edge, background_mean(n)) < 3.3f;
}

} // namespace look
