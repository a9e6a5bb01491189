/*
 * Works out tasks, swipe directions, time allowance, XP and level rewards from the arguments
 * alone, with fixed tables and no state of its own. Randomness comes from the caller's generator,
 * so adding, dropping or reordering a draw changes every result drawn after it.
 */
#include "rules.hpp"

#include <cmath>
#include <platform/text.hpp>

namespace play::rules {

namespace {

// Each ordered pair of different values from 1 to 4 appears twice: with true the last number
// repeats the second, with false the first.
constexpr std::array<FontOrColorRow, font_or_color_rows> font_or_color_table{{
    {1, 4, true, 4},  {1, 4, false, 1}, {1, 2, true, 2},  {1, 2, false, 1}, {1, 3, true, 3},
    {1, 3, false, 1}, {2, 4, true, 4},  {2, 4, false, 2}, {2, 1, true, 1},  {2, 1, false, 2},
    {2, 3, true, 3},  {2, 3, false, 2}, {3, 4, true, 4},  {3, 4, false, 3}, {3, 2, true, 2},
    {3, 2, false, 3}, {3, 1, true, 1},  {3, 1, false, 3}, {4, 2, true, 2},  {4, 2, false, 4},
    {4, 1, true, 1},  {4, 1, false, 4}, {4, 3, true, 3},  {4, 3, false, 4},
}};

// All 24 orders of 1 to 4, unsorted; moving a row changes what a given row number means.
constexpr std::array<std::array<int, 4>, edge_orders> edge_order_table{{
    {1, 2, 4, 3}, {1, 2, 3, 4}, {1, 4, 2, 3}, {1, 4, 3, 2}, {1, 3, 4, 2}, {1, 3, 2, 4},
    {2, 1, 4, 3}, {2, 1, 3, 4}, {2, 3, 1, 4}, {2, 3, 4, 1}, {2, 4, 1, 3}, {2, 4, 3, 1},
    {3, 1, 2, 4}, {3, 1, 4, 2}, {3, 4, 2, 1}, {3, 4, 1, 2}, {3, 2, 1, 4}, {3, 2, 4, 1},
    {4, 1, 3, 2}, {4, 1, 2, 3}, {4, 2, 1, 3}, {4, 2, 3, 1}, {4, 3, 1, 2}, {4, 3, 2, 1},
}};

constexpr std::array<std::array<int, 4>, 24> number_layout_table{{
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {0, 3, 2, 1},
    {1, 0, 3, 2}, {1, 0, 2, 3}, {1, 2, 0, 3}, {1, 2, 3, 0}, {1, 3, 0, 2}, {1, 3, 2, 0},
    {2, 0, 1, 3}, {2, 0, 3, 1}, {2, 1, 3, 0}, {2, 1, 0, 3}, {2, 3, 1, 0}, {2, 3, 0, 1},
    {3, 0, 1, 2}, {3, 2, 0, 1}, {3, 0, 2, 1}, {3, 1, 2, 0}, {3, 1, 0, 2}, {3, 2, 1, 0},
}};

constexpr std::array<const char*, 4> op_text{"+", "-", "÷", "*"};

} // namespace

// The lookups use at(), so a row outside the table throws; a negative one turns into a huge index
// and throws too.
const FontOrColorRow& font_or_color(int row) {
    return font_or_color_table.at(static_cast<std::size_t>(row));
}

const std::array<int, 4>& edge_order(int row) {
    return edge_order_table.at(static_cast<std::size_t>(row));
}

const std::array<int, 4>& number_layout(int row) {
    return number_layout_table.at(static_cast<std::size_t>(row));
}

MathTask math_task(platform::Random& rnd) {
    MathTask t{};
    t.op = rnd.draw(4);
    // The right result always sits in slot 0; the wrong ones are checked against it below.
    int& solution = t.results[0];
    switch (t.op) {
    case 0:
        solution = rnd.draw(1, 121);
        t.number2 = rnd.draw(solution);
        t.number1 = solution - t.number2;
        break;
    case 1:
        t.number1 = rnd.draw(1, 121);
        t.number2 = rnd.draw(t.number1);
        solution = t.number1 - t.number2;
        break;
    case 2:
        // Built backwards from the quotient so the division has no remainder: divisor 3 and
        // quotient 7 give 21÷3.
        t.number2 = rnd.draw(1, 11);
        solution = rnd.draw(1, 11);
        t.number1 = solution * t.number2;
        break;
    default:
        t.number1 = rnd.draw(1, 11);
        t.number2 = rnd.draw(1, 11);
        solution = t.number1 * t.number2;
        break;
    }
    // A quotient is small: its wrong results are too. Others lie within 20.
    auto wrong = [&] {
        if (t.op == 2) return rnd.draw(1, 11);
        int s = solution;
        return s > 20 ? rnd.draw(s - 20, s + 20) : rnd.draw(0, s + 20);
    };
    for (std::size_t i = 1; i < t.results.size(); ++i) {
        bool taken;
        // Redraws until the value differs from the solution and the earlier wrong results, so the
        // number of draws varies.
        do {
            t.results[i] = wrong();
            taken = false;
            for (std::size_t j = 0; j < i; ++j)
                taken = taken || t.results[i] == t.results[j];
        } while (taken);
    }
    t.layout = rnd.draw(24);
    return t;
}

// The operator index must match the cases in math_task: 21, 2 and 3 give "21÷3=?".
std::string math_text(const MathTask& t) {
    return platform::to_text(t.number1) + op_text[static_cast<std::size_t>(t.op)] +
           platform::to_text(t.number2) + "=?";
}

// Up needs a steeper swipe than down: (1, 1.8) counts as right, (1, -1.8) as down. No movement at
// all gives 4.
int swipe_direction(float x, float y) {
    if (y > 2 * std::fabs(x)) return 1;
    if (std::fabs(y) > 1.5f * std::fabs(x) && y < 0) return 2;
    if (x > 0) return 3;
    return 4;
}

float next_allowance(float allowance) {
    // The test comes first, so the allowance settles just below 1.3 s.
    if (allowance > 1.3f) allowance -= 0.01f;
    return allowance;
}

GameXp game_xp(const content::Mode& mode, int points) {
    // Added one by one as the game always has: the float sum stays the same.
    GameXp g{0, 0};
    for (int i = 0; i < points; ++i)
        g.xp += mode.xp_per_point;
    // The bonus comes on top of the points' own XP, for full hundreds only: 250 points add it
    // twice.
    for (int i = 0; i < points / 100; ++i) {
        g.xp += mode.xp_per_hundred;
        ++g.hundreds;
    }
    return g;
}

Reward level_reward(float new_level, platform::Random& rnd) {
    // Level 2 has a fixed reward and uses no draw, which the -1 marks; otherwise the last field
    // keeps the drawn number.
    if (new_level == 2) return {1, 0, -1};
    int d = rnd.draw(100);
    switch (d) {
    case 11:
    case 42:
    case 50:
        return {1, 0, d};
    case 48:
        return {2, 0, d};
    case 20:
    case 21:
        return {0, 2500, d};
    case 33:
    case 40:
    case 75:
        return {0, 1000, d};
    case 8:
    case 10:
    case 67:
    case 68:
    case 90:
        return {0, 500, d};
    default:
        return {0, 250, d};
    }
}

} // namespace play::rules
