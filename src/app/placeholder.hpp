#pragma once

#include <memory>
#include <platform/context.hpp>
#include <platform/scene.hpp>
#include <string>
#include <vector>

namespace app {

// A stand-in scene: a title and buttons that load other scenes. Used until a
// screen of its own exists, and by tests of the scene manager.
struct PlaceholderLink {
    std::string operation;
    int target;
    bool on_top = false;
    bool unload_self = false;
};

std::unique_ptr<platform::Scene> placeholder_scene(platform::Context& ctx, std::string name,
                                                   int index,
                                                   const std::vector<PlaceholderLink>& links);

} // namespace app
