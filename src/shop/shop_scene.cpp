#include "shop_scene.hpp"

#include <app/placeholder.hpp>

namespace shop {

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    return app::placeholder_scene(ctx, "Shop", 2, {{"backpressed", 0}});
}

} // namespace shop
