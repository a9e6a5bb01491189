#pragma once

#include <array>
#include <optional>
#include <platform/math.hpp>
#include <platform/random.hpp>
#include <string>

// One task of a game as a value: what the card and each edge show and which
// edge is right. Made once per task, from the draws in the order the game has
// always taken them, so a seed gives the same game; the controller shows it,
// and everything that wants the right edge reads it here, not off the screen.
namespace play {

// What a task is drawn from besides the generator.
struct TaskSource {
    std::array<platform::Color, 4> colours{}; // the palette's answer colours 1..4
    int tutorial = 0;                         // the tutorial step (2, 1, or 0 for none)
    bool first_remember = true;               // no colour shown yet to remember
    platform::Color last{};                   // the colour the previous task showed
    platform::Color right{};                  // the right colour so far: kept where none is drawn
};

struct Task {
    // Edges in answer order: 1 up, 2 down, 3 right, 4 left (index + 1).
    static constexpr int edge_count = 4;

    int mode = -1;
    // The last draw of the task: the edge order, or Math's number layout.
    int draw = 0;
    // The card's face, material 1..8; 0 leaves the face as it is (Math).
    int face = 0;
    // The right answer colour (colour modes).
    platform::Color right{};
    // The colour on each edge; absent when the edges show numbers.
    std::optional<std::array<platform::Color, edge_count>> colours;
    // The number on each edge and the right number (Math).
    std::optional<std::array<int, edge_count>> numbers;
    int solution = 0;
    // The edge that holds the right answer, 1..4; 0 when none does.
    int answer = 0;

    // Font or Color: colour numbers of the ink and the word; 0 when none.
    int ink = 0;
    int word = 0;
    // The word names the ink's own colour; only Font or Color can say.
    std::optional<bool> agree;
    // The line above the card ("ABC", "this", ...) when the task sets it.
    std::optional<std::string> hint;
    // Font or Color: whether the frame around the card shows.
    std::optional<bool> framed;

    // Color-Remember: the draw 0..2 (0 asks for this colour) and the colour
    // the card shows, which the next task may ask for.
    int remember = 0;
    std::optional<platform::Color> shown;

    // Math: the sum as the card shows it ("7*8=?") and its parts.
    std::string sum;
    int number1 = 0;
    int number2 = 0;
    std::array<int, 4> results{}; // the right one first
};

// One function per mode; each draws exactly what its mode draws.
Task color_task(platform::Random& rnd, const TaskSource& s);
Task font_or_color_task(platform::Random& rnd, const TaskSource& s);
Task math_task(platform::Random& rnd);
Task remember_task(platform::Random& rnd, const TaskSource& s);
// A mode the game does not know: only the edge colours are laid out.
Task unknown_mode_task(int mode, platform::Random& rnd, const TaskSource& s);

// The task of the given mode.
Task make_task(int mode, platform::Random& rnd, const TaskSource& s);

} // namespace play
