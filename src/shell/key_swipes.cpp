/*
 * Plays queued key presses as touches, one phase per step(): down at the centre, three moves, up,
 * then a rest that returns to idle.
 */
#include "key_swipes.hpp"

#include <content/scenes.hpp>

namespace shell {

void KeySwipes::press(Direction d) {
    // A swipe under way counts as one of the two places: idle, two presses fit; during a swipe,
    // just one more.
    if (queued_ + (phase_ != 0 ? 1 : 0) < 2) queue_[queued_++] = d;
}

void KeySwipes::step(platform::Input& in) {
    if (phase_ == 0) {
        if (queued_ == 0) return;
        direction_ = queue_[0];
        queue_[0] = queue_[1];
        --queued_;
    }
    ++phase_;
    // 240 canvas units in three steps, as the script's swipe.
    platform::Vec3 move = direction_ == Direction::Up     ? platform::Vec3{0, 80}
                          : direction_ == Direction::Down ? platform::Vec3{0, -80}
                          : direction_ == Direction::Left ? platform::Vec3{-80, 0}
                                                          : platform::Vec3{80, 0};
    if (phase_ == 1) {
        at_ = {};
        in.pointer_down(pointer, at_);
    } else if (phase_ <= 4) {
        // The moves add up: Right goes from 0 to 80, 160 and 240.
        at_ += move;
        in.pointer_move(pointer, at_);
    } else if (phase_ == 5) {
        in.pointer_up(pointer);
    } else {
        phase_ = 0;
    }
}

void KeySwipes::cancel(platform::Input& in) {
    // From phase 5 on the touch is already lifted, so a second pointer_up is not sent.
    if (phase_ >= 1 && phase_ <= 4) in.pointer_up(pointer);
    phase_ = 0;
    queued_ = 0;
}

} // namespace shell

namespace shell {

KeySwipes::Direction key_swipe(KeySwipes::Direction key, const platform::SceneManager& scenes) {
    using D = KeySwipes::Direction;
    const auto& loaded = scenes.loaded();
    bool pages = !loaded.empty() && loaded.back()->build_index() == content::scene::shop.index;
    if (!pages) return key;
    if (key == D::Left) return D::Right;
    if (key == D::Right) return D::Left;
    return key;
}

} // namespace shell
