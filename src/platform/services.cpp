/*
 * Holds the services that touch the outside: an event file, web pages and settings. Each event
 * opens, appends to and closes its file, and any failure is thrown to the caller. Web addresses
 * are checked before the opener sees them. Settings are read from the ini file first and the
 * environment second, so that the later source wins, and problems found on the way go to the log
 * instead of stopping the load.
 */
#include "services.hpp"

#include "files.hpp"
#include "text.hpp"

#include <cstdio>
#include <cstdlib>
#include <platform/format.hpp>
#include <stdexcept>
#include <unistd.h>

namespace platform {

void FileAnalytics::custom_event(std::string_view name) {
    // Appending to a FIFO would wait for a reader for ever.
    if (!absent_or_regular(path_))
        throw std::runtime_error("analytics: " + path_.string() + " is not a regular file");
    std::FILE* f = std::fopen(path_.c_str(), "a");
    if (!f) throw std::runtime_error("analytics: cannot open " + path_.string());
    std::string line = platform::format("{}\n", name);
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // Buffered data may only reach the file on closing, so a failed close counts as a failed
    // write. The close stands first in the condition so that it runs even after a short write.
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
    // Refuses blanks and control characters anywhere in the address. The cast keeps bytes above
    // 0x7f from counting as negative and being refused too.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

bool Web::open_url(std::string_view url) {
    if (!is_web_address(url)) {
        log_.write(
            platform::format("web: refused to open '{}': not an http or https address", url));
        return false;
    }
    // With no opener set, a valid address still counts as opened.
    return opener_ ? opener_(std::string(url)) : true;
}

const char* Settings::default_getenv(const char* name) {
    return std::getenv(name);
}

namespace {
std::string_view trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}
} // namespace

Settings Settings::load(const std::filesystem::path& ini, const std::vector<SettingKey>& keys,
                        Log& log, const Getenv& getenv) {
    Settings s;
    auto find = [&](std::string_view key) -> const SettingKey* {
        for (const SettingKey& k : keys)
            if (k.key == key) return &k;
        return nullptr;
    };
    // An empty value means the default, as it always has.
    auto take = [&](const SettingKey& k, std::string_view value, const std::string& where) {
        if (value.empty()) return;
        if (k.valid && !k.valid(value)) {
            log.write(platform::format("settings: {}: '{}' is not a valid {}; using the default",
                                       where, printable(value), k.key));
            // Drops a value taken earlier as well: after a good line in the file, a bad
            // environment value leads to the caller's default, not back to the file's value.
            s.values_.erase(k.key);
            return;
        }
        s.values_[k.key] = std::string(value);
    };

    std::string error;
    std::optional<std::string> text;
    // A missing file is the usual case and says nothing.
    if (!ini.empty() && ::access(ini.c_str(), F_OK) == 0)
        text = read_file(ini, max_file_bytes, error);
    if (!error.empty()) log.write("settings: " + printable(error) + "; using the defaults");
    // The views below point into text, which has to stay alive and unchanged until the loop ends.
    std::string_view rest = text ? std::string_view(*text) : std::string_view();
    // Counting in the loop header keeps the line numbers in the log right when blank lines and
    // comments are skipped.
    for (int number = 1; !rest.empty(); ++number) {
        std::size_t end = rest.find('\n');
        std::string_view line = trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        std::string where = platform::format("{} line {}", ini.filename().string(), number);
        // Split at the first '=', so "a=b=c" gives the key "a" the value "b=c".
        auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            log.write(platform::format("settings: {}: not key=value; ignored", where));
            continue;
        }
        std::string_view key = trimmed(line.substr(0, eq));
        const SettingKey* k = find(key);
        if (!k) {
            log.write(
                platform::format("settings: {}: unknown key '{}'; ignored", where, printable(key)));
            continue;
        }
        take(*k, trimmed(line.substr(eq + 1)), where);
    }
    // Runs after the file so that variables override it. An unset or empty variable leaves the
    // file's value in place.
    for (const SettingKey& k : keys)
        if (!k.env.empty())
            if (const char* v = getenv(k.env.c_str()); v && *v) take(k, v, k.env);
    return s;
}

std::string Settings::get(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(fallback);
}

} // namespace platform
