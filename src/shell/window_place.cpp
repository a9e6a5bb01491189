#include "window_place.hpp"

#include <charconv>
#include <cstdio>
#include <platform/files.hpp>
#include <platform/format.hpp>
#include <platform/services.hpp>
#include <platform/text.hpp>
#include <system_error>
#include <unistd.h>

namespace shell {

namespace {

constexpr std::string_view key = "window=";
// Smaller than the window's own minimum, or beyond any screen: not a place.
constexpr int min_w = 180, min_h = 320, max_side = 16384;

// A whole number at the front of `s`, which is moved past it.
bool number(std::string_view& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec != std::errc() || r.ptr == s.data()) return false;
    s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()));
    return true;
}

bool expect(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

} // namespace

std::optional<WindowPlace> parse_window_place(std::string_view s) {
    WindowPlace p;
    // Each position carries its own sign: +-20 is 20 points left of the screen.
    if (!number(s, p.w) || !expect(s, 'x') || !number(s, p.h) || !expect(s, '+') ||
        !number(s, p.x) || !expect(s, '+') || !number(s, p.y) || !s.empty())
        return std::nullopt;
    if (p.w < min_w || p.h < min_h || p.w > max_side || p.h > max_side) return std::nullopt;
    if (p.x < -max_side || p.x > max_side || p.y < -max_side || p.y > max_side) return std::nullopt;
    return p;
}

std::string with_window_place(const std::string& settings, const WindowPlace& p) {
    std::string line = platform::format("{}{}x{}+{}+{}", key, p.w, p.h, p.x, p.y);
    std::string out;
    bool placed = false;
    for (std::string_view l : platform::lines(settings)) {
        if (l.starts_with(key)) {
            if (placed) continue;
            l = line;
            placed = true;
        }
        out.append(l) += "\n";
    }
    if (!placed) out += line + "\n";
    return out;
}

namespace {

// settings.ini through the same checked read as every other file: a FIFO
// would hang the window before its first frame, a link to a device would
// read for ever. Empty when the file is absent; nullopt when it is there
// and cannot be read.
std::optional<std::string> settings_text(const std::filesystem::path& settings) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(settings, ec))) return "";
    std::string error;
    return platform::read_file(settings, platform::Settings::max_file_bytes, error);
}

} // namespace

std::optional<WindowPlace> read_window_place(const std::filesystem::path& settings) {
    auto text = settings_text(settings);
    if (!text) return std::nullopt;
    std::optional<WindowPlace> found;
    for (std::string_view l : platform::lines(*text))
        if (l.starts_with(key)) found = parse_window_place(l.substr(key.size()));
    return found;
}

bool write_window_place(const std::filesystem::path& settings, const WindowPlace& p) {
    // What cannot be read is not replaced: the player's other lines are in it.
    auto read = settings_text(settings);
    if (!read) return false;
    const std::string& old = *read;
    std::string text = with_window_place(old, p);
    if (text == old) return true;
    auto part = settings;
    part += ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
              std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (f && std::fclose(f) != 0) ok = false;
    std::error_code ec;
    if (ok) std::filesystem::rename(part, settings, ec);
    if (!ok || ec) {
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

} // namespace shell
