#pragma once

#include <array>
#include <optional>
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
    float time_left = 0;
    int solution = 0;                // a math task's answer
    platform::Color answer_colour{}; // a colour task's answer
    std::string answer_symbol;       // its symbol when cues are on, else empty
    const platform::Object* card = nullptr;
    // Top, down, right, left: the colour edges and the math task's numbers.
    std::array<const platform::Object*, 4> colour_edges{};
    std::array<const platform::Object*, 4> number_edges{};
    const platform::Object* bar = nullptr;
    const platform::Object* points = nullptr;
    const platform::Object* level_text = nullptr;
    const platform::Object* coins = nullptr;
};

struct MenuFace {
    const platform::Object* coins = nullptr;
};

// Implemented by the controllers of the screens that others read.
class Faces {
public:
    Faces() = default;
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;
    virtual ~Faces() = default;

    virtual std::optional<PlayFace> play_face() const { return std::nullopt; }
    virtual std::optional<MenuFace> menu_face() const { return std::nullopt; }
};

// Read as the screen is now; empty when the scene is not that screen.
std::optional<PlayFace> play_face(const platform::Scene* scene);
// The first loaded scene that shows that screen.
std::optional<PlayFace> play_face(const platform::SceneManager& scenes);
std::optional<MenuFace> menu_face(const platform::SceneManager& scenes);

} // namespace content
