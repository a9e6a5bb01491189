#pragma once

#include <algorithm>

namespace sdl {

// Frame time from a front end's monotonic clock, in seconds.
class FrameClock {
public:
    // A stall (a dragged window, a long GC, a debugger) must not skip a whole task.
    static constexpr float max_frame_time = 0.1f;

    // Seconds since the last tick, at most max_frame_time; the first tick,
    // and the first after away(), is 0.
    float tick(double now) {
        double dt = fresh_ ? 0.0 : now - last_;
        last_ = now;
        fresh_ = false;
        return std::clamp(static_cast<float>(dt), 0.0f, max_frame_time);
    }
    // The time away does not count: the game goes on where it stood.
    void away() { fresh_ = true; }

private:
    double last_ = 0;
    bool fresh_ = true;
};

} // namespace sdl
