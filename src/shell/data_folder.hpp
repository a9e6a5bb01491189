#pragma once

#include "options.hpp"

#include <cstdlib>
#include <filesystem>

// Where a player's data lives on a desktop system is the native front ends'
// guess (the window and the headless runner); the session and everything
// below it keep the profile where they are told. The browser names its own.
namespace shell {

// $XDG_DATA_HOME/Edgewise/Edgewise/, else ~/.local/share/Edgewise/Edgewise/,
// from the current folder when neither is set.
inline std::filesystem::path per_user_data_dir(const char* xdg_data_home, const char* home) {
    if (xdg_data_home && *xdg_data_home)
        return std::filesystem::path(xdg_data_home) / "Edgewise" / "Edgewise";
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "Edgewise" /
           "Edgewise";
}

inline std::filesystem::path per_user_data_dir() {
    return per_user_data_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// The options with their profile named: --profile as given (a path or
// ":memory:"), else profile.db in the per-user data folder.
inline Options with_profile_named(Options o) {
    if (o.profile.empty()) o.profile = (per_user_data_dir() / "profile.db").string();
    return o;
}

} // namespace shell
