#pragma once

#include <memory>
#include <platform/null_platform.hpp>
#include <shell/dump.hpp>
#include <shell/game.hpp>
#include <shell/registry.hpp>
#include <shell/script.hpp>

namespace testing_support {

// A whole game on the null platform, started on a chosen scene, with scripted
// touches through the real input path.
struct TestGame : platform::NullPlatform {
    static constexpr float dt = 1.0f / 60.0f;
    std::unique_ptr<shell::Game> game;
    std::unique_ptr<shell::Driver> driver;

    void start(int build_index = content::scene::menu.index) {
        game = std::make_unique<shell::Game>(services());
        driver = std::make_unique<shell::Driver>(*game, clock, dt);
        game->start(build_index);
    }
    void frame() { driver->frame(); }
    void frames(long n) { driver->frames(n); }
    platform::Scene* scene(int index) const { return game->scene(index); }
    template <class C> C& controller(int index) const {
        return dynamic_cast<C&>(*game->scene(index)->controller());
    }
    // Presses the topmost button bound to this operation, as a finger would.
    bool tap(std::string_view operation) {
        platform::Button* b = game->engine().find_button(operation);
        if (!b) return false;
        driver->tap(b->world_position());
        return true;
    }
};

} // namespace testing_support
