#pragma once

#include "game.hpp"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <platform/random.hpp>
#include <string>

namespace shell {

struct Skill {
    float reaction = 0.35f; // seconds from a new task to the swipe
    float mistakes = 0.05f; // share of tasks answered at a wrong edge
};

// A player made of code: it looks only at what the screen shows (edge
// colours, numbers, hint texts, which buttons are in view) and answers with
// touches through the same input path as a finger. It wanders through menu,
// games, revives, shop and records, as the load for soak and crash tests.
class Autoplay {
public:
    Autoplay(Game& game, Skill skill, std::uint64_t seed);

    // Decide and feed input for the coming frame; call before every tick.
    void before_frame(float dt);
    long games_started() const { return games_; }
    long answers() const { return answers_; }

private:
    using Step = std::function<void()>;
    void queue_tap(platform::Vec3 at);
    void queue_swipe(int direction); // 1 up, 2 down, 3 right, 4 left
    platform::Button* in_view(std::string_view operation);
    bool tap_if_in_view(std::string_view operation);
    void menu();
    void play(platform::Scene& s);
    void shop();
    std::optional<int> answer(platform::Scene& s);
    bool chance(float p);
    // The play scene's elements the bot reads, looked up by name once per
    // scene load instead of every frame.
    struct PlayView {
        unsigned long serial = 0;
        platform::Object* card = nullptr;
        platform::MeshRenderer* face = nullptr;
        platform::Text3D* sum = nullptr;
        platform::Text* hint = nullptr;
        std::array<platform::SpriteRenderer*, 4> edges{};
        std::array<platform::Text*, 4> edge_texts{};
    };
    const PlayView& view_of(platform::Scene& s);

    Game& game_;
    Skill skill_;
    platform::Pcg32 rng_;
    std::deque<Step> steps_;
    float idle_ = 0;
    bool answered_ = false;
    bool saw_flight_ = false;
    std::optional<platform::Color> current_face_;
    std::optional<platform::Color> shown_before_;
    std::string task_key_;
    std::string key_; // reused: the key is built every frame
    PlayView view_;
    long games_ = 0;
    long answers_ = 0;
    int shop_actions_ = 0;
};

} // namespace shell
