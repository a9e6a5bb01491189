#pragma once

#include <content/faces.hpp>
#include <memory>
#include <platform/null_platform.hpp>
#include <shell/dump.hpp>
#include <shell/game.hpp>
#include <shell/registry.hpp>
#include <shell/script.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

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
    // What the play screen and the menu show, read as they are now.
    content::PlayFace play_face() const {
        auto f = content::play_face(game->scenes());
        if (!f) throw std::logic_error("no play screen loaded");
        return *f;
    }
    content::MenuFace menu_face() const {
        auto f = content::menu_face(game->scenes());
        if (!f) throw std::logic_error("no menu loaded");
        return *f;
    }
    // A value a screen lists of its state for the dump and tools, by name.
    template <class T> T field(int index, std::string_view name) const {
        platform::Scene* s = scene(index);
        if (!s || !s->controller()) throw std::logic_error("no screen " + std::to_string(index));
        platform::Fields f;
        s->controller()->write_fields(f);
        for (const auto& [key, value] : f.items)
            if (key == name) return std::get<T>(value);
        throw std::logic_error("the screen lists no " + std::string(name));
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
