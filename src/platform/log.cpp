/*
 * Passes each line to the sink, if set, then stores a copy; beyond 200 the oldest goes, so
 * contains() searches recent lines only.
 */
#include "log.hpp"

#include <algorithm>

namespace platform {

void Log::write(std::string_view line) {
    if (sink_) sink_(line);
    lines_.emplace_back(line);
    if (lines_.size() > 200) lines_.pop_front();
}

bool Log::contains(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

} // namespace platform
