#pragma once

#include "log.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Usage analytics: a named custom event without data. Sinks may fail by throwing.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void custom_event(std::string_view name) = 0;
};

// Appends one line per event to a local file; nothing goes over the network.
class FileAnalytics final : public Analytics {
public:
    explicit FileAnalytics(std::filesystem::path path) : path_(std::move(path)) {}
    void custom_event(std::string_view name) override;

private:
    std::filesystem::path path_;
};

// Keeps the events of a run that has no file (a memory profile).
class MemoryAnalytics final : public Analytics {
public:
    void custom_event(std::string_view name) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

// Opens web pages in the system browser. Only http and https addresses are
// handed on; anything else is refused and logged.
class Web {
public:
    using Opener = std::function<bool(const std::string&)>;
    Web(Log& log, Opener opener) : log_(log), opener_(std::move(opener)) {}
    bool open_url(std::string_view url);

private:
    Log& log_;
    Opener opener_;
};

bool is_web_address(std::string_view url);

// Settings that can change without a rebuild: EDGEWISE_PRIVACY_URL and
// EDGEWISE_FONT in the environment, or privacy_url= and font= lines in
// settings.ini beside the profile.
struct Settings {
    std::string privacy_url = "https://edgewise.games/privacy";
    std::string font_path;
    // EDGEWISE_MUTE=1: no sound, EDGEWISE_REDUCED_MOTION=1: effects fade and
    // flash but nothing moves, whatever the settings screen says (for tests,
    // kiosks and recordings).
    bool mute = false;
    bool reduced_motion = false;

    static Settings load(const std::filesystem::path& data_dir);
};

} // namespace platform
