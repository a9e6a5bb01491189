#pragma once

#include <array>
#include <string_view>

// Every key the game keeps in the profile, and the default its readers pass.
namespace profile {

using namespace std::string_view_literals;

// int
inline constexpr auto COINS = "COINS"sv;
inline constexpr auto DIA = "DIA"sv;
inline constexpr auto TOTALCOINS = "TOTALCOINS"sv;
inline constexpr auto TOTALPOINTS = "TOTALPOINTS"sv;
inline constexpr auto MODUS = "MODUS"sv;
inline constexpr auto SelectetColor = "SelectetColor"sv;
inline constexpr auto SELECTEDBACKGROUND = "SELECTEDBACKGROUND"sv;
inline constexpr auto BonusDay = "BonusDay"sv;
// float
inline constexpr auto XP = "XP"sv;
inline constexpr auto NBXP = "NBXP"sv;
inline constexpr auto LEVEL = "LEVEL"sv;
// text
inline constexpr auto LASTMODE = "LASTMODE"sv;
inline constexpr auto TIMERUN = "TIMERUN"sv;
inline constexpr auto BUYEDMODES = "BUYEDMODES"sv;
inline constexpr auto BUYEDBACKGROUNDS = "BUYEDBACKGROUNDS"sv;
inline constexpr auto COLORS = "COLORS"sv;
inline constexpr auto INGAME = "INGAME"sv;
inline constexpr auto LastBonus = "LastBonus"sv;
inline constexpr auto Banned = "Banned"sv;
inline constexpr auto Fehler = "Fehler"sv;
inline constexpr auto Fehler2 = "Fehler2"sv;

// The one list of the keys above, which the profile loader reads; the eight
// records keys ("SCORE00" to "SCORE31") are made from the mode codes.
inline constexpr std::array all_keys{COINS,
                                     DIA,
                                     TOTALCOINS,
                                     TOTALPOINTS,
                                     MODUS,
                                     SelectetColor,
                                     SELECTEDBACKGROUND,
                                     BonusDay,
                                     XP,
                                     NBXP,
                                     LEVEL,
                                     LASTMODE,
                                     TIMERUN,
                                     BUYEDMODES,
                                     BUYEDBACKGROUNDS,
                                     COLORS,
                                     INGAME,
                                     LastBonus,
                                     Banned,
                                     Fehler,
                                     Fehler2};

namespace defaults {
inline constexpr float NBXP = 50;
// The records screen's default above level 80.
inline constexpr float NBXP_above_80 = 8000;
inline constexpr float LEVEL = 1;
inline constexpr auto LASTMODE_play = "-1"sv;
inline constexpr auto LASTMODE_menu = "0"sv;
inline constexpr auto TIMERUN = "false"sv;
inline constexpr auto BUYEDMODES = "0000"sv;
inline constexpr auto BUYEDBACKGROUNDS = "00000000000"sv;
inline constexpr auto COLORS = ".|.|.|."sv;
inline constexpr auto INGAME = "0"sv;
inline constexpr auto Banned = "0"sv;
} // namespace defaults

// Who opened the shop.
namespace ingame {
inline constexpr auto from_menu = "0"sv;
inline constexpr auto over_game = "1"sv;
inline constexpr auto sell_locked = "2"sv;
} // namespace ingame

// Game modes (key "MODUS").
enum Mode : int { ColorMode = 0, FontOrColorMode = 1, MathMode = 2, ColorRememberMode = 3 };

// Positions in "BUYEDMODES".
enum LockPosition : int {
    LockFontOrColor = 0,
    LockMath = 1,
    LockTimeRun = 2,
    LockColorRemember = 3
};

inline constexpr int mode_count = 4;
inline constexpr int background_count = 12;
inline constexpr int palette_count = 5;

} // namespace profile
