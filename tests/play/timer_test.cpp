/*
 * Checks what happens as time passes: the time bar, the Time-Run penalty, the revive countdown and
 * the frame step's handling of errors. Tests write TimeLeft or TimeLeft2 straight into the
 * controller and then step frames of PlayGame::dt, so they need not wait for real limits. A frame
 * that uses up TimeLeft marks the game lost. What follows is decided from the next frame on: a
 * Time-Run takes its penalty or ends, and another game counts TimeLeft2 down while it offers a
 * revive.
 */
#include "play_support.hpp"

#include <gtest/gtest.h>

using platform::Vec3;
using play_testing::PlayGame;
using play_testing::right_swipe;
using play_testing::wrong_swipe;

namespace {

// The object's position is its centre, so half of the scaled width is taken off.
float left_end(const platform::Object& o) {
    return o.world_position().x - o.size.x * o.world_scale().x / 2;
}

// Shrinking alone would pull in both ends, so the bar also moves left by half the width it loses.
// At half time the scale is 0.7 and the centre -1.05, and the left end stays at -2.1.
TEST(PlayTimeBar, ShrinksFromTheRightWithItsLeftEndFixed) {
    PlayGame g;
    g.play(profile::ColorMode);
    auto& c = g.c();
    auto& bar = *c.play_face()->bar;
    for (float f : {1.0f, 0.75f, 0.5f, 0.1f}) {
        // The frame takes dt off before it draws the bar, so dt is added to have exactly the
        // fraction f left.
        c.TimeLeft = f * c.play_face()->allowance + PlayGame::dt;
        g.frame();
        EXPECT_NEAR(bar.local_scale.x, 1.4f * f, 1e-4f);
        EXPECT_FLOAT_EQ(bar.local_scale.y, 0.09f);
        EXPECT_NEAR(bar.world_position().x, -1.5f * (1.4f - 1.4f * f), 1e-4f);
        EXPECT_FLOAT_EQ(bar.world_position().y, 4.86f);
        EXPECT_NEAR(left_end(bar), -2.1f, 1e-4f) << "fill " << f;
    }
}

struct PenaltyCase {
    float left;
    bool goes_on;
};

class PlayTimeRunPenalty : public testing::TestWithParam<PenaltyCase> {};

TEST_P(PlayTimeRunPenalty, WrongAnswerCostsFiveSecondsWhileMoreAreLeft) {
    const auto& p = GetParam();
    PlayGame g;
    // Two tasks: face 2 with order 23, then face 5 with order 7. The second pair is drawn when the
    // run goes on after the penalty.
    g.push({2, 23, 5, 7});
    g.play(profile::ColorMode, true);
    auto& c = g.c();
    g.driver->swipe(wrong_swipe(c));
    g.fly_out();
    ASSERT_TRUE(c.play_face()->lost);
    // Set after the loss and before the frame that deals with it, so the penalty works on exactly
    // this value.
    c.TimeLeft = p.left;
    g.frame();
    if (p.goes_on) {
        EXPECT_FALSE(c.play_face()->lost);
        EXPECT_FALSE(c.play_face()->over);
        // No frame time comes off in the penalty frame.
        EXPECT_FLOAT_EQ(c.play_face()->time_left, p.left - 5);
        EXPECT_EQ(c.RNDspeicher, 7) << "a new task";
        EXPECT_EQ(c.play_face()->card->world_position(), Vec3::zero());
        EXPECT_EQ(c.StatusAnzeige->text, "");
    } else {
        EXPECT_TRUE(c.play_face()->over);
        EXPECT_EQ(c.StatusAnzeige->text, "Time Over");
        EXPECT_EQ(c.StatusAnzeige->color, platform::Color(1, 0, 0, 1));
        EXPECT_EQ(c.continue_B->local_scale, Vec3::one());
        EXPECT_EQ(g.store.get_string(profile::LASTMODE), "01");
    }
}

// The limit is strict: 5.5 seconds leave 0.5 and the run goes on, while exactly 5.0 would leave
// nothing and ends it.
INSTANTIATE_TEST_SUITE_P(Left, PlayTimeRunPenalty,
                         testing::Values(PenaltyCase{5.5f, true}, PenaltyCase{5.0f, false},
                                         PenaltyCase{25.0f, true}, PenaltyCase{0.2f, false}));

// The loss and the end take separate frames. The first marks the game lost, and the second finds
// no more than the five seconds of the penalty and ends the run.
TEST(PlayTimeRun, RunningOutEndsTheRunInTheNextFrame) {
    PlayGame g;
    g.play(profile::ColorMode, true);
    auto& c = g.c();
    c.TimeLeft = 0.001f;
    g.frame();
    EXPECT_TRUE(c.play_face()->lost);
    EXPECT_FALSE(c.play_face()->over);
    g.frame();
    EXPECT_TRUE(c.play_face()->over);
    EXPECT_EQ(c.StatusAnzeige->text, "Time Over");
}

TEST(PlayReviveCountdown, BarShrinksAndZeroEndsTheGame) {
    PlayGame g;
    g.play(profile::ColorMode);
    auto& c = g.c();
    c.TimeLeft = 0.001f;
    g.frame();
    ASSERT_TRUE(c.play_face()->lost);
    g.frames(30);
    EXPECT_NEAR(c.TimeLeft2, 2.5f - 30 * PlayGame::dt, 1e-4f);
    auto& bar = *c.Zeitbalken2;
    EXPECT_NEAR(bar.local_scale.x, 0.35f * c.TimeLeft2 / 2.5f, 1e-6f);
    EXPECT_FLOAT_EQ(bar.local_scale.y, 0.1666667f);
    // Moves the centre from 0 at the full 2.5 seconds to -95 at zero. Halfway, at 1.25 seconds, it
    // stands at -47.5.
    EXPECT_NEAR(bar.local_position.x, 38 * c.TimeLeft2 - 95, 1e-3f);
    EXPECT_FLOAT_EQ(bar.local_position.y, 53.6f);
    // Its left end stays where the full bar's was.
    EXPECT_NEAR(bar.local_position.x - bar.size.x * bar.local_scale.x / 2, -95, 1e-3f);

    // Exactly one frame's worth, so the next frame must bring the countdown to 0 and close the
    // offer in the same step.
    c.TimeLeft2 = PlayGame::dt;
    g.frame();
    EXPECT_EQ(c.TimeLeft2, 0);
    EXPECT_TRUE(c.play_face()->over);
    EXPECT_EQ(c.Revive_I->local_scale, Vec3::zero());
    EXPECT_EQ(c.Revive_BB->local_scale, Vec3::zero());
    EXPECT_EQ(c.StatusAnzeige->text, "Lost");
}

TEST(PlayReviveCountdown, StandsStillWhileTheShopLiesOnTop) {
    PlayGame g;
    g.play(profile::ColorMode);
    auto& c = g.c();
    c.TimeLeft = 0.001f;
    g.frame();
    g.frames(10);
    ASSERT_TRUE(g.tap("REVIVE")); // no diamonds
    EXPECT_EQ(g.store.get_string(profile::INGAME), "1");
    ASSERT_EQ(g.game->scenes().count(), 2);
    ASSERT_NE(g.scene(content::scene::shop.index), nullptr);
    float left = c.TimeLeft2;
    Vec3 bar = c.Zeitbalken2->local_scale;
    // Far longer than the 2.5 seconds of the offer, so a countdown that still ran under the shop
    // would have ended the game.
    g.frames(600);
    EXPECT_EQ(c.TimeLeft2, left);
    EXPECT_EQ(c.Zeitbalken2->local_scale, bar);
    EXPECT_FALSE(c.play_face()->over);
    EXPECT_EQ(c.Revive_I->local_scale, Vec3(3, 3, 1)) << "the offer stays";

    g.game->scenes().unload(content::scene::shop.index);
    g.frame();
    ASSERT_EQ(g.game->scenes().count(), 1);
    // One frame is charged after the shop closes. The time spent in it is not made up for.
    EXPECT_FLOAT_EQ(c.TimeLeft2, left - PlayGame::dt);
    EXPECT_TRUE(g.tap("REVIVE")) << "the revive can be asked for again";
}

TEST(PlayReviveCountdown, SecondLossOnlyGetsWhatIsLeft) {
    PlayGame g;
    // Diamonds let the tap revive the game instead of opening the shop.
    g.store.set_int(profile::DIA, 5);
    g.play(profile::ColorMode);
    auto& c = g.c();
    c.TimeLeft = 0.001f;
    g.frame();
    g.frames(60);
    ASSERT_TRUE(g.tap("REVIVE"));
    ASSERT_FALSE(c.play_face()->lost);
    float left = c.TimeLeft2;
    EXPECT_LT(left, 1.5f);
    c.TimeLeft = 0.001f;
    g.frame();
    ASSERT_TRUE(c.play_face()->lost);
    // The revive countdown is one budget for the whole game. A revive does not refill it, and
    // neither does the next loss.
    EXPECT_EQ(c.TimeLeft2, left) << "not restarted";
    c.TimeLeft2 = PlayGame::dt / 2;
    g.frame();
    EXPECT_TRUE(c.play_face()->over);
}

TEST(PlayReviveOffer, CardAndTimeBarStandStillAndSwipesAreIgnored) {
    PlayGame g;
    g.play(profile::ColorMode);
    auto& c = g.c();
    c.TimeLeft = 1.0f;
    g.frame();
    Vec3 bar = c.play_face()->bar->local_scale;
    c.TimeLeft = 0.001f;
    g.frame();
    ASSERT_TRUE(c.play_face()->lost);
    // The frame that loses the game still redraws the bar, so the position to hold is the one
    // after the loss, not the one before.
    Vec3 bar_at_loss = c.play_face()->bar->local_scale;
    EXPECT_NE(bar_at_loss, bar);
    float time_left = c.play_face()->time_left;
    g.driver->swipe("up");
    g.frames(5);
    EXPECT_EQ(c.play_face()->bar->local_scale, bar_at_loss);
    EXPECT_EQ(c.play_face()->time_left, time_left);
    // The swipe must not be kept for later either. A stored direction would move the card as soon
    // as the game was revived.
    EXPECT_EQ(c.play_face()->direction, 0);
    EXPECT_EQ(c.Move_Y, 0);
    EXPECT_EQ(c.play_face()->card->world_position(), Vec3::zero());
}

TEST(PlayGameOver, FrameStepIsIdleAfterwards) {
    PlayGame g;
    g.play(profile::ColorMode);
    g.run_out();
    auto& c = g.c();
    ASSERT_TRUE(c.play_face()->over);
    // auto makes a copy, so the later comparison is with the store as it was when the game ended.
    auto before = g.store.values();
    float left2 = c.TimeLeft2;
    g.driver->swipe("up");
    g.frames(200);
    EXPECT_EQ(g.store.values(), before);
    EXPECT_EQ(c.TimeLeft2, left2);
    EXPECT_EQ(c.play_face()->direction, 0);
    EXPECT_EQ(c.StatusAnzeige->text, "Lost");
}

TEST(PlayFrameGuard, MissingReferenceIsRecordedAndTheNextFrameRuns) {
    PlayGame g;
    g.play(profile::ColorMode);
    auto& c = g.c();
    // Kept so that the reference can be put back, to show that a failed frame does not stop the
    // ones after it.
    auto* bar = c.ZEITBALKEN;
    c.ZEITBALKEN = nullptr;
    float left = c.play_face()->time_left;
    g.frame();
    EXPECT_NE(g.store.get_string(profile::Fehler2).find("ZEITBALKEN"), std::string::npos);
    EXPECT_TRUE(g.log.contains("Fehler bei Update"));
    // The clock is advanced before the bar is drawn, so the failed frame still costs its dt.
    EXPECT_FLOAT_EQ(c.play_face()->time_left, left - PlayGame::dt)
        << "the step ran up to the error";
    c.ZEITBALKEN = bar;
    g.frame();
    EXPECT_FLOAT_EQ(c.play_face()->time_left, left - 2 * PlayGame::dt);
    EXPECT_NEAR(bar->local_scale.x, 1.4f * c.play_face()->time_left / c.play_face()->allowance,
                1e-5f);
}

TEST(PlayFrameGuard, UnreadableEdgeNumberIsRecorded) {
    PlayGame g;
    g.push_math_task();
    g.play(profile::MathMode);
    auto& c = g.c();
    // The number on the chosen edge is read back from its label when the card has flown out. Text
    // that is no number makes that fail before the answer is judged, so the game is not lost.
    c.TopText->text = "twelve";
    g.driver->swipe("up");
    g.fly_out();
    g.frame();
    EXPECT_NE(g.store.get_string(profile::Fehler2).find("twelve"), std::string::npos);
    EXPECT_TRUE(g.log.contains("Fehler bei Update"));
    EXPECT_FALSE(c.play_face()->lost) << "nothing was judged";
}

} // namespace
