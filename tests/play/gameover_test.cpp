/*
 * Drives games to their end and checks what is booked: points, records, XP, levels, rewards and
 * the price of a revive. The tests write a profile to the store and queue draws first, start the
 * scene, set the score directly in Punkte and call run_out to finish the game. The first due
 * level-up is booked at game over, and each press of the continue button books one more before it
 * leads to the menu. Reviving takes the other way out of a loss: it pays diamonds and returns to
 * the same game.
 */
#include "play_support.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <profile/encodings.hpp>

using platform::Vec3;
using play_testing::PlayGame;
using play_testing::right_swipe;
using play_testing::wrong_swipe;

namespace {

// One finished game with the texts its summary must show. The code is the mode digit followed by 1
// for a Time-Run or 0 for a plain game, and it selects the record that is compared.
struct LostCase {
    int mode;
    bool time_run;
    int points;
    int record; // stored before the game
    float xp;   // won by the game
    const char* hundreds;
    const char* singles;
    const char* total;
    const char* code;
};

class PlayLost : public testing::TestWithParam<LostCase> {};

TEST_P(PlayLost, BooksPointsRecordAndXp) {
    const auto& p = GetParam();
    PlayGame g;
    // Nonzero totals show that the game adds to the profile and does not overwrite it. Level 10
    // still needs 4000 XP and the largest win below is 1600, so no level-up disturbs the numbers.
    g.store.set_int(profile::TOTALPOINTS, 40);
    g.store.set_float(profile::XP, 1000);
    g.store.set_float(profile::NBXP, 4000);
    g.store.set_float(profile::LEVEL, 10); // leaves at 5000 XP
    std::string key = profile::record_key(p.code);
    g.store.set_int(key, p.record);
    // Queued before the start, because the scene deals its first task as it starts.
    if (p.mode == profile::MathMode) g.push_math_task();
    g.play(p.mode, p.time_run);
    auto& c = g.c();
    // Sets the score directly in place of many swipes. It must come before run_out, which books
    // whatever stands here.
    c.Punkte = p.points;
    g.run_out();
    ASSERT_TRUE(c.play_face()->over);

    EXPECT_EQ(g.store.get_int(profile::TOTALPOINTS), 40 + p.points);
    EXPECT_EQ(g.store.get_string(profile::LASTMODE), p.code);
    // Strictly greater: a score equal to the record stores nothing new and shows no highscore
    // text.
    bool beaten = p.points > p.record;
    EXPECT_EQ(g.store.get_int(key), beaten ? p.points : p.record);
    EXPECT_EQ(c.Highscore->text, beaten ? "New Highscore☻" : "");
    EXPECT_EQ(c.GewonneneXP, p.xp);
    EXPECT_EQ(c.play_face()->score, p.points);
    EXPECT_EQ(g.store.get_float(profile::XP), 1000 + p.xp);
    // The XP still needed falls by exactly what the total gains, so the two values keep adding up
    // to the threshold of 5000.
    EXPECT_EQ(g.store.get_float(profile::NBXP), 4000 - p.xp);
    EXPECT_EQ(c.hundreds->text, p.hundreds);
    EXPECT_EQ(c.single->text, p.singles);
    EXPECT_EQ(c.total->text, p.total);
    EXPECT_EQ(c.StatusAnzeige->text, p.time_run ? "Time Over" : "Lost");
    EXPECT_EQ(c.continue_B->local_scale, Vec3::one());
    EXPECT_EQ(c.TEXTHINTERGRUND->local_scale, Vec3(2.224688f, 1.2f, 1));
    EXPECT_EQ(c.Level, 10);
    EXPECT_EQ(c.LEVELUPTEXT->text, "");
    EXPECT_EQ(g.store.get_float(profile::LEVEL), 10);
}

// Every point earns the mode's rate, and each full hundred adds a bonus on top. In mode 0, 152
// points give 1*150 + 152*2 = 454 XP; in mode 3, 250 points give 2*300 + 250*4 = 1600. The pair 99
// and 100 in mode 2 marks the step where the first bonus appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayLost,
    testing::Values(
        LostCase{0, false, 0, 0, 0, "Hundreds: -", "Singles: -", "Total: 0XP", "00"},
        LostCase{0, false, 152, 0, 454, "Hundreds: 1*150XP", "Singles: 152*2XP", "Total: 454XP",
                 "00"},
        LostCase{1, false, 10, 3, 30, "Hundreds: -", "Singles: 10*3XP", "Total: 30XP", "10"},
        LostCase{2, false, 100, 0, 700, "Hundreds: 1*300XP", "Singles: 100*4XP", "Total: 700XP",
                 "20"},
        LostCase{2, false, 99, 0, 396, "Hundreds: -", "Singles: 99*4XP", "Total: 396XP", "20"},
        LostCase{3, false, 250, 0, 1600, "Hundreds: 2*300XP", "Singles: 250*4XP", "Total: 1600XP",
                 "30"},
        // equal points are no record
        LostCase{0, false, 7, 7, 14, "Hundreds: -", "Singles: 7*2XP", "Total: 14XP", "00"},
        LostCase{0, true, 5, 0, 10, "Hundreds: -", "Singles: 5*2XP", "Total: 10XP", "01"},
        LostCase{2, true, 12, 20, 48, "Hundreds: -", "Singles: 12*4XP", "Total: 48XP", "21"},
        LostCase{3, true, 101, 100, 704, "Hundreds: 1*300XP", "Singles: 101*4XP", "Total: 704XP",
                 "31"}));

