#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The player's settings. They live in the profile table beside the game's
// keys, as ints 0/1; a missing key is the default. They change how the game
// looks and sounds, never a rule.
namespace profile {

using namespace std::string_view_literals;

inline constexpr auto opt_sound = "opt.sound"sv;
inline constexpr auto opt_haptics = "opt.haptics"sv;
inline constexpr auto opt_motion = "opt.motion"sv;     // 1: reduced motion
inline constexpr auto opt_cue = "opt.cue"sv;           // 1: a symbol beside every colour
inline constexpr auto opt_textsize = "opt.textsize"sv; // 1: large texts

inline constexpr std::array option_keys{opt_sound, opt_haptics, opt_motion, opt_cue, opt_textsize};

struct OptionDefaults {
    bool sound = true;
    bool haptics = true;
    bool reduced_motion = false;
    bool cue = false;
    bool large_text = false;
};

// Large texts are this much bigger where the layout allows.
inline constexpr float large_text_scale = 1.2f;

} // namespace profile
