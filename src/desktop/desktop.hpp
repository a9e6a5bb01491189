#pragma once

#include <shell/options.hpp>

namespace desktop {

// Opens the game window and runs until it is closed; returns the exit code.
int run(const shell::Options& options);

} // namespace desktop
