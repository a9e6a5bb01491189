#include "settings.hpp"

#include <cstdlib>

namespace content {

const std::string_view default_privacy_url = EDGEWISE_DEFAULT_PRIVACY_URL;

const std::vector<platform::SettingKey>& setting_keys() {
    static const std::vector<platform::SettingKey> keys{
        {std::string(setting::privacy_url), "EDGEWISE_PRIVACY_URL",
         [](std::string_view v) { return platform::is_web_address(v); }},
        // The window checks the font itself (regular file, size, a font face) and
        // says on screen when it falls back, so any path is passed on.
        {std::string(setting::font), "EDGEWISE_FONT",
         [](std::string_view v) { return !v.empty(); }},
        // Written by the window itself: its size and place when it was closed.
        {std::string(setting::window), "", [](std::string_view v) { return !v.empty(); }},
        {std::string(setting::mute), "EDGEWISE_MUTE",
         [](std::string_view v) { return v == "0" || v == "1"; }},
        {std::string(setting::reduced_motion), "EDGEWISE_REDUCED_MOTION",
         [](std::string_view v) { return v == "0" || v == "1"; }},
    };
    return keys;
}

platform::Settings load_settings(const std::filesystem::path& data_dir, platform::Log& log,
                                 const platform::Settings::Getenv& getenv) {
    std::filesystem::path ini = data_dir.empty() ? data_dir : data_dir / settings_file;
    return platform::Settings::load(ini, setting_keys(), log, getenv);
}

std::string privacy_url(const platform::Settings& s) {
    return s.get(setting::privacy_url, default_privacy_url);
}

std::string font_path(const platform::Settings& s) {
    return s.get(setting::font);
}

bool muted(const platform::Settings& s) {
    return s.get(setting::mute) == "1";
}

bool reduced_motion(const platform::Settings& s) {
    return s.get(setting::reduced_motion) == "1";
}

profile::OptionDefaults option_defaults(const platform::Settings& s) {
    profile::OptionDefaults d;
    d.sound = !muted(s);
    d.reduced_motion = reduced_motion(s);
    return d;
}

} // namespace content