TEST(PlayLost, TimeRunAndPlainGamesKeepSeparateRecords) {
    PlayGame g;
    // The plain record is far above the 5 points scored. They still count as a highscore, because
    // the Time-Run has its own key and no record yet.
    g.store.set_int("SCORE00", 100);
    g.play(profile::ColorMode, true);
    g.c().Punkte = 5;
    g.run_out();
    EXPECT_EQ(g.store.get_int("SCORE01"), 5);
    EXPECT_EQ(g.store.get_int("SCORE00"), 100);
    EXPECT_EQ(g.c().Highscore->text, "New Highscore☻");
}

TEST(PlayLost, MathRevealsTheSolvedSum) {
    PlayGame g;
    g.push_math_task();
    g.play(profile::MathMode);
    // The sum stays hidden while the task runs, so the text after run_out comes from the loss.
    EXPECT_EQ(g.c().ABCtext->text, "");
    g.run_out();
    EXPECT_EQ(g.c().ABCtext->text, "2*3=6");
    EXPECT_EQ(g.c().AnswerColorImage->local_scale, Vec3::zero());
}

TEST(PlayLost, ColorRememberShowsTheRightColour) {
    PlayGame g;
    // Draws count from 0, so the 2 picks the third colour, COL3, which the answer image must show
    // after the loss.
    g.push({2, 0});
    g.play(profile::ColorRememberMode);
    EXPECT_EQ(g.c().AnswerColorImage->local_scale, Vec3::zero());
    g.run_out();
    EXPECT_EQ(g.c().AnswerColorImage->local_scale, Vec3::one());
    EXPECT_EQ(g.c().AnswerColorImage->color, g.c().COL3);
}

// XP and level before and after one game. The last field is the XP still needed for the level that
// follows.
struct LevelCase {
    float level;
    float xp_before;
    int points; // Color mode, 2 XP each
    float level_after;
    float nbxp_after;
};

class PlayLevelThreshold : public testing::TestWithParam<LevelCase> {};

TEST_P(PlayLevelThreshold, GameOverRaisesTheLevelOnceAtTheThreshold) {
    const auto& p = GetParam();
    PlayGame g;
    g.store.set_float(profile::LEVEL, p.level);
    g.store.set_float(profile::XP, p.xp_before);
    // Keeps the three stored values consistent: the XP still needed is the threshold of the level
    // less the XP already won.
    g.store.set_float(profile::NBXP, profile::level_threshold(p.level) - p.xp_before);
    g.push({0, 0, 5}); // first task, then the reward draw
    g.play(profile::ColorMode);
    g.c().Punkte = p.points;
    g.run_out();
    EXPECT_EQ(g.store.get_float(profile::LEVEL), p.level_after);
    EXPECT_EQ(g.c().Level, p.level_after);
    EXPECT_EQ(g.store.get_float(profile::NBXP), p.nbxp_after);
    // The text is expected only when the level changed, so a case that ends just short also checks
    // that no level-up is announced.
    bool raised = p.level_after > p.level;
    EXPECT_EQ(g.c().LEVELUPTEXT->text,
              raised ? platform::format("↑Level Up({0})↑", p.level_after) : "");
}

