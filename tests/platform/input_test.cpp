/*
 * Feeds finger and back-key events to Input and checks what a frame then sees. Events go in
 * between frames, and begin_frame turns them into the touches, taps, axes and drag, so the reads
 * here follow a begin_frame. The later tests measure the dead zone: movement is held back until
 * the finger has gone 20 units from where it went down, and whether it ever did decides between
 * tap and drag.
 */
#include <gtest/gtest.h>
#include <platform/input.hpp>
#include <vector>

using namespace platform;

// Down and up arrive before one frame, yet the phases are spread over two, so a reader that looks
// once a frame sees both. The tap comes with Ended, and the next frame drops touch and tap
// together.
TEST(Input, AQuickTapStillShowsBeganThenEnded) {
    Input in;
    in.pointer_down(0, {10, 20});
    in.pointer_up(0);
    in.begin_frame();
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    in.begin_frame();
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    ASSERT_EQ(in.taps().size(), 1u);
    in.begin_frame();
    EXPECT_EQ(in.touch_count(), 0);
    EXPECT_TRUE(in.taps().empty());
}

TEST(Input, AxesReportThisFramesMovementUpAndRightPositive) {
    Input in;
    in.pointer_down(0, {0, 0});
    in.begin_frame();
    EXPECT_EQ(in.axis("Horizontal"), 0);
    // The axes are scaled so that 100 canvas units give 1: 50 reads as 0.5 and -100 as -1.
    in.pointer_move(0, {50, -100});
    in.begin_frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), -1.0f);
    in.begin_frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.axis("Vertical"), 0);
    EXPECT_EQ(in.axis("Mouse X"), 0);
}

TEST(Input, MovementJustBeforeALiftIsNotLost) {
    Input in;
    in.pointer_down(0, {0, 0});
    in.begin_frame();
    in.pointer_move(0, {0, 90});
    // The lift waits a frame: the first one shows Moved with the 90 units, the second shows Ended.
    in.pointer_up(0);
    in.begin_frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.9f);
    in.begin_frame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.taps().empty()); // it travelled: a swipe, not a tap
}

TEST(Input, SecondFingerAndBackKey) {
    Input in;
    in.pointer_down(0, {0, 0});
    in.pointer_down(1, {100, 0});
    in.press_back();
    in.begin_frame();
    EXPECT_EQ(in.touch_count(), 2);
    EXPECT_TRUE(in.back_pressed());
    in.begin_frame();
    EXPECT_FALSE(in.back_pressed());
}

// The first finger's path, one position a frame after it went down at the
// origin, and what the axes report on the way (canvas units).
struct DeadZoneCase {
    const char* what;
    std::vector<Vec3> path;
    // Needs one entry for each entry of path, as the loop reads both with one index.
    std::vector<Vec3> reported;
};

