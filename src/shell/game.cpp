/*
 * Puts one game together and runs its frames: the engine ticks between the observer's two calls,
 * and a new scene on top is announced before the second.
 */
#include "game.hpp"

#include "registry.hpp"

#include <content/events.hpp>

namespace shell {

// The scene factory reads ctx_, which is constructed after scenes_, so no scene may be built
// before ctx_ exists.
Game::Game(platform::Services s)
    : scenes_(scene_entries(), [this](int index) { return build_scene(index, ctx_); }),
      ctx_{s, input_, time_, scenes_}, engine_(input_, time_, scenes_) {
    engine_.pressed = [this](const platform::Button&) {
        content::emit(ctx_, content::event::button);
    };
}

void Game::tick(float dt) {
    if (observer_) observer_->before_frame(dt);
    engine_.tick(dt);
    // Whatever loaded or unloaded a scene, the front ends fade to the one now on top.
    const auto& loaded = scenes_.loaded();
    // 0 stands for no scene, so the first tick after start() announces the scene it loaded.
    unsigned long top = loaded.empty() ? 0 : loaded.back()->serial;
    if (top != top_serial_ && top != 0)
        content::emit(ctx_, content::event::scene, loaded.back()->build_index());
    top_serial_ = top;
    if (observer_) observer_->after_frame();
}

void Game::start(int build_index) {
    scenes_.load(build_index);
    scenes_.apply_pending();
}

platform::Scene* Game::scene(int build_index) const {
    const auto& loaded = scenes_.loaded();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
        if ((*it)->build_index() == build_index) return it->get();
    return nullptr;
}

} // namespace shell