// The cases stand on both sides of a threshold. Level 79 is left at 312050: 312048 plus one point
// of 2 XP reaches it, while 312046 plus 2 stops 2 short. Level 80 is left at 320000, and from 81
// on each level takes 8000 more, so 327990 plus 10 reaches 328000.
INSTANTIATE_TEST_SUITE_P(Cases, PlayLevelThreshold,
                         testing::Values(LevelCase{79, 312048, 1, 80, 320000 - 312050},
                                         LevelCase{79, 312046, 1, 79, 312050 - 312048},
                                         LevelCase{80, 319998, 0, 80, 2},
                                         LevelCase{80, 319998, 1, 81, 8000},
                                         LevelCase{81, 327990, 5, 82, 8000},
                                         // fresh profile: 50 XP leave level 1
                                         LevelCase{1, 0, 25, 2, 150}, LevelCase{1, 0, 24, 1, 2}));

TEST(PlayLevelUp, FirstLevelUpAlwaysGivesOneDiamond) {
    PlayGame g;
    g.store.set_int(profile::DIA, 3);
    g.play(profile::ColorMode);
    // 25 points at 2 XP are exactly the 50 XP that leave level 1. No reward draw is queued, since
    // this first level-up has a fixed reward.
    g.c().Punkte = 25;
    g.run_out();
    auto& c = g.c();
    EXPECT_EQ(c.LEVELUPTEXT->text, "↑Level Up(2)↑");
    EXPECT_EQ(c.AnzahlText->text, "1*");
    EXPECT_EQ(g.store.get_int(profile::DIA), 4);
    // Neither coin total moves, so the reward is the diamond alone, and the picture of the coins
    // stays hidden.
    EXPECT_EQ(g.store.get_int(profile::COINS), 0);
    EXPECT_EQ(g.store.get_int(profile::TOTALCOINS), 0);
    EXPECT_EQ(c.Diamanten->local_scale, Vec3::one());
    EXPECT_EQ(c.Münzen_I->local_scale, Vec3::zero());
}

// The reward draw with the text, coins and diamonds it must lead to. In each case one of the two
// amounts is 0.
struct RewardCase {
    int d;
    const char* text;
    int coins;
    int diamonds;
};

class PlayLevelUpReward : public testing::TestWithParam<RewardCase> {};

TEST_P(PlayLevelUpReward, DrawDecidesTheReward) {
    const auto& p = GetParam();
    PlayGame g;
    g.store.set_float(profile::LEVEL, 5);
    // The XP already stands at the threshold, so a game without points is enough to raise the
    // level.
    g.store.set_float(profile::XP, profile::level_threshold(5));
    // Three different starting values show that rewards are added to the stock, and that coins go
    // into both the current and the lifetime total.
    g.store.set_int(profile::COINS, 7);
    g.store.set_int(profile::TOTALCOINS, 70);
    g.store.set_int(profile::DIA, 2);
    // The first two draws belong to the first task; the reward takes the third. Another draw at
    // the start would shift it.
    g.push({0, 0, p.d});
    g.play(profile::ColorMode);
    g.run_out();
    auto& c = g.c();
    EXPECT_EQ(c.RNDspeicher, p.d);
    EXPECT_EQ(c.AnzahlText->text, p.text);
    EXPECT_EQ(g.store.get_int(profile::COINS), 7 + p.coins);
    EXPECT_EQ(g.store.get_int(profile::TOTALCOINS), 70 + p.coins);
    EXPECT_EQ(g.store.get_int(profile::DIA), 2 + p.diamonds);
    // A scale of zero hides a picture, so just the kind that was won is seen.
    EXPECT_EQ(c.Münzen_I->local_scale, p.coins ? Vec3::one() : Vec3::zero());
    EXPECT_EQ(c.Diamanten->local_scale, p.diamonds ? Vec3::one() : Vec3::zero());
    EXPECT_EQ(g.store.get_float(profile::LEVEL), 6);
}

// Rewards hang on single draws and not on ranges: 48 gives two diamonds, 49 gives 250 coins and 50
// gives one diamond. Neighbours are therefore listed to catch a shifted value.
INSTANTIATE_TEST_SUITE_P(
    Draws, PlayLevelUpReward,
    testing::Values(RewardCase{11, "1*", 0, 1}, RewardCase{42, "1*", 0, 1},
                    RewardCase{50, "1*", 0, 1}, RewardCase{48, "2*", 0, 2},
                    RewardCase{20, "2500", 2500, 0}, RewardCase{21, "2500", 2500, 0},
                    RewardCase{33, "1000", 1000, 0}, RewardCase{40, "1000", 1000, 0},
                    RewardCase{75, "1000", 1000, 0}, RewardCase{8, "500", 500, 0},
                    RewardCase{10, "500", 500, 0}, RewardCase{67, "500", 500, 0},
                    RewardCase{68, "500", 500, 0}, RewardCase{90, "500", 500, 0},
                    RewardCase{0, "250", 250, 0}, RewardCase{9, "250", 250, 0},
                    RewardCase{49, "250", 250, 0}, RewardCase{99, "250", 250, 0}));

