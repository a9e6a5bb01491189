#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Diagnostic log: goes to the sink (stderr in the game) and keeps the last
// lines so tests and the dump can see them.
class Log {
public:
    using Sink = std::function<void(std::string_view)>;
    explicit Log(Sink sink = {}) : sink_(std::move(sink)) {}

    void write(std::string_view line);
    const std::deque<std::string>& lines() const { return lines_; }
    bool contains(std::string_view part) const;

private:
    Sink sink_;
    std::deque<std::string> lines_;
};

} // namespace platform
