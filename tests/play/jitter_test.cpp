// Touches that wobble, flick or drag, through the same input and frame path a
// finger takes.

#include "play_support.hpp"

#include <gtest/gtest.h>
#include <vector>

using platform::Vec3;
using play_testing::direction_number;
using play_testing::PlayGame;
using play_testing::right_swipe;

namespace {

// Puts a finger down at the centre, moves it through `path` (canvas units
// from the start, one point a frame), holds it `hold` frames, lifts it.
void touch_path(PlayGame& g, const std::vector<Vec3>& path, int hold = 0) {
    auto& in = g.game->input();
    in.pointer_down(0, {0, 0});
    g.frame();
    for (Vec3 p : path) {
        in.pointer_move(0, p);
        g.frame();
    }
    g.frames(hold);
    in.pointer_up(0);
    g.frames(2);
}

TEST(PlayJitter, AWobblingTapLeavesTheTaskWaiting) {
    const std::vector<std::vector<Vec3>> wobbles{
        {{1, 0}},
        {{0, -2}},
        {{1, 1}, {-1, 2}},
        {{3, 0}, {3, -3}, {-1, -3}},
        {{0, 4}, {-4, 0}, {0, -4}, {4, 0}},
        {{2.8f, 2.8f}},
    };
    for (int mode = 0; mode < 4; ++mode) {
        for (const auto& w : wobbles) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << w.size() << " moves");
            PlayGame g;
            if (mode == profile::MathMode) g.push_math_task();
            g.play(mode);
            touch_path(g, w);
            EXPECT_EQ(g.play_face().direction, 0);
            EXPECT_FALSE(g.play_face().lost);
            EXPECT_EQ(g.c().Move_X, 0.0f);
            EXPECT_EQ(g.c().Move_Y, 0.0f);
            EXPECT_EQ(g.play_face().card->world_position(), Vec3::zero());
        }
    }
}

TEST(PlayJitter, FlicksAndHeldDragsDecide) {
    struct Case {
        const char* what;
        std::vector<Vec3> path;
        int hold;
    };
    const Case cases[]{
        {"a 60-unit flick", {{0, 60}}, 0},
        {"a 60-unit flick over three frames", {{0, 20}, {0, 40}, {0, 60}}, 0},
        {"a 20-unit drag held, then lifted", {{0, 20}}, 30},
        {"wobble first, then the drag", {{2, 1}, {-1, 3}, {0, 24}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayGame g;
        g.push({0, 0}); // colour 1, on top
        g.play(profile::ColorMode);
        ASSERT_EQ(right_swipe(g.c()), "up");
        touch_path(g, c.path, c.hold);
        EXPECT_EQ(g.play_face().direction, direction_number("up"));
        g.fly_out();
        EXPECT_EQ(g.play_face().score, 1);
        EXPECT_FALSE(g.play_face().lost);
    }
}

} // namespace