TEST(PlayToMenu, OneLevelUpPerPressThenTheMenu) {
    PlayGame g;
    // 230 points in Color mode: 760 XP, enough for levels 2, 3 and 4.
    g.push({0, 0, 48, 20});
    g.play(profile::ColorMode);
    auto& c = g.c();
    // 230 points give 2*150 + 230*2 = 760 XP, beyond the thresholds 50, 200 and 450 but below 800.
    c.Punkte = 230;
    g.run_out();
    EXPECT_EQ(c.Level, 2);
    // Only one level is booked at game over, so the value is measured against level 2's threshold:
    // 200 - 760 = -560. The negative sign tells the continue button that another level is due.
    EXPECT_EQ(g.store.get_float(profile::NBXP), 200 - 760) << "negative while more are due";
    EXPECT_EQ(c.Diamanten->local_scale, Vec3::one());

    ASSERT_TRUE(g.tap("ToMenü"));
    EXPECT_EQ(c.Level, 3);
    // The queued 48 is used here and not at level 2, whose fixed diamond takes no draw.
    EXPECT_EQ(c.AnzahlText->text, "2*");
    EXPECT_EQ(c.Diamanten->local_scale, Vec3::one());
    EXPECT_EQ(c.Münzen_I->local_scale, Vec3::zero());
    EXPECT_EQ(g.store.get_float(profile::NBXP), 450 - 760);

    ASSERT_TRUE(g.tap("ToMenü"));
    EXPECT_EQ(c.Level, 4);
    EXPECT_EQ(c.LEVELUPTEXT->text, "↑Level Up(4)↑");
    EXPECT_EQ(c.AnzahlText->text, "2500");
    EXPECT_EQ(c.Münzen_I->local_scale, Vec3::one());
    EXPECT_EQ(c.Diamanten->local_scale, Vec3::zero()) << "hidden before the next level-up";
    // Now 40 XP are still needed. The value is positive again, so no further level is due and the
    // next press leaves.
    EXPECT_EQ(g.store.get_float(profile::NBXP), 800 - 760);
    // One diamond came with level 2 and two with level 3; level 4 paid in coins.
    EXPECT_EQ(g.store.get_int(profile::DIA), 3);
    EXPECT_EQ(g.store.get_int(profile::COINS), 2500);

    ASSERT_TRUE(g.tap("ToMenü"));
    // The change of scene takes effect in the next frame, so both scenes are looked up after it.
    g.frame();
    EXPECT_EQ(g.scene(content::scene::play.index), nullptr);
    ASSERT_NE(g.scene(content::scene::menu.index), nullptr);
    EXPECT_EQ(g.store.get_float(profile::LEVEL), 4);
}

TEST(PlayToMenu, WithoutLevelUpLeavesAtOnce) {
    PlayGame g;
    g.play(profile::ColorMode);
    g.run_out();
    ASSERT_TRUE(g.tap("ToMenü"));
    g.frame();
    EXPECT_NE(g.scene(content::scene::menu.index), nullptr);
    EXPECT_EQ(g.scene(content::scene::play.index), nullptr);
}

TEST(PlayToMenu, DoesNothingBeforeTheGameIsLost) {
    PlayGame g;
    // Enough XP for several level-ups, so a button that acted too early would write a level.
    g.store.set_float(profile::XP, 5000);
    g.play(profile::ColorMode);
    EXPECT_FALSE(g.tap("ToMenü")) << "the continue button is hidden";
    // Calls the handler directly, past the hidden button, to show that the method itself refuses
    // while the game runs.
    g.c().ToMenü();
    g.frame();
    EXPECT_NE(g.scene(content::scene::play.index), nullptr);
    // The level key is written by a level-up, so its absence proves that none was booked.
    EXPECT_FALSE(g.store.has(profile::LEVEL));
}

