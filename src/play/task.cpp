/*
 * Builds one task for the requested mode: it draws a row or number, turns it into a right answer,
 * spreads the candidates over the four edges and records which edge holds that answer. make_task
 * picks the builder; the colour modes all finish in lay_out_edges, while Math places its numbers
 * itself. The order of the draws matters, because the same seed must lead to the same task.
 */
#include "task.hpp"

#include "rules.hpp"

#include <profile/keys.hpp>

namespace play {

namespace {

// Colour numbers run 1..4 and the array 0..3, hence the minus one; at() throws on a number outside
// that range.
platform::Color colour(const TaskSource& s, int k) {
    return s.colours.at(static_cast<std::size_t>(k - 1));
}

// The four answer colours scattered over the edges; the tutorial's are fixed.
void lay_out_edges(Task& t, platform::Random& rnd, const TaskSource& s) {
    // A tutorial step takes no value from the generator here, so its layout is the same whatever
    // the seed.
    int e = s.tutorial == 1 ? 12 : s.tutorial == 2 ? 0 : rnd.draw(rules::edge_orders);
    t.draw = e;
    const auto& row = rules::edge_order(e); // top, bottom, left, right
    // The row lists left before right, but edges run up, down, right, left, so row[3] comes before
    // row[2].
    const std::array<platform::Color, Task::edge_count> edges{colour(s, row[0]), colour(s, row[1]),
                                                              colour(s, row[3]), colour(s, row[2])};
    t.colours = edges;
    // The first edge the judging would take for right, as a player reads it.
    t.answer = 0;
    // Needs t.right set beforehand. If two edges share that colour the earlier one wins, and if
    // none has it the answer stays 0.
    for (std::size_t i = 0; i < edges.size() && t.answer == 0; ++i)
        if (edges[i] == t.right) t.answer = static_cast<int>(i) + 1;
}

} // namespace

Task color_task(platform::Random& rnd, const TaskSource& s) {
    Task t;
    t.mode = profile::ColorMode;
    int v = s.tutorial == 2 ? 1 : s.tutorial == 1 ? 6 : rnd.draw(8);
    t.draw = v;
    t.face = v + 1;
    // Eight faces share four colours: v = 6 gives face 7 and colour 6 % 4 + 1 = 3, and v = 2 gives
    // face 3 with the same colour.
    t.right = colour(s, v % 4 + 1);
    lay_out_edges(t, rnd, s);
    return t;
}

Task font_or_color_task(platform::Random& rnd, const TaskSource& s) {
    Task t;
    t.mode = profile::FontOrColorMode;
    int v = rnd.draw(rules::font_or_color_rows);
    t.draw = v;
    const rules::FontOrColorRow& row = rules::font_or_color(v);
    t.face = row.face;
    t.right = colour(s, row.right);
    t.ink = row.face; // the word is written in the face's colour
    t.word = row.word;
    t.agree = row.face == row.word;
    t.hint = row.abc ? "ABC" : "";
    t.framed = !row.abc;
    lay_out_edges(t, rnd, s);
    return t;
}

Task math_task(platform::Random& rnd) {
    Task t;
    t.mode = profile::MathMode;
    rules::MathTask m = rules::math_task(rnd);
    t.draw = m.layout;
    t.number1 = m.number1;
    t.number2 = m.number2;
    t.results = m.results;
    t.solution = m.results[0];
    t.sum = rules::math_text(m);
    const auto& row = rules::number_layout(m.layout); // left, right, top, bottom
    auto result = [&](std::size_t i) { return m.results[static_cast<std::size_t>(row[i])]; };
    // Reorders left, right, top, bottom into up, down, right, left. A row {2, 0, 1, 3} puts
    // results[1] up, results[3] down, results[0] right and results[2] left, so the answer becomes
    // 3.
    const std::array<int, Task::edge_count> numbers{result(2), result(3), result(1), result(0)};
    t.numbers = numbers;
    for (std::size_t i = 0; i < numbers.size() && t.answer == 0; ++i)
        if (numbers[i] == t.solution) t.answer = static_cast<int>(i) + 1;
    return t;
}

Task remember_task(platform::Random& rnd, const TaskSource& s) {
    Task t;
    t.mode = profile::ColorRememberMode;
    int v = rnd.draw(8);
    t.draw = v;
    int k = v % 4 + 1;
    // The first task of a scene has nothing to remember yet.
    t.remember = s.first_remember ? 0 : rnd.draw(3);
    t.face = v + 1;
    bool previous = t.remember == 1 || t.remember == 2;
    t.hint = previous ? "the previous" : "this";
    // Two of the three draws ask for the previous colour. The card still shows the new one, kept
    // in shown, so that the next task can be given it as last.
    t.right = previous ? s.last : colour(s, k);
    t.shown = colour(s, k);
    lay_out_edges(t, rnd, s);
    return t;
}

Task unknown_mode_task(int mode, platform::Random& rnd, const TaskSource& s) {
    Task t;
    t.mode = mode;
    // Nothing is drawn for the answer, so the colour carried in from the source decides which edge
    // counts as right.
    t.right = s.right;
    lay_out_edges(t, rnd, s);
    return t;
}

Task make_task(int mode, platform::Random& rnd, const TaskSource& s) {
    switch (mode) {
    case profile::ColorMode:
        return color_task(rnd, s);
    case profile::FontOrColorMode:
        return font_or_color_task(rnd, s);
    case profile::MathMode:
        return math_task(rnd);
    case profile::ColorRememberMode:
        return remember_task(rnd, s);
    default:
        return unknown_mode_task(mode, rnd, s);
    }
}

} // namespace play
