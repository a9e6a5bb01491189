#pragma once

#include "context.hpp"

#include <functional>
#include <vector>

namespace platform {

// Runs the loaded scenes: start calls, fixed steps, button presses from taps
// and frame calls, applying scene loads after every callback. Shared by the
// desktop, the web page, the headless runner and the tests.
class Engine {
public:
    static constexpr float fixed_dt = 0.02f;
    // A longer frame drops the steps beyond these instead of running them.
    static constexpr int max_fixed_steps = 60;

    Engine(Input& input, FrameTime& time, SceneManager& scenes)
        : input_(input), time_(time), scenes_(scenes) {}

    void tick(float dt);
    std::uint64_t frames() const { return frames_; }

    // The button a tap at this canvas point presses: topmost scene and element
    // first; a visible panel that blocks input hides what lies below it.
    Button* button_at(Vec3 canvas_point) const;
    // The topmost button bound to this operation that a tap at its centre
    // would press, or nullptr.
    Button* find_button(std::string_view operation) const;
    // Told of every press just before the button's operation runs, for
    // presentation (a click); it must not change the game.
    std::function<void(const Button&)> pressed;

private:
    template <class F> void each_scene(F&& f);

    Input& input_;
    FrameTime& time_;
    SceneManager& scenes_;
    std::vector<unsigned long> serials_; // reused, so a frame allocates nothing
    float fixed_acc_ = 0;
    std::uint64_t frames_ = 0;
};

// Canvas-space rectangle test for UI elements.
bool contains(const Object& o, Vec3 canvas_point);

} // namespace platform
