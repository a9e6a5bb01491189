/*
 * Declares the builder of the statistics screen; the caller owns the result.
 */
#pragma once

#include <memory>
#include <platform/context.hpp>
#include <platform/scene.hpp>

namespace stats {

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx);

} // namespace stats
