#pragma once

#include <array>
#include <cstdint>
#include <platform/math.hpp>
#include <profile/keys.hpp>
#include <string>
#include <string_view>

// Every facet of the four game modes, one row each: the play scene, the menu,
// the shop, the records screen and the autoplayer read them here.
namespace content {

// A purchase that unlocks a mode or the Time-Run in the shop.
struct Unlock {
    int lock;                    // position in "BUYEDMODES"; -1: free from the start
    int price;                   // coins
    std::string_view event;      // analytics event of the purchase
    std::string_view shop_label; // the shop's label once bought, and above the price
    std::string_view glyph;      // the shop's icon; a mode's own, as its tile shows it
    std::uint32_t tint;
};

// What stands at the four edges: colours to match, or numbers to pick from.
enum class Edges { Colours, Numbers };
// What the summary reveals after the game.
enum class Reveal { Nothing, Sum, AnswerColour };

struct Mode {
    int digit;             // "MODUS", and the first character of a record code
    std::string_view name; // menu tile label, records lines
    // Menu tile: its object, the operation that plays the mode, the picture
    // it wears while locked, and its look.
    std::string_view tile;
    std::string_view operation;
    std::string_view locked_tile;
    std::string_view glyph;
    std::uint32_t fill;
    std::uint32_t shade;
    platform::Vec3 tile_at;
    Unlock unlock;
    int coin_rate;        // coins per right answer
    float xp_per_point;   // XP per point at game over
    float xp_per_hundred; // extra XP per full hundred points
    float allowance;      // seconds for the first task; a Time-Run has 30 for all
    Edges edges;
    Reveal reveal;
};

inline constexpr std::array<Mode, 4> modes{{
    {profile::ColorMode,
     "Color",
     "Color",
     "ColorPlay",
     "",
     "\u25CF",
     0x3e8ef7,
     0x1c4fa8,
     {-185, 175},
     {-1, 0, "", "", "", 0},
     1,
     2,
     150,
     3.0f,
     Edges::Colours,
     Reveal::Nothing},
    {profile::FontOrColorMode,
     "Font or Color",
     "FontColor",
     "FontColorPlay",
     "FontOrColorLocked",
     "Aa",
     0x9b5de5,
     0x5b2a9e,
     {185, 175},
     {profile::LockFontOrColor, 500, "FontModeBuy", "Font or Color", "", 0},
     2,
     3,
     225,
     3.5f,
     Edges::Colours,
     Reveal::Nothing},
    {profile::MathMode,
     "Math",
     "Math",
     "MathPlay",
     "MathLocked",
     "\u00F7",
     0x00b894,
     0x006b56,
     {-185, -55},
     {profile::LockMath, 1500, "MathModeBuy", " Math", "", 0},
     3,
     4,
     300,
     4.0f,
     Edges::Numbers,
     Reveal::Sum},
    {profile::ColorRememberMode,
     "Color Remember",
     "ColorRemeber",
     "ColorRemeberPlay",
     "ColorRememberLocked",
     "\u21BA",
     0xf3722c,
     0xa13e0c,
     {185, -55},
     {profile::LockColorRemember, 1500, "RememberModeBuy", "Color Remember", "", 0},
     3,
     4,
     300,
     3.5f,
     Edges::Colours,
     Reveal::AnswerColour},
}};

// The Time-Run: a variant of every mode, locked like one.
inline constexpr Unlock time_run{
    profile::LockTimeRun, 1000, "TimeModeBuy", "TimeRun", "30s", 0xffb400};
inline constexpr float time_run_allowance = 30;

inline constexpr int mode_count = static_cast<int>(modes.size());
static_assert(mode_count == profile::mode_count);

constexpr bool known_mode(int digit) {
    return digit >= 0 && digit < mode_count;
}
// The row of a known mode.
constexpr const Mode& mode(int digit) {
    return modes.at(static_cast<std::size_t>(digit));
}

// Everything the shop sells on its modes page, by "BUYEDMODES" position:
// the modes that are not free, and the Time-Run.
inline constexpr std::size_t unlock_count = [] {
    std::size_t n = 1;
    for (const Mode& m : modes)
        n += m.unlock.lock >= 0 ? 1 : 0;
    return n;
}();
const std::array<Unlock, unlock_count>& unlocks();

// The shop's price line below an unlock's label.
std::string price_line(const Unlock& u);
// The price as a locked menu tile shows it: "500 coins".
std::string price_text(const Unlock& u);
// The records screen's label of a mode and variant.
std::string record_label(const Mode& m, bool time_run);

} // namespace content
