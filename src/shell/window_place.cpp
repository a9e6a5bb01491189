#include "window_place.hpp"

#include <charconv>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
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
    std::string line = fmt::format("{}{}x{}+{}+{}", key, p.w, p.h, p.x, p.y);
    std::istringstream in(settings);
    std::string out;
    bool placed = false;
    for (std::string l; std::getline(in, l);) {
        if (l.starts_with(key)) {
            if (placed) continue;
            l = line;
            placed = true;
        }
        out += l + "\n";
    }
    if (!placed) out += line + "\n";
    return out;
}

std::optional<WindowPlace> read_window_place(const std::filesystem::path& settings) {
    std::ifstream in(settings);
    std::optional<WindowPlace> found;
    for (std::string l; std::getline(in, l);)
        if (l.starts_with(key)) found = parse_window_place(std::string_view(l).substr(key.size()));
    return found;
}

bool write_window_place(const std::filesystem::path& settings, const WindowPlace& p) {
    std::string old;
    {
        std::ifstream in(settings, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        old = ss.str();
    }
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
