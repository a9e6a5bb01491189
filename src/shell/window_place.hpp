#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Where the player left the window, in screen points: one line of
// settings.ini, `window=WxH+X+Y` (X and Y may be negative).
struct WindowPlace {
    int w = 0, h = 0, x = 0, y = 0;
    bool operator==(const WindowPlace&) const = default;
};

std::optional<WindowPlace> parse_window_place(std::string_view value);
// The settings text with its window line set to `p`; every other line kept.
std::string with_window_place(const std::string& settings, const WindowPlace& p);

// The place kept in the settings file, if it holds a sound one.
std::optional<WindowPlace> read_window_place(const std::filesystem::path& settings);
// Keeps `p` in the settings file, written beside it and renamed over it so a
// reader never sees half a file; false when it could not be written.
bool write_window_place(const std::filesystem::path& settings, const WindowPlace& p);

} // namespace shell
