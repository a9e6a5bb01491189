#pragma once

#include <filesystem>
#include <platform/log.hpp>
#include <platform/services.hpp>
#include <profile/options.hpp>
#include <string>
#include <string_view>
#include <vector>

// The game's own settings: the file beside the profile, its keys, the
// environment variables over them and their defaults.
namespace content {

inline constexpr std::string_view settings_file = "settings.ini";

namespace setting {
// The shop's privacy-policy page: an http or https address.
inline constexpr std::string_view privacy_url = "privacy_url";
// Another font for the window: a regular file.
inline constexpr std::string_view font = "font";
// The window's size and place, kept by the window between runs.
inline constexpr std::string_view window = "window";
// 1: no sound, 1: effects fade and flash but nothing moves, whatever the
// settings screen says (for tests, kiosks and recordings).
inline constexpr std::string_view mute = "mute";
inline constexpr std::string_view reduced_motion = "reduced_motion";
} // namespace setting

// Set by the build (EDGEWISE_HOMEPAGE, EDGEWISE_PRIVACY_URL in packaging/identity.cmake).
extern const std::string_view default_privacy_url;

const std::vector<platform::SettingKey>& setting_keys();

// settings.ini in `data_dir` (none when it is empty), then the environment.
platform::Settings load_settings(const std::filesystem::path& data_dir, platform::Log& log,
                                 const platform::Settings::Getenv& getenv = std::getenv);

std::string privacy_url(const platform::Settings& s);
// The configured font file, or empty for the built-in choice.
std::string font_path(const platform::Settings& s);
// The settings screen's defaults: sound and motion as the environment or
// settings.ini say, the rest as the game ships.
profile::OptionDefaults option_defaults(const platform::Settings& s);
bool muted(const platform::Settings& s);
bool reduced_motion(const platform::Settings& s);

} // namespace content