TEST(InputDeadZone, AxesStayZeroUntilTwentyUnitsThenReportEverything) {
    // (5,5) and (15,10) are 7.1 and 18 units out, so nothing is reported; (30,10) is past 20 and
    // the held-back way comes out at once, then (10,0) for the last step.
    const DeadZoneCase cases[] = {
        {"wobble of a tap", {{1, 0}, {-2, 1}, {3, -4}, {0, 2}}, {{}, {}, {}, {}}},
        {"just inside", {{19.9f, 0}, {0, -19.9f}}, {{}, {}}},
        {"a drag of exactly twenty", {{20, 0}}, {{20, 0}}},
        {"crossing reports the whole way since down",
         {{5, 5}, {15, 10}, {30, 10}, {40, 10}},
         {{}, {}, {30, 10}, {10, 0}}},
        {"a flick in one frame", {{0, 60}}, {{0, 60}}},
        {"out and back still counts as crossed", {{0, 25}, {0, 5}}, {{0, 25}, {0, -20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Input in;
        in.pointer_down(0, {0, 0});
        in.begin_frame();
        Vec3 sum{};
        bool crossed = false;
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            in.pointer_move(0, c.path[i]);
            in.begin_frame();
            Vec3 got{in.axis("Horizontal") * Input::axis_unit,
                     in.axis("Vertical") * Input::axis_unit};
            EXPECT_EQ(got, c.reported[i]) << "frame " << i;
            sum += got;
            crossed = crossed || !(got == Vec3{});
        }
        // Once past the dead zone the sums are the true displacement.
        EXPECT_EQ(sum, crossed ? c.path.back() : Vec3{});
    }
}

TEST(InputDeadZone, AWobbleIsATapAndADragIsNot) {
    for (float d : {0.0f, 4.0f, 19.5f, 20.0f, 60.0f}) {
        SCOPED_TRACE(d);
        Input in;
        in.pointer_down(0, {100, 100});
        in.begin_frame();
        in.pointer_move(0, {100 + d, 100});
        in.begin_frame();
        in.pointer_up(0);
        in.begin_frame();
        // The edge belongs to the drag: 19.5 is a tap, 20 is not.
        EXPECT_EQ(in.taps().size(), d < Input::dead_zone ? 1u : 0u);
    }
}

// How far the finger went, not where it was lifted, decides: out past the
// dead zone and back to the start is a drag, in one frame or over several.
TEST(InputDeadZone, ADragOutPastTheDeadZoneAndBackIsNoTap) {
    struct Case {
        const char* what;
        std::vector<std::vector<Vec3>> frames; // the moves fed before each frame
        bool tap;
    };
    // In the slanted rows neither axis alone reaches 20, so the straight-line distance must be
    // what counts.
    const Case cases[] = {
        {"out and back over frames", {{{130, 100}}, {{100, 100}}}, false},
        {"out and back in one frame", {{{130, 100}, {100, 100}}}, false},
        {"just to the edge and back", {{{120, 100}}, {{100, 100}}}, false},
        {"out on a slant and back", {{{115, 115}}, {{101, 99}}}, false}, // 21.2 away
        {"a wobble and back", {{{114, 114}}, {{100, 100}}}, true},       // 19.8 away
        {"lifted out past the dead zone", {{{130, 100}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input in;
        in.pointer_down(0, {100, 100});
        in.begin_frame();
        for (const auto& moves : c.frames) {
            // The moves of one inner list go in before a single begin_frame, so a far point at 130
            // may be left again by then; it must still count.
            for (Vec3 m : moves)
                in.pointer_move(0, m);
            in.begin_frame();
        }
        in.pointer_up(0);
        in.begin_frame();
        EXPECT_EQ(in.taps().size(), c.tap ? 1u : 0u);
    }
}

// The drag is the whole offset from the point of touch, not one frame's step: from (10,10) to
// (10,40) gives 30 up. Once the zone is crossed it stays open, so (12,12) gives (2,2) though that
// is only 2.8 units away.
TEST(InputDeadZone, DragFollowsTheFingerOnlyPastTheDeadZone) {
    Input in;
    in.pointer_down(0, {10, 10});
    in.begin_frame();
    in.pointer_move(0, {13, 10});
    in.begin_frame();
    EXPECT_EQ(in.drag(), Vec3{});
    in.pointer_move(0, {10, 40});
    in.begin_frame();
    EXPECT_EQ(in.drag(), Vec3(0, 30, 0));
    in.pointer_move(0, {12, 12});
    in.begin_frame();
    EXPECT_EQ(in.drag(), Vec3(2, 2, 0)) << "back near the start, the card comes back";
    in.pointer_up(0);
    in.begin_frame();
    EXPECT_EQ(in.drag(), Vec3{});
}

TEST(InputDeadZone, EachFingerHasItsOwn) {
    Input in;
    in.pointer_down(0, {0, 0});
    in.begin_frame();
    in.pointer_move(0, {0, 50});
    in.begin_frame();
    in.pointer_up(0);
    // One frame shows Ended and the next removes the touch, so finger 1 goes down with none left
    // over.
    in.begin_frame();
    in.begin_frame();
    in.pointer_down(1, {0, 0});
    in.begin_frame();
    in.pointer_move(1, {3, 0});
    in.begin_frame();
    EXPECT_EQ(in.axis("Horizontal"), 0) << "a new touch starts inside its dead zone";
}
