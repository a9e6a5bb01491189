#include "records_scene.hpp"

#include <app/placeholder.hpp>

namespace records {

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    return app::placeholder_scene(ctx, "Score", 3, {{"backpressed", 0}});
}

} // namespace records
