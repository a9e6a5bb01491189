/*
 * Tracks held pointers and numbers fingers, in two separate maps.
 */
#include "pointers.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

bool Pointers::move(int id, platform::Vec3 at) {
    auto it = held_.find(id);
    if (it == held_.end()) return false;
    it->second.at = at;
    // Never shrinks, so a drag back to its start still counts as travel.
    it->second.travel = std::max(it->second.travel, std::sqrt((at - it->second.down).sqr_length()));
    return true;
}

int Pointers::finger(std::int64_t f) {
    if (auto it = fingers_.find(f); it != fingers_.end()) return it->second;
    // With 1 and 3 taken, the search stops at 2.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& kv) { return kv.second == id; }))
        ++id;
    return fingers_[f] = id;
}

} // namespace sdl
