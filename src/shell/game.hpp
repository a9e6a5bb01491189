#pragma once

#include <filesystem>
#include <memory>
#include <platform/context.hpp>
#include <platform/engine.hpp>

namespace shell {

// The services a game runs on; owned by whoever starts the game.
struct Services {
    platform::ProfileStore& store;
    const platform::Clock& clock;
    platform::RandomSource& random;
    platform::Analytics& analytics;
    platform::Web& web;
    platform::Log& log;
    const platform::Settings& settings;
};

// One running game: scene manager, input, frame time and engine over the
// registered scenes. The desktop, the web page, the headless runner and the
// tests all drive this.
class Game {
public:
    explicit Game(Services s);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Loads the first scene (the menu unless told otherwise).
    void start(int build_index = 0);
    void tick(float dt) { engine_.tick(dt); }

    platform::Input& input() { return input_; }
    platform::Engine& engine() { return engine_; }
    platform::SceneManager& scenes() { return scenes_; }
    platform::Context& context() { return ctx_; }
    // The topmost loaded scene with this build index, or nullptr.
    platform::Scene* scene(int build_index) const;

private:
    platform::Input input_;
    platform::FrameTime time_;
    platform::SceneManager scenes_;
    platform::Context ctx_;
    platform::Engine engine_;
};

// The per-user data folder: $XDG_DATA_HOME/Edgewise/Edgewise/ or
// ~/.local/share/Edgewise/Edgewise/, where the desktop keeps the profile.
std::filesystem::path default_data_dir();

} // namespace shell
