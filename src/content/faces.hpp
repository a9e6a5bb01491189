#pragma once

#include <array>
#include <optional>
#include <platform/behaviour.hpp>
#include <platform/math.hpp>
#include <string>

namespace platform {
class Object;
class Scene;
class SceneManager;
} // namespace platform

namespace content {

// What the play screen shows, for those who only look at it (effects, front
// ends); they never see the controller, so they cannot change a rule.
struct PlayFace {
    int mode = -1;
    bool time_run = false;
    bool holding = false; // the intro card or the revive offer stands
    bool lost = false;
    bool over = false;
    bool card_away = false; // the card is flying to an edge
    // The edge the card went to: 1 up, 2 down, 3 right, 4 left; 0 while the
    // task waits.
    int direction = 0;
    float time_left = 0;
    float allowance = 0; // the task's whole time
    int score = 0;       // this game's points
    int palette = 0;     // the palette the game is played in, 0 to 4
    // The edge that holds the right answer (as `direction`); 0 when none does.
    int answer_edge = 0;
    int solution = 0;                // a math task's answer
    platform::Color answer_colour{}; // a colour task's answer
    std::string answer_symbol;       // its symbol when cues are on, else empty
    const platform::Object* card = nullptr;
    // Top, down, right, left: the colour edges and the math task's numbers.
    std::array<const platform::Object*, 4> colour_edges{};
    std::array<const platform::Object*, 4> number_edges{};
    // What each edge shows, in the same order: its colour, and in Math its number.
    std::array<platform::Color, 4> edge_colours{};
    std::array<std::string, 4> edge_numbers{};
    const platform::Object* bar = nullptr;
    const platform::Object* points = nullptr;
    const platform::Object* level_text = nullptr;
    const platform::Object* coins = nullptr;
};

struct MenuFace {
    const platform::Object* coins = nullptr;
    // The daily bonus panel; it stands while its scale is not zero.
    const platform::Object* bonus_panel = nullptr;
};

// Implemented by the controllers of the screens that others read, which
// publish it as their face(). The only platform::Face the game has.
class Faces : public platform::Face {
public:
    Faces() = default;
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;
    ~Faces() override = default;

    virtual std::optional<PlayFace> play_face() const { return std::nullopt; }
    virtual std::optional<MenuFace> menu_face() const { return std::nullopt; }
};

// Read as the screen is now; empty when the scene is not that screen.
std::optional<PlayFace> play_face(const platform::Scene* scene);
// The first loaded scene that shows that screen.
std::optional<PlayFace> play_face(const platform::SceneManager& scenes);
std::optional<MenuFace> menu_face(const platform::SceneManager& scenes);

} // namespace content
