#pragma once

#include "math.hpp"

#include <string_view>
#include <vector>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec3 position; // canvas units
    Vec3 delta;    // movement since the last frame, canvas units
    TouchPhase phase = TouchPhase::Began;
};

// A touch that went down and up without moving further than the drag threshold.
struct Tap {
    Vec3 down;
    Vec3 up;
};

// One raw event as a front end or a script feeds it.
struct InputEvent {
    enum class Kind { Down, Move, Up, Back };
    Kind kind = Kind::Down;
    int id = 0;
    Vec3 pos; // Down and Move
};

// Sees every raw event as it is fed, e.g. to record a run.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void fed(const InputEvent& e) = 0;
};

// Touches, axes and the back key as the controllers see them in one frame.
// Front ends and the headless runner feed raw pointer events; begin_frame
// turns them into this frame's state. A finger lifted in the same frame it
// touched still shows one frame as Began and one as Ended.
class Input {
public:
    // Canvas units of finger movement that make one unit on an axis.
    static constexpr float axis_unit = 100;
    // A finger that has not yet moved this far from where it went down is
    // still a tap: real taps wobble by a few units, and a wobble must not
    // answer a task. 2.5 % of the canvas width.
    static constexpr float dead_zone = 20;
    // Further than this and a touch is a drag, not a tap. The same distance
    // as the dead zone, so a touch is always one of the two.
    static constexpr float drag_threshold = dead_zone;

    int touch_count() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    // "Horizontal" and "Vertical": the first finger's movement in this frame,
    // positive to the right and upwards, in axis units. Both are 0 while the
    // finger is inside the dead zone; the frame it leaves it they report the
    // whole movement since it went down, so the sums lose nothing.
    float axis(std::string_view name) const;
    // The first finger's offset from where it went down once it has left the
    // dead zone, else zero (canvas units). For drawing a card that follows it.
    Vec3 drag() const;
    bool back_pressed() const { return back_; }
    const std::vector<Tap>& taps() const { return taps_; }

    void pointer_down(int id, Vec3 canvas_pos);
    void pointer_move(int id, Vec3 canvas_pos);
    void pointer_up(int id);
    void press_back();
    // At most one observer; nullptr ends the watch.
    void observe(InputObserver* o) { observer_ = o; }
    InputObserver* observer() const { return observer_; }
    void begin_frame();
    bool finger_down(int id) const;

private:
    enum class Ev { Down, Move, Up };
    struct Event {
        Ev ev;
        int id;
        Vec3 pos;
    };
    struct Finger {
        Touch touch;
        Vec3 start;
        Vec3 last_frame_pos;
        float travel = 0;
        bool lifted = false;
        bool past_dead_zone = false;
        Vec3 axes; // this frame's movement as the axes report it
    };
    Finger* find(int id);

    std::vector<Event> queued_;
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<Tap> taps_;
    Vec3 axes_;
    Vec3 drag_;
    bool back_ = false;
    bool back_queued_ = false;
    InputObserver* observer_ = nullptr;
};

} // namespace platform
