/*
 * Drives the pause logic with times passed in as plain numbers, so no test has to sleep. Going
 * away or hold() pauses the game, wake() hands it a press, and step() moves a count-in along. The
 * second argument of wake() chooses between resuming at once and counting in first. Its result
 * tells whether the press was used up by the pause, in which case it must not reach the game as
 * input.
 */
#include <gtest/gtest.h>
#include <sdl/pause.hpp>

namespace {

using sdl::Away;
using sdl::Pause;

// A window that waits for the player after it was away.
Pause waiting_window() {
    Pause p;
    p.set_wait_for_player(true);
    return p;
}

TEST(Pause, AfterTheWindowWasAwayTheGameWaitsForThePlayer) {
    struct Case {
        const char* what;
        Away why;
    };
    for (Case c : {Case{"minimised", Away::Minimised}, Case{"hidden", Away::Hidden},
                   Case{"unfocused", Away::Unfocused}}) {
        SCOPED_TRACE(c.what);
        Pause p = waiting_window();
        p.set_away(c.why, true);
        // Still away: a press (only possible without focus) wakes nothing else.
        if (c.why != Away::Unfocused) {
            EXPECT_TRUE(p.wake(1, false)) << "the press is taken, not played";
            EXPECT_TRUE(p.paused());
        }
        // Coming back removes the reason for being away, but the wait for the player remains until
        // a press clears it.
        p.set_away(c.why, false);
        EXPECT_TRUE(p.paused()) << "back, but the veil asks for a click";
        EXPECT_TRUE(p.waiting());
        EXPECT_TRUE(p.wake(2, false));
        EXPECT_FALSE(p.paused());
        EXPECT_FALSE(p.wake(3, false)) << "a press in play is input";
    }
}

// A fresh Pause does not wait for the player, so the window's return alone ends the pause.
TEST(Pause, WithoutWaitingForThePlayerTheGameGoesOnWhenTheWindowIsBack) {
    Pause p;
    p.set_away(Away::Hidden, true);
    EXPECT_TRUE(p.paused());
    p.set_away(Away::Hidden, false);
    EXPECT_FALSE(p.paused());
}

TEST(Pause, TheCountInShowsThreeTwoOneThenTheGameGoesOn) {
    Pause p = waiting_window();
    p.hold();
    ASSERT_TRUE(p.paused());
    ASSERT_TRUE(p.wake(10, true));
    // Each number is shown for a third of the count-in. The moments below sit a little before or
    // after a change, at 0.9, 1.1 and 2.1 thirds, so rounding cannot tip them; the last is the
    // exact end, which already counts as over.
    const double third = Pause::count_in_seconds / 3;
    struct Moment {
        double at;
        int shown;
        bool paused;
    };
    for (Moment m :
         {Moment{10, 3, true}, Moment{10 + third * 0.9, 3, true}, Moment{10 + third * 1.1, 2, true},
          Moment{10 + third * 2.1, 1, true}, Moment{10 + Pause::count_in_seconds, 0, false}}) {
        SCOPED_TRACE(m.at - 10);
        // step() returns true at the moment the count runs out, which is also when the pause
        // lifts.
        bool ended = p.step(m.at);
        EXPECT_EQ(p.count(), m.shown);
        EXPECT_EQ(p.paused(), m.paused) << "no game time passes while counting in";
        EXPECT_EQ(ended, !m.paused);
        // The loop keeps drawing the count-in: it must not sleep for events.
        EXPECT_FALSE(p.waiting());
    }
}

// A count of 2 at 0.5 means the first third has passed, so a count begun anew by the second press
// would show as 3.
TEST(Pause, PressesDuringTheCountInAreNoInputAndGoingAwayStopsIt) {
    Pause p = waiting_window();
    p.hold();
    ASSERT_TRUE(p.wake(0, true));
    p.step(0.5);
    EXPECT_TRUE(p.wake(0.5, true)) << "a press while counting in is swallowed";
    EXPECT_EQ(p.count(), 2) << "and does not start the count again";
    p.set_away(Away::Unfocused, true);
    EXPECT_FALSE(p.counting_in());
    p.set_away(Away::Unfocused, false);
    // Time 5 lies far beyond the end of the count begun at 0. Had leaving merely suspended that
    // count, this step would finish it and resume the game.
    p.step(5);
    EXPECT_TRUE(p.paused()) << "it waits for the player again";
    ASSERT_TRUE(p.wake(5, true));
    EXPECT_TRUE(p.counting_in());
    // Holding during a count-in cancels it and goes back to waiting for a press, so the game does
    // not start by itself.
    p.hold();
    EXPECT_TRUE(p.waiting()) << "the player's pause during the count-in holds";
}

} // namespace
