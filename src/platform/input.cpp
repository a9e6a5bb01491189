/*
 * Collects raw pointer events between frames and turns them into one consistent state per frame.
 * The pointer calls and press_back() tell the observer at once but only queue the change;
 * begin_frame() applies the queue to fingers_, then derives touches_, taps_, axes_ and drag_ from
 * it. The getters therefore show the last begin_frame(), not events fed since.
 */
#include "input.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

float Input::axis(std::string_view name) const {
    if (name == "Horizontal") return axes_.x / axis_unit;
    if (name == "Vertical") return axes_.y / axis_unit;
    return 0;
}

Vec3 Input::drag() const {
    return drag_;
}

Input::Finger* Input::find(int id) {
    // The pointer found is good only until fingers_ grows or is erased from.
    for (auto& f : fingers_)
        if (f.touch.id == id) return &f;
    return nullptr;
}

bool Input::finger_down(int id) const {
    // A lifted finger stays in the list for its Ended frame, so being listed is not enough.
    return std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const Finger& f) { return f.touch.id == id && !f.lifted; });
}

void Input::pointer_down(int id, Vec3 pos) {
    if (observer_) observer_->fed({InputEvent::Kind::Down, id, pos});
    queued_.push_back({Ev::Down, id, pos});
}
void Input::pointer_move(int id, Vec3 pos) {
    if (observer_) observer_->fed({InputEvent::Kind::Move, id, pos});
    queued_.push_back({Ev::Move, id, pos});
}
void Input::pointer_up(int id) {
    if (observer_) observer_->fed({InputEvent::Kind::Up, id, {}});
    queued_.push_back({Ev::Up, id, {}});
}
void Input::press_back() {
    if (observer_) observer_->fed({InputEvent::Kind::Back, 0, {}});
    // A flag, not a count: several presses before the next frame show as one.
    back_queued_ = true;
}

void Input::begin_frame() {
    back_ = back_queued_;
    back_queued_ = false;
    taps_.clear();

    // Fingers that showed Ended last frame are gone now.
    std::erase_if(fingers_, [](const Finger& f) { return f.lifted; });

    std::vector<int> began;
    std::vector<int> moved;
    std::vector<int> deferred;
    std::vector<Event> later;
    for (const Event& e : queued_) {
        Finger* f = find(e.id);
        // A lift waits for the next frame when the finger began or moved in
        // this one, so every touch shows its Began frame and no movement is
        // lost in an Ended frame.
        auto in = [&](const std::vector<int>& v) {
            return std::find(v.begin(), v.end(), e.id) != v.end();
        };
        // Once one event of a finger waits, its later ones wait too, which keeps their order.
        // Down, Move and Up fed together thus take three frames: Began, Moved, Ended. A Down that
        // reuses the id of a finger just lifted also waits, until the old entry is erased.
        bool defer = in(deferred) || (e.ev == Ev::Up && (in(began) || in(moved))) ||
                     (e.ev == Ev::Move && in(began)) || (f && f->lifted);
        if (defer) {
            later.push_back(e);
            deferred.push_back(e.id);
            continue;
        }
        switch (e.ev) {
        case Ev::Down:
            // A second Down for a finger already down is ignored.
            if (f) break;
            fingers_.push_back(
                {Touch{e.id, e.pos, {}, TouchPhase::Began}, e.pos, e.pos, 0, false, false, {}});
            began.push_back(e.id);
            break;
        case Ev::Move:
            if (f) {
                // The furthest distance ever reached, so a finger that returns to its start does
                // not become a tap again.
                f->travel = std::max(f->travel, std::sqrt((e.pos - f->start).sqr_length()));
                f->touch.position = e.pos;
                moved.push_back(e.id);
            }
            break;
        case Ev::Up:
            if (f) f->lifted = true;
            break;
        }
    }
    queued_ = std::move(later);

    touches_.clear();
    for (Finger& f : fingers_) {
        bool is_new = std::find(began.begin(), began.end(), f.touch.id) != began.end();
        // Measured from frame to frame, so several moves in one frame add up to one delta.
        f.touch.delta = f.touch.position - f.last_frame_pos;
        f.last_frame_pos = f.touch.position;
        if (is_new) {
            f.touch.phase = TouchPhase::Began;
            f.touch.delta = {};
        } else if (f.lifted) {
            f.touch.phase = TouchPhase::Ended;
            if (f.travel < drag_threshold) taps_.push_back({f.start, f.touch.position});
        } else if (f.touch.delta.sqr_length() > 0) {
            f.touch.phase = TouchPhase::Moved;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
        f.axes = {};
        // A finger at 12, 25 and 30 units from its start in successive frames reports 0, 25 and 5,
        // which sum to 30. Testing the flag first keeps the crossing frame from reporting its
        // delta alone.
        if (f.past_dead_zone) {
            f.axes = f.touch.delta;
        } else if (f.travel >= dead_zone && f.touch.phase == TouchPhase::Moved) {
            // Only a moving frame passes it: the controllers add the axes then.
            f.past_dead_zone = true;
            f.axes = f.touch.position - f.start;
        }
        touches_.push_back(f.touch);
    }
    // The front finger is the one longest in the list; when it is erased, the next takes over the
    // axes and the drag.
    axes_ = fingers_.empty() ? Vec3{} : fingers_.front().axes;
    drag_ = {};
    if (!fingers_.empty() && fingers_.front().past_dead_zone && !fingers_.front().lifted)
        drag_ = fingers_.front().touch.position - fingers_.front().start;
}

} // namespace platform
