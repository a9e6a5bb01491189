/*
 * Plays single answers through a whole game, from finger movement to the booked point or the loss.
 * Where a test needs known cards it queues them before play, then swipes, steps frames and reads
 * the result from play_face, the controller fields or the store. The tests follow an answer in
 * order: movement is summed into a direction, the card flies out, and the answer is judged by its
 * direction or by the clock. Since most effects appear a fixed number of frames after their cause,
 * the frame calls between the checks matter as much as the input.
 */
#include "play_support.hpp"

#include <gtest/gtest.h>

using platform::Vec3;
using play_testing::direction_number;
using play_testing::PlayGame;
using play_testing::right_swipe;
using play_testing::wrong_swipe;

namespace {

// x and y are the expected sums, where 100 units of finger movement add 1. Directions are 1 up, 2
// down, 3 right, 4 left and 0 for none.
struct SwipeCase {
    float x, y;
    int direction;
};

class PlaySwipeThresholds : public testing::TestWithParam<SwipeCase> {};

TEST_P(PlaySwipeThresholds, SummedAxesPickTheDirection) {
    const auto& p = GetParam();
    PlayGame g;
    g.play(profile::ColorMode);
    g.game->input().pointer_down(0, {0, 0});
    g.frame();
    // Two moves, so the decision comes from a sum, not a single value.
    g.game->input().pointer_move(0, {p.x * 50, p.y * 50});
    g.frame();
    // Positions are absolute, so this adds only the second half: for y = 2.1 the finger goes to
    // 105 and then 210, and the sum is 2.1.
    g.game->input().pointer_move(0, {p.x * 100, p.y * 100});
    g.frame();
    EXPECT_FLOAT_EQ(g.c().Move_X, p.x);
    EXPECT_FLOAT_EQ(g.c().Move_Y, p.y);
    EXPECT_EQ(g.play_face().direction, 0) << "undecided while the finger is down";
    g.game->input().pointer_up(0);
    g.frame();
    EXPECT_EQ(g.play_face().direction, 0) << "the lifted finger still shows one frame";
    g.frame();
    EXPECT_EQ(g.play_face().direction, p.direction);
    // A decision clears the sums so that the old movement cannot count towards the next card.
    if (p.direction != 0) {
        EXPECT_EQ(g.c().Move_X, 0);
        EXPECT_EQ(g.c().Move_Y, 0);
        // The deciding frame already moves the card one frame's way.
        EXPECT_NE(g.play_face().card->world_position(), Vec3::zero());
    }
}

// Up and down have different limits. With x at 1, a y of 1.6 still goes right, while -1.6 already
// goes down; up takes more than twice the sideways sum, down more than 1.5 times. Otherwise the
// sign of x decides.
INSTANTIATE_TEST_SUITE_P(Table, PlaySwipeThresholds,
                         testing::Values(SwipeCase{0, 1, 1}, SwipeCase{0, -1, 2},
                                         SwipeCase{1, 0, 3}, SwipeCase{-1, 0, 4},
                                         SwipeCase{1, 2, 3}, // up needs more than 2x
                                         SwipeCase{1, 2.1f, 1}, SwipeCase{-1, 2.1f, 1},
                                         SwipeCase{1, 1, 3}, SwipeCase{-1, -1, 4}, // not below 1.5x
                                         SwipeCase{1, -1.6f, 2}, SwipeCase{-1, -1.6f, 2},
                                         SwipeCase{1, 1.6f, 3}, SwipeCase{-1, 1.6f, 4},
                                         SwipeCase{1, -1.5f, 3}, SwipeCase{0, 0, 0}));

TEST(PlaySwipe, TapWithoutMovementLeavesTheTaskWaiting) {
    PlayGame g;
    g.play(profile::ColorMode);
    float before = g.play_face().time_left;
    g.driver->tap({0, 0});
    // Two frames are enough for a lifted finger to be decided, so a direction of 0 here means that
    // the tap gave none, not that it is still pending.
    g.frames(2);
    EXPECT_EQ(g.play_face().direction, 0);
    EXPECT_FALSE(g.play_face().lost);
    EXPECT_LT(g.play_face().time_left, before);
}

TEST(PlaySwipe, SecondFingerDecidesAtOnce) {
    PlayGame g;
    g.play(profile::ColorMode);
    auto& in = g.game->input();
    in.pointer_down(0, {0, 0});
    g.frame();
    in.pointer_move(0, {0, 150});
    g.frame();
    // The first finger is still down, yet this frame decides. The jump to the new finger must not
    // be summed: it would make the sums (2, 2), which means right, not up.
    in.pointer_down(1, {200, 200});
    g.frame();
    EXPECT_EQ(g.play_face().direction, 1);
}

TEST(PlayFlight, CardFliesAtEightyUnitsASecondUntilPastThree) {
    PlayGame g;
    g.push({0, 1}); // colour 1, on top in order 1
    g.play(profile::ColorMode);
    g.driver->swipe("right"); // wrong: colour 4 is on the right
    auto& c = g.c();
    ASSERT_EQ(c.play_face()->direction, 3);
    // The swipe already includes the deciding frame, so the card is one step out before the first
    // frame call below.
    float step = 80 * PlayGame::dt;
    EXPECT_FLOAT_EQ(c.play_face()->card->world_position().x, step);
    g.frame();
    EXPECT_FLOAT_EQ(c.play_face()->card->world_position().x, 2 * step);
    g.frame();
    EXPECT_FLOAT_EQ(c.play_face()->card->world_position().x, 3 * step);
    EXPECT_FALSE(c.play_face()->lost) << "still inside the central area";
    g.frame();
    EXPECT_TRUE(c.play_face()->lost);
    EXPECT_EQ(c.play_face()->card->local_position, Vec3(2, 0, 0));
}

struct WrongCase {
    const char* swipe;
    int order;   // an edge order that puts colour 3 elsewhere
    Vec3 beyond; // just past the edge test
    // The resting place differs by edge: 3.66 up, 4 down, but only 2 to either side.
    Vec3 rest;
};

class PlayWrongAnswer : public testing::TestWithParam<WrongCase> {};

TEST_P(PlayWrongAnswer, CardRestsAtItsEdgeAndTheReviveIsOffered) {
    const auto& p = GetParam();
    PlayGame g;
    g.push({2, p.order}); // colour 3
    g.play(profile::ColorMode);
    auto& c = g.c();
    // Guards the table: if the edge order made this swipe right, the checks below would be judging
    // the wrong kind of answer.
    ASSERT_NE(right_swipe(c), p.swipe);
    g.driver->swipe(p.swipe);
    ASSERT_EQ(c.play_face()->direction, direction_number(p.swipe));
    // Placing the card just past 3 lets the next frame judge it, whatever the flight speed.
    c.card->set_world_position(p.beyond);
    g.frame();
    EXPECT_TRUE(c.play_face()->lost);
    EXPECT_EQ(c.play_face()->card->local_position, p.rest);
    // A scale other than zero is what makes the revive offer visible; a time run keeps both parts
    // at zero.
    EXPECT_EQ(c.Revive_I->local_scale, Vec3(3, 3, 1));
    EXPECT_EQ(c.Revive_BB->local_scale, Vec3::one());
    EXPECT_EQ(c.Revive_B->text, "1x");
    EXPECT_EQ(c.play_face()->score, 0);
    EXPECT_EQ(g.store.get_int(profile::COINS), 0);
}

// Order 23 has colour 3 at the bottom, so only the down row needs another order to be wrong.
INSTANTIATE_TEST_SUITE_P(Directions, PlayWrongAnswer,
                         testing::Values(WrongCase{"up", 23, {0, 3.1f, 0}, {0, 3.66f, 0}},
                                         WrongCase{"down", 0, {0, -3.1f, 0}, {0, -4, 0}},
                                         WrongCase{"right", 23, {3.1f, 0, 0}, {2, 0, 0}},
                                         WrongCase{"left", 23, {-3.1f, 0, 0}, {-2, 0, 0}}));

TEST(PlayWrongAnswer, TimeRunLeavesTheCardWhereItWasJudged) {
    PlayGame g;
    g.push({2, 23});
    // The second argument starts a time run, where a loss offers no revive and does not move the
    // card to a resting place.
    g.play(profile::ColorMode, true);
    g.driver->swipe("up");
    g.fly_out();
    auto& c = g.c();
    EXPECT_TRUE(c.play_face()->lost);
    EXPECT_GT(c.play_face()->card->world_position().y, 3);
    EXPECT_EQ(c.Revive_I->local_scale, Vec3::zero());
    EXPECT_EQ(c.Revive_BB->local_scale, Vec3::zero());
}

TEST(PlayLateAnswer, ExactlyZeroIsStillInTimeTheNextFrameIsLate) {
    PlayGame g;
    g.push({0, 0});
    g.play(profile::ColorMode);
    auto& c = g.c();
    // With exactly one frame's time left, the subtraction gives exactly 0, so the plain comparison
    // holds. Only a clock below zero loses.
    c.TimeLeft = PlayGame::dt;
    g.frame();
    EXPECT_EQ(c.play_face()->time_left, 0);
    EXPECT_FALSE(c.play_face()->lost);
    g.frame();
    EXPECT_TRUE(c.play_face()->lost);
    EXPECT_EQ(c.play_face()->card->world_position(), Vec3::zero()) << "the card stays";
    EXPECT_EQ(c.Revive_I->local_scale, Vec3(3, 3, 1));
    EXPECT_EQ(c.Revive_B->text, "1x");
}

TEST(PlayLateAnswer, TimeRunningOutWhileFlyingJudgesTheDirection) {
    PlayGame g;
    g.push({2, 23, 1, 5});
    g.play(profile::ColorMode);
    g.driver->swipe("down"); // right
    auto& c = g.c();
    ASSERT_EQ(c.play_face()->direction, 2);
    // Less than a frame is left, so the clock runs out while the card is still short of the edge.
    // The chosen direction is right, so the point counts and the next card starts at the centre.
    c.TimeLeft = 0.001f;
    g.frame();
    EXPECT_FALSE(c.play_face()->lost);
    EXPECT_EQ(c.play_face()->score, 1);
    EXPECT_EQ(c.play_face()->card->world_position(), Vec3::zero());
}

struct CoinCase {
    int mode;
    int coins;
};

class PlayRightAnswer : public testing::TestWithParam<CoinCase> {};

TEST_P(PlayRightAnswer, BooksAPointAndTheModesCoins) {
    const auto& p = GetParam();
    PlayGame g;
    // Balances above zero show that the coins are added and not written over.
    g.store.set_int(profile::COINS, 10);
    g.store.set_int(profile::TOTALCOINS, 100);
    // Math tasks have their own queue; the second one is for the task that follows the right
    // answer.
    if (p.mode == profile::MathMode) {
        g.push_math_task();
        g.push_math_task();
    }
    g.play(p.mode);
    auto& c = g.c();
    float allowance = c.play_face()->allowance;
    g.driver->swipe(right_swipe(c));
    g.fly_out();
    EXPECT_EQ(c.play_face()->score, 1);
    EXPECT_EQ(c.PunkteAnzeige->text, "1");
    EXPECT_EQ(g.store.get_int(profile::COINS), 10 + p.coins);
    EXPECT_EQ(g.store.get_int(profile::TOTALCOINS), 100 + p.coins);
    // A right answer shortens the allowance by 0.01 and refills the clock to the new value, not
    // the old one.
    EXPECT_FLOAT_EQ(c.play_face()->allowance, allowance - 0.01f);
    EXPECT_FLOAT_EQ(c.play_face()->time_left, c.play_face()->allowance);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayRightAnswer,
                         testing::Values(CoinCase{0, 1}, CoinCase{1, 2}, CoinCase{2, 3},
                                         CoinCase{3, 3}));

TEST(PlayRightAnswer, TimeRunKeepsItsClockRunning) {
    PlayGame g;
    g.play(profile::ColorMode, true);
    auto& c = g.c();
    g.driver->swipe(right_swipe(c));
    // Read after the swipe, so the drop measured below comes from the flight alone; a refilled
    // clock would fail the check.
    float before = c.play_face()->time_left;
    g.fly_out();
    EXPECT_EQ(c.play_face()->score, 1);
    EXPECT_FLOAT_EQ(c.play_face()->allowance, 30.0f);
    EXPECT_LT(c.play_face()->time_left, before);
}

TEST(PlayRightAnswer, AllowanceSettlesJustBelowOnePointThree) {
    PlayGame g;
    g.play(profile::ColorMode);
    auto& c = g.c();
    // The allowance shrinks only while it is above 1.3. After 170 answers it still is, so the
    // 171st takes it to 1.29, and the last four show that it stays there. The odd 1.2900016 is the
    // rounding built up over the repeated subtractions.
    for (int i = 0; i < 175; ++i) {
        std::string swipe = right_swipe(c);
        g.driver->swipe(swipe);
        g.fly_out();
        ASSERT_FALSE(c.play_face()->lost) << "answer " << i + 1;
        if (i + 1 == 170) {
            EXPECT_GT(c.play_face()->allowance, 1.3f);
        }
        if (i + 1 == 171) {
            EXPECT_EQ(c.play_face()->allowance, 1.2900016f);
        }
    }
    EXPECT_EQ(c.play_face()->score, 175);
    EXPECT_EQ(c.play_face()->allowance, 1.2900016f);
}

TEST(PlayReviveLabel, BlanksKeepThePriceRightAligned) {
    // Each digit after the first adds a blank in front: none for 9, one for 10 to 99, two from
    // 100.
    for (auto [cost, label] :
         {std::pair{1, "1x"}, std::pair{8, "8x"}, std::pair{9, "9x"}, std::pair{10, " 10x"},
          std::pair{16, " 16x"}, std::pair{32, " 32x"}, std::pair{99, " 99x"},
          std::pair{100, "  100x"}, std::pair{128, "  128x"}, std::pair{256, "  256x"}}) {
        PlayGame g;
        g.play(profile::ColorMode);
        g.c().ReviveCost = cost;
        g.c().SetReviveText();
        EXPECT_EQ(g.c().Revive_B->text, label);
        EXPECT_EQ(g.c().Revive_BB->local_scale, Vec3::one());
    }
}

TEST(PlayReviveLabel, TimeRunShowsNoRevive) {
    PlayGame g;
    g.play(profile::ColorMode, true);
    // A cost of 4 would read "4x" in a normal game; here the label must stay as it was.
    g.c().ReviveCost = 4;
    g.c().SetReviveText();
    EXPECT_EQ(g.c().Revive_B->text, "1x");
    EXPECT_EQ(g.c().Revive_BB->local_scale, Vec3::zero());
}

TEST(PlaySwipe, SumsOfATouchCaughtByALossDecideAfterTheRevive) {
    PlayGame g;
    g.store.set_int(profile::DIA, 1);
    g.push({0, 0, 1, 0}); // after the revive: colour 2, at the bottom
    g.play(profile::ColorMode);
    auto& c = g.c();
    auto& in = g.game->input();
    in.pointer_down(0, {0, 0});
    g.frame();
    in.pointer_move(0, {0, -120});
    g.frame();
    // Ends the time with the finger still down, so the loss comes before the touch is decided.
    c.TimeLeft = 0.001f;
    g.frame();
    ASSERT_TRUE(c.play_face()->lost);
    EXPECT_FLOAT_EQ(c.Move_Y, -1.2f);
    // Neither the loss nor the revive clears the sums, so the -1.2 gathered before the loss is
    // still there for the new card.
    c.REVIVE();
    EXPECT_FLOAT_EQ(c.Move_Y, -1.2f);
    in.pointer_up(0);
    // The first frame still shows the lifted finger and the second decides. Down is right for the
    // new card, so the flight brings a point.
    g.frames(2);
    EXPECT_EQ(c.play_face()->direction, direction_number("down"));
    g.fly_out();
    EXPECT_EQ(c.play_face()->score, 1);
}

} // namespace
