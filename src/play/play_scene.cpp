#include "play_scene.hpp"

#include <app/placeholder.hpp>

namespace play {

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    return app::placeholder_scene(ctx, "Play", 1, {{"ToMenü", 0}, {"REVIVE", 2, true}});
}

} // namespace play
