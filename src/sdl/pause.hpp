#pragma once

#include <algorithm>
#include <cmath>

namespace sdl {

// Reasons the game is away; any of them pauses it. `Player` is the player's
// own pause (Escape, the back key), and the wait for the player to come back
// after the window was away; `Covered`, the browser's turn-upright cover.
enum class Away : unsigned { Minimised = 1, Hidden = 2, Unfocused = 4, Player = 8, Covered = 16 };

// When the game stands still and when it goes on. The window's reasons come
// and go with the system; where the front end waits for the player, the game
// then also waits for a click, a tap or a key, as the veil asks. In a game a
// short count-in follows before the task's time runs again. No game time
// passes while paused, counting in included.
class Pause {
public:
    // 3, 2, 1: a third of this each.
    static constexpr double count_in_seconds = 1.2;

    // Without it the game goes on the moment the window is back.
    void set_wait_for_player(bool on) { wait_for_player_ = on; }

    void set_away(Away why, bool on) {
        if (on) {
            away_ |= bit(why);
            if (wait_for_player_) away_ |= bit(Away::Player);
            counting_ = false;
        } else {
            away_ &= ~bit(why);
        }
    }
    void hold() { set_away(Away::Player, true); }

    // A click, a tap or a key while paused. It wakes the game once only the
    // player keeps it waiting (no focus without a window manager is no
    // reason: the click itself says the player is back), with a count-in if
    // asked. True when the press is taken for that, and so is no input.
    bool wake(double now, bool count_in) {
        if (counting_) return true;
        if (away_ == 0) return false;
        if ((away_ & ~(bit(Away::Unfocused) | bit(Away::Player))) != 0) return true;
        away_ = 0;
        counting_ = count_in;
        ends_ = now + count_in_seconds;
        now_ = now;
        return true;
    }

    // Moves the count-in on; true the moment it ends and the game goes on.
    bool step(double now) {
        now_ = now;
        if (!counting_ || now < ends_) return false;
        counting_ = false;
        return true;
    }

    // Game time stands still.
    bool paused() const { return away_ != 0 || counting_; }
    // Paused, and only an event can change that: the loop may sleep.
    bool waiting() const { return away_ != 0; }
    bool counting_in() const { return counting_; }
    // The number the count-in shows now: 3, 2 or 1; 0 when not counting.
    int count() const {
        if (!counting_) return 0;
        double left = std::max(0.0, ends_ - now_);
        return std::clamp(static_cast<int>(std::ceil(left * 3 / count_in_seconds)), 1, 3);
    }
    unsigned away() const { return away_; }

private:
    static unsigned bit(Away a) { return static_cast<unsigned>(a); }

    unsigned away_ = 0;
    bool wait_for_player_ = false;
    bool counting_ = false;
    double ends_ = 0, now_ = 0;
};

} // namespace sdl
