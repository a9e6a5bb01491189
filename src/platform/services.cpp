#include "services.hpp"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <stdexcept>

namespace platform {

void FileAnalytics::custom_event(std::string_view name) {
    std::FILE* f = std::fopen(path_.c_str(), "a");
    if (!f) throw std::runtime_error("analytics: cannot open " + path_.string());
    std::string line = fmt::format("{}\n", name);
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw std::runtime_error("analytics: cannot write " + path_.string());
}

bool is_web_address(std::string_view url) {
    auto starts = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != p[i]) return false;
        }
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

bool Web::open_url(std::string_view url) {
    if (!is_web_address(url)) {
        log_.write(fmt::format("web: refused to open '{}': not an http or https address", url));
        return false;
    }
    return opener_ ? opener_(std::string(url)) : true;
}

Settings Settings::load(const std::filesystem::path& data_dir) {
    Settings s;
    std::ifstream in(data_dir / "settings.ini");
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos || line.starts_with('#')) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "privacy_url")
            s.privacy_url = value;
        else if (key == "font")
            s.font_path = value;
    }
    if (const char* v = std::getenv("EDGEWISE_PRIVACY_URL"); v && *v) s.privacy_url = v;
    if (const char* v = std::getenv("EDGEWISE_FONT"); v && *v) s.font_path = v;
    if (const char* v = std::getenv("EDGEWISE_MUTE"); v && *v) s.mute = std::string(v) == "1";
    if (const char* v = std::getenv("EDGEWISE_REDUCED_MOTION"); v && *v)
        s.reduced_motion = std::string(v) == "1";
    return s;
}

} // namespace platform
