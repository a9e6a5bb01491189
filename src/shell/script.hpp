#pragma once

#include "game.hpp"

#include <functional>
#include <optional>
#include <platform/clock.hpp>
#include <string>
#include <variant>
#include <vector>

namespace shell {

// Far above any script a person or a tool writes; it stops an endless device
// such as /dev/zero.
inline constexpr std::size_t max_script_bytes = std::size_t{1} << 30;

// One line of a run script.
struct Command {
    enum class Op {
        WaitFrames,
        WaitSeconds,
        TapButton,
        TapAt,
        Down,
        Move,
        Up,
        Swipe,
        Back,
        Dump,
        Quit
    };
    Op op = Op::Quit;
    int line = 0;
    long frames = 0;
    float seconds = 0;
    float x = 0, y = 0;
    std::string arg; // button operation, swipe direction or dump path
};

// The commands of a script, or "line N: what is wrong".
std::variant<std::vector<Command>, std::string> parse_script(std::string_view text);

// The largest frame time a run takes (--dt).
inline constexpr float max_dt = 1;
// The frames `wait Ss` runs at this frame time, or empty when they are more
// than a run can count.
std::optional<long> wait_frames(float seconds, float dt);
// "line N: ..." for the first timed wait whose frames do not fit at `dt`, or empty.
std::string check_waits(const std::vector<Command>& commands, float dt);

// Drives a game frame by frame: advances the fake clock with frame time and
// feeds scripted touches through the same input path as a finger.
class Driver {
public:
    Driver(Game& game, platform::FakeClock& clock, float dt)
        : game_(game), clock_(clock), dt_(dt) {}

    void frame();
    void frames(long n);
    // Runs the commands; returns an error "line N: ..." or empty. Stops at quit.
    std::string run(const std::vector<Command>& commands);
    void tap(platform::Vec3 at);
    // Finger down at the canvas centre, moved over a few frames, lifted, and
    // one frame more so the game has seen the finger go.
    void swipe(std::string_view direction);
    bool quit() const { return quit_; }
    // Ends the run after the current frame, as a quit would (a window closed mid-wait).
    void stop() { quit_ = true; }
    // Called after every frame the driver runs, taps and swipes included; a
    // window draws each one here.
    std::function<void()> after_frame;

private:
    Game& game_;
    platform::FakeClock& clock_;
    float dt_;
    bool quit_ = false;
};

} // namespace shell
