#pragma once

#include "log.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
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

// One setting a program reads: its key in the ini file, the environment
// variable that overrides the file (or empty), and which values are valid
// (empty: any).
struct SettingKey {
    std::string key;
    std::string env;
    std::function<bool(std::string_view)> valid;
};

// Settings that can change without a rebuild, for the keys the caller names:
// `key=value` lines of an ini file, then environment variables over them.
// Full-line comments start with `#` or `;`; blanks around keys and values and
// CRLF line ends are dropped. A bad line or value is logged and left out, so
// the caller's default holds: settings never stop a start.
class Settings {
public:
    using Getenv = std::function<const char*(const char*)>;
    // The largest ini file read; a larger one is logged and ignored.
    static constexpr std::size_t max_file_bytes = 1 << 20;

    // `ini` may be empty: the environment only.
    static Settings load(const std::filesystem::path& ini, const std::vector<SettingKey>& keys,
                         Log& log, const Getenv& getenv = default_getenv);

    // The valid value set for the key, or `fallback`.
    std::string get(std::string_view key, std::string_view fallback = {}) const;
    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    void set(std::string_view key, std::string value) {
        values_[std::string(key)] = std::move(value);
    }

private:
    static const char* default_getenv(const char* name);
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace platform
