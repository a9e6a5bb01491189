#pragma once

#include <array>
#include <platform/math.hpp>
#include <platform/object.hpp>
#include <string>

// The shared look of every scene: palettes, backgrounds and the UI theme.
namespace look {

struct PaletteColour {
    const char* first;  // field name of the first material
    const char* second; // field name of the second material
    const char* word;
    platform::Color32 ink;
};

struct Palette {
    std::array<PaletteColour, 4> colours;
};

// The five palettes, numbered as "SelectetColor".
const std::array<Palette, 5>& palettes();
// The symbol that stands beside colour k (0..3) of palette p when the colour
// cue is on: one per colour word, so a colour has the same symbol in every
// palette and a player learns it once; the four of a palette differ in shape.
std::string_view colour_symbol(int p, int k);

// First (second = false) or second material of colour k (0..3) of palette p.
platform::Material palette_material(int p, int k, bool second);
// Background n (0..11), shown for "SELECTEDBACKGROUND" n; named Background1..12.
platform::Material background(int n);
// The colour background n shows on average, as the front ends paint it.
platform::Color background_mean(int n);

// WCAG contrast ratio of two colours, 1 to 21.
float contrast(platform::Color a, platform::Color b);
// The outline an edge bar gets on background n: light or dark, whichever
// stands out more.
platform::Color edge_outline(int n);
// An edge colour that does not stand out 3:1 from background n on its own
// gets the outline.
bool edge_needs_outline(platform::Color edge, int n);

// UI theme.
namespace theme {
inline constexpr platform::Color ink = platform::rgb(0xf4f1ea);
inline constexpr platform::Color ink_dim = platform::rgb(0xb9b4c7);
inline constexpr platform::Color panel = platform::rgb(0x221d33, 0.94f);
inline constexpr platform::Color panel_light = platform::rgb(0x3a3352);
inline constexpr platform::Color accent = platform::rgb(0xffb400);
inline constexpr platform::Color good = platform::rgb(0x3ecf8e);
inline constexpr platform::Color danger = platform::rgb(0xe5484d);
inline constexpr platform::Color locked = platform::rgb(0x5b566b);
inline constexpr platform::Color coin = platform::rgb(0xf5c542);
// The coin as every screen draws it: a gold disc, its rim and its mark.
inline constexpr platform::Color coin_rim = platform::rgb(0xb8860b);
inline constexpr const char* coin_mark = "$";
inline constexpr platform::Color diamond = platform::rgb(0x5ad1f0);
inline constexpr platform::Color backdrop = platform::rgb(0x15121f);
} // namespace theme

} // namespace look
