#pragma once

#include <array>
#include <content/modes.hpp>
#include <platform/random.hpp>

// The play scene's rules that need no scene: the task tables, the draws that
// make a task or a level-up reward, the swipe reading and the allowance.
// Each takes its draws from the generator in the order the game always has,
// so a seed gives the same game.
namespace play::rules {

// Font or Color: the face (also the ink colour) of one colour, the word of
// another; "ABC" means the word counts. Colours are numbered 1..4.
struct FontOrColorRow {
    int face;
    int word;
    bool abc;
    int right;
};
inline constexpr int font_or_color_rows = 24;
const FontOrColorRow& font_or_color(int row);

// Colour numbers on the top, bottom, left and right edge, for draw 0..23.
inline constexpr int edge_orders = 24;
const std::array<int, 4>& edge_order(int row);

// A sum with its result and three other results, all different.
struct MathTask {
    int op; // 0 "+", 1 "-", 2 "÷", 3 "*"
    int number1;
    int number2;
    std::array<int, 4> results; // the right one first
    // Which result stands left, right, top and bottom: 0 the right one.
    int layout;
};
MathTask math_task(platform::Random& rnd);
// "a+b=?" as the card shows it.
std::string math_text(const MathTask& t);
// Index into results of the result at the left, right, top and bottom edge.
const std::array<int, 4>& number_layout(int row);

// A swipe's summed axis movement read as 1 up, 2 down, 3 right, 4 left.
int swipe_direction(float x, float y);

// The allowance of the next task: it shrinks by 0.01 s a task and settles
// just below 1.3 s.
float next_allowance(float allowance);

// XP for a game's points: per point, and extra per full hundred.
struct GameXp {
    float xp;
    int hundreds;
};
GameXp game_xp(const content::Mode& mode, int points);

// What a level-up pays: diamonds or coins.
struct Reward {
    int diamonds;
    int coins;
    int draw; // the value drawn, -1 when none was
};
// Reaching level 2 always pays a diamond; every later level draws.
Reward level_reward(float new_level, platform::Random& rnd);

} // namespace play::rules
