#pragma once

#include "clock.hpp"
#include "input.hpp"
#include "log.hpp"
#include "random.hpp"
#include "scene_manager.hpp"
#include "services.hpp"
#include "store.hpp"

namespace platform {

struct FrameTime {
    float delta = 1.0f / 60.0f; // seconds since the last frame
};

// Everything a controller may reach of the platform.
struct Context {
    ProfileStore& store;
    const Input& input;
    const FrameTime& time;
    SceneManager& scenes;
    const Clock& clock;
    RandomSource& random;
    Analytics& analytics;
    Web& web;
    Log& log;
    const Settings& settings;
};

} // namespace platform
