#pragma once

#include <app/options.hpp>

namespace desktop {

// Opens the game window and runs until it is closed; returns the exit code.
int run(const app::Options& options);

} // namespace desktop
