#pragma once

#include <shell/options.hpp>
#include <string>

namespace desktop {

// Opens the game window and runs until it is closed; returns the exit code.
int run(const shell::Options& options);

// Tells a player who started the game by hand, in a small window of its own,
// why it will not open; automated runs (a script, a frame count) only get the
// message on stderr.
void tell_player(const shell::Options& options, const std::string& message);

} // namespace desktop
