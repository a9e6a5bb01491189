#include "menu_scene.hpp"

#include <app/placeholder.hpp>

namespace menu {

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    return app::placeholder_scene(ctx, "Menü", 0,
                                  {{"ColorPlay", 1}, {"OpenShop", 2}, {"OpenScore", 3}});
}

} // namespace menu