TEST(PlayRevive, PricesDoubleAndTheLabelFollows) {
    PlayGame g;
    // Seven diamonds pay for exactly three revives: 1 + 2 + 4. The stock after each one is listed
    // in left.
    g.store.set_int(profile::DIA, 7);
    g.play(profile::ColorMode);
    auto& c = g.c();
    const std::array<const char*, 4> labels{"1x", "2x", "4x", "8x"};
    const std::array<int, 3> left{6, 4, 0};
    float allowance = c.play_face()->allowance;
    for (std::size_t i = 0; i < 3; ++i) {
        g.driver->swipe(wrong_swipe(c));
        g.fly_out();
        ASSERT_TRUE(c.play_face()->lost);
        EXPECT_EQ(c.Revive_B->text, labels[i]);
        ASSERT_TRUE(g.tap("REVIVE"));
        EXPECT_FALSE(c.play_face()->lost);
        EXPECT_EQ(g.store.get_int(profile::DIA), left[i]);
        EXPECT_EQ(c.Dias->text, platform::to_text(left[i]));
        EXPECT_EQ(c.Revive_I->local_scale, Vec3::zero());
        EXPECT_EQ(c.Revive_BB->local_scale, Vec3::zero());
        // The card flew out with the wrong swipe, so it has to be back in the middle for the task
        // to be answered again.
        EXPECT_EQ(c.play_face()->card->world_position(), Vec3::zero());
        // Each revive shortens the task's allowance by a hundredth of a second, just as a new task
        // would, so the expected value is carried along the loop.
        allowance -= 0.01f;
        EXPECT_FLOAT_EQ(c.play_face()->allowance, allowance);
    }
    EXPECT_EQ(c.ReviveCost, 8);
    EXPECT_TRUE(g.log.contains("Ja"));

    g.driver->swipe(wrong_swipe(c));
    g.fly_out();
    EXPECT_EQ(c.Revive_B->text, labels[3]);
    ASSERT_TRUE(g.tap("REVIVE"));
    g.frame();
    // With 0 diamonds against a price of 8, the revive is refused. The loss, the stock and the
    // price stay as they are, and a second scene is opened over the game.
    EXPECT_TRUE(c.play_face()->lost) << "too few diamonds: the shop instead";
    EXPECT_EQ(g.store.get_int(profile::DIA), 0);
    EXPECT_EQ(c.ReviveCost, 8);
    EXPECT_EQ(g.store.get_string(profile::INGAME), "1");
    EXPECT_EQ(g.game->scenes().count(), 2);
    EXPECT_EQ(c.Revive_I->local_scale, Vec3(3, 3, 1));
}

TEST(PlayRevive, ReviveAfterAnAnswerKeepsTheAllowanceStep) {
    PlayGame g;
    g.store.set_int(profile::DIA, 1);
    g.play(profile::ColorMode);
    auto& c = g.c();
    g.driver->swipe(right_swipe(c));
    g.fly_out();
    ASSERT_EQ(c.play_face()->score, 1);
    // Loses by time instead of by a wrong swipe, so the score of the first answer is still on the
    // board.
    c.TimeLeft = 0.001f;
    g.frame();
    ASSERT_TRUE(c.play_face()->lost);
    c.REVIVE();
    // The revive takes one step of 0.01 off the allowance, and the clock is filled to that new
    // value rather than to the old one.
    EXPECT_FLOAT_EQ(c.play_face()->allowance, 2.98f);
    EXPECT_FLOAT_EQ(c.play_face()->time_left, 2.98f);
    EXPECT_EQ(c.play_face()->score, 1);
}

} // namespace

namespace {

// Doubling from 2^30 overflowed: the revive became free and "DIA" was stored
// as the lowest int.
TEST(PlayRevive, PriceStopsAtTheIntLimitInsteadOfWrapping) {
    constexpr int top = std::numeric_limits<int>::max();
    PlayGame g;
    g.store.set_int(profile::DIA, top);
    g.play(profile::ColorMode);
    auto& c = g.c();
    // 2^30 is the first price in the doubling series whose double, 2^31, no longer fits into an
    // int.
    c.ReviveCost = 1 << 30;
    c.TimeLeft = 0.001f;
    g.frame();
    ASSERT_TRUE(c.play_face()->lost);
    c.REVIVE();
    // The old price is what gets paid: 2147483647 - 1073741824 leaves 1073741823. Only then does
    // the price rise, and it stops at the limit.
    EXPECT_EQ(g.store.get_int(profile::DIA), top - (1 << 30));
    EXPECT_EQ(c.ReviveCost, top);

    c.TimeLeft = 0.001f;
    g.frame();
    ASSERT_TRUE(c.play_face()->lost);
    EXPECT_EQ(c.Revive_B->text, "  2147483647x");
    // The stock of 1073741823 is below the capped price, so this second try must change neither
    // the diamonds nor the price.
    c.REVIVE();
    g.frame();
    EXPECT_TRUE(c.play_face()->lost) << "too few diamonds: the shop instead";
    EXPECT_EQ(g.store.get_int(profile::DIA), top - (1 << 30));
    EXPECT_EQ(c.ReviveCost, top);
    EXPECT_EQ(g.game->scenes().count(), 2);
}

} // namespace
