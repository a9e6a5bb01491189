/*
 * Declares the function that builds the settings screen, controller included, and passes ownership
 * to the caller.
 */
#pragma once

#include <memory>
#include <platform/context.hpp>
#include <platform/scene.hpp>

namespace settings {

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx);

} // namespace settings
