#pragma once

#include <filesystem>

// How a second start of the game on the same profile brings the running
// window forward instead of a message box that a desktop menu's start may
// never show: the running game listens on a Unix socket in the player's
// runtime folder, named after its profile, and comes forward when a later
// start connects. The profile's lock decides who runs; this only raises.
namespace desktop {

// The socket of the game that holds `profile`; empty where there is no
// runtime folder ($XDG_RUNTIME_DIR), which only the player can enter.
std::filesystem::path raise_socket(const std::filesystem::path& profile);

class RaiseListener {
public:
    // Listens at `path`; a file left there by a game that is gone is
    // replaced (this game holds the profile's lock, so no live one has it).
    explicit RaiseListener(std::filesystem::path path);
    ~RaiseListener();
    RaiseListener(const RaiseListener&) = delete;
    RaiseListener& operator=(const RaiseListener&) = delete;

    bool listening() const { return fd_ >= 0; }
    // Whether a later start asked since the last call; answers each one.
    bool asked();

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// Asks the game listening at `path` to come forward; true when it answered.
bool ask_to_raise(const std::filesystem::path& path);

} // namespace desktop
