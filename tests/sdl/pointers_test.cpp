/*
 * Checks that device fingers map to small reusable ids, that a pointer's travel keeps its maximum
 * and not its last distance, and that frame times stay between zero and a cap. Each test builds
 * its own object, so no state passes between them.
 */
#include <gtest/gtest.h>
#include <sdl/frame_clock.hpp>
#include <sdl/pointers.hpp>

namespace {

TEST(Pointers, FingersGetTheSmallestFreeIdAndGiveItBack) {
    sdl::Pointers p;
    // Device finger ids are large and arbitrary; the game's are small.
    EXPECT_EQ(p.finger(9001), 1);
    EXPECT_EQ(p.finger(-7), 2);
    EXPECT_EQ(p.finger(9001), 1);
    p.release_finger(9001);
    EXPECT_EQ(p.finger(42), 1);
    EXPECT_EQ(p.finger(-7), 2);
}

TEST(Pointers, TravelIsTheFurthestAPointerGotFromWhereItWentDown) {
    sdl::Pointers p;
    p.down(0, {0, 0});
    p.move(0, {30, 40});
    p.move(0, {3, 4});
    // Moving by 30,40 is 50 from the start; the later 3,4 is only 5 away and must not lower it.
    EXPECT_FLOAT_EQ(p.all().at(0).travel, 50);
    EXPECT_FALSE(p.move(5, {1, 1})) << "a pointer that is not down does not move";
    EXPECT_TRUE(p.up(0));
    EXPECT_FALSE(p.up(0));
}

TEST(FrameClock, TimeAwayAndStallsDoNotRunTheGameOn) {
    sdl::FrameClock c;
    EXPECT_EQ(c.tick(100.0), 0) << "the first frame";
    EXPECT_NEAR(c.tick(100.016), 0.016f, 1e-5f);
    EXPECT_EQ(c.tick(130.0), sdl::FrameClock::max_frame_time) << "a stall is clamped";
    c.away();
    EXPECT_EQ(c.tick(500.0), 0) << "the first frame back";
    EXPECT_EQ(c.tick(499.0), 0) << "a clock going back";
}

} // namespace
