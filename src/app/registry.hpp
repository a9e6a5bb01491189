#pragma once

#include <memory>
#include <platform/context.hpp>
#include <platform/scene.hpp>
#include <vector>

namespace app {

inline constexpr int menu_index = 0;
inline constexpr int play_index = 1;
inline constexpr int shop_index = 2;
inline constexpr int records_index = 3;

// Build index and name of every scene of the game.
std::vector<platform::SceneEntry> scene_entries();
// A fresh scene with its controller, elements and button bindings.
std::unique_ptr<platform::Scene> build_scene(int build_index, platform::Context& ctx);

} // namespace app
