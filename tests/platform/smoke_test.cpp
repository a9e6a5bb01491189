/*
 * Starts the game, taps ColorPlay and expects the play scene a frame later.
 */
#include <gtest/gtest.h>
#include <support/test_game.hpp>

TEST(Smoke, MenuPlaceholderStarts) {
    testing_support::TestGame g;
    g.start();
    g.frames(2);
    EXPECT_TRUE(g.tap("ColorPlay"));
    g.frame();
    ASSERT_NE(g.scene(app::play_index), nullptr);
}
