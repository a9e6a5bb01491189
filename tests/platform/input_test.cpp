#include <gtest/gtest.h>
#include <platform/input.hpp>

using namespace platform;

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
