#pragma once

#include <content/scenes.hpp>
#include <memory>
#include <platform/context.hpp>
#include <platform/scene.hpp>
#include <vector>

namespace shell {

// Build index and name of every scene of the game.
std::vector<platform::SceneEntry> scene_entries();
// A fresh scene with its controller, elements and button bindings.
std::unique_ptr<platform::Scene> build_scene(int build_index, platform::Context& ctx);

} // namespace shell
