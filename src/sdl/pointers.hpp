#pragma once

#include <cstdint>
#include <map>
#include <platform/math.hpp>

namespace sdl {

// Mouse and fingers as the game's pointers: the mouse is pointer 0, each
// finger gets the smallest free id from 1 for as long as it touches.
class Pointers {
public:
    struct State {
        platform::Vec3 down, at;
        float travel = 0; // furthest distance from `down`, canvas units
    };

    void down(int id, platform::Vec3 at) { held_[id] = {at, at, 0}; }
    // False when the pointer is not held.
    bool move(int id, platform::Vec3 at);
    // False when the pointer was not held.
    bool up(int id) { return held_.erase(id) != 0; }
    bool held(int id) const { return held_.count(id) != 0; }
    const std::map<int, State>& all() const { return held_; }

    // The pointer id of a device's finger, given while it touches.
    int finger(std::int64_t device_finger);
    void release_finger(std::int64_t device_finger) { fingers_.erase(device_finger); }
    void clear() {
        held_.clear();
        fingers_.clear();
    }

private:
    std::map<int, State> held_;
    std::map<std::int64_t, int> fingers_;
};

} // namespace sdl
