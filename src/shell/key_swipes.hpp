#pragma once

#include <array>
#include <platform/input.hpp>
#include <platform/scene_manager.hpp>

namespace shell {

// Swipes for players without a touch screen (arrow keys, W A S D, a
// controller's D-pad): the touches of the script's `swipe`, fed through the
// same input as a finger, one step a frame, so the game sees a touch. A
// finger put down at the canvas centre, moved 240 units over three frames,
// lifted, and one frame of rest.
class KeySwipes {
public:
    enum class Direction { Up, Down, Left, Right };
    // The touch's own id, apart from the mouse (0) and the fingers (1, 2, ...).
    static constexpr int pointer = 99;

    // A swipe to make; one more waits while one is under way, the rest are
    // dropped so a burst of key presses cannot answer tasks not yet shown.
    void press(Direction d);
    // This frame's part of the swipe under way; call once before each tick.
    void step(platform::Input& in);
    // Lifts a swipe under way and forgets the waiting one (the window paused).
    void cancel(platform::Input& in);
    bool busy() const { return phase_ != 0 || queued_ != 0; }

private:
    std::array<Direction, 2> queue_{};
    int queued_ = 0;
    Direction direction_ = Direction::Up;
    int phase_ = 0; // 0 idle; 1 down; 2, 3, 4 moves; 5 up; 6 rest
    platform::Vec3 at_{};
};

// The swipe a key makes on the screen in view. A key names where the player
// goes: on the shop's pages, where a finger drags the next page in from the
// right (a swipe to the left), Right turns to the next page; elsewhere a key
// swipes the way it points.
KeySwipes::Direction key_swipe(KeySwipes::Direction key, const platform::SceneManager& scenes);

} // namespace shell
