#pragma once

#include <platform/context.hpp>
#include <string>
#include <string_view>

// What the game tells the front ends to show and play: the names of the
// presentation events and what each one's value means. Emitting one changes
// nothing in the game; a front end that ignores them plays the same game.
namespace content {

namespace event {
// A right answer; value: the edge swiped (1 up, 2 down, 3 right, 4 left).
inline constexpr std::string_view right = "right";
// A wrong answer; value: the edge that held the right answer, 0 if none did.
inline constexpr std::string_view wrong = "wrong";
// The task time ran out before a swipe; value: the edge of the right answer.
inline constexpr std::string_view late = "late";
// Time-Run: a lost task cost time; value: the seconds taken.
inline constexpr std::string_view penalty = "penalty";
// value: the new level.
inline constexpr std::string_view level_up = "level_up";
// Coins booked to the balance; value: how many.
inline constexpr std::string_view coins = "coins";
// Something bought in the shop; value: its price in coins.
inline constexpr std::string_view purchase = "purchase";
// A finger pressed a button; value: 0.
inline constexpr std::string_view button = "button";
// The daily bonus was granted; value: the day of the cycle, 1 to 12.
inline constexpr std::string_view daily_bonus = "daily_bonus";
// The summary of a daily game's result asked to share its line; value: 0.
// The front end writes the line (with the code of the day's replay) to the
// clipboard or the system's share sheet.
inline constexpr std::string_view share = "share";
// The summary of a daily game's result asked for the day's replay; value: 0.
// The front end hands the file over: a download in the browser, its place
// beside the profile on the desktop.
inline constexpr std::string_view save_replay = "save_replay";
// Another scene came into view; value: its build index.
inline constexpr std::string_view scene = "scene";
} // namespace event

inline void emit(const platform::Services& s, std::string_view name, int value = 0) {
    s.presentation.emit({std::string(name), value});
}

} // namespace content
