/*
 * Checks the rules of play as plain functions, without a scene or a running game: math tasks,
 * level rewards, swipe directions, the shrinking task time and the XP of a game. Where a rule
 * draws random numbers, the test queues them beforehand, so every expected value follows from the
 * listed draws. What remains in the queue afterwards tells whether the rule drew as often as
 * expected. The order of draws is therefore part of what is tested, and changing it in the rules
 * means changing the tables here.
 */
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <platform/random.hpp>
#include <play/rules.hpp>
#include <stdexcept>

namespace {

using namespace play::rules;

// The random source takes its numbers out of values, which the tests inspect afterwards. Members
// are initialised in the order declared, so values must stay ahead of rnd.
struct Draws {
    std::deque<int> values;
    platform::ScriptedRandom rnd{values};
    explicit Draws(std::initializer_list<int> v) : values(v) {}
};

// draws holds the operation, two operands, the wrong results including any redrawn ones, and last
// the layout. An initializer_list does not own its numbers, so copying a case does not copy them.
struct MathCase {
    const char* what;
    std::initializer_list<int> draws;
    const char* text;
    std::array<int, 4> results;
    int layout;
};

TEST(PlayRulesMath, DrawsInOrderAndRedrawsResultsAlreadyTaken) {
    // In the sum, 0 picks the operation, 50 is the result and 20 the second addend, which leaves
    // 30 as the first. The quotient draws the divisor 3 and the result 4, and shows their product
    // 12 as the dividend.
    const MathCase cases[] = {
        {"sum", {0, 50, 20, 31, 32, 33, 4}, "30+20=?", {50, 31, 32, 33}, 4},
        {"difference", {1, 90, 30, 41, 42, 43, 0}, "90-30=?", {60, 41, 42, 43}, 0},
        {"quotient: small wrong results", {2, 3, 4, 1, 2, 3, 23}, "12÷3=?", {4, 1, 2, 3}, 23},
        {"product", {3, 2, 3, 1, 2, 4, 7}, "2*3=?", {6, 1, 2, 4}, 7},
        // 6 is the result, 7 is taken, then 6 and 7 both are.
        {"redraws", {3, 2, 3, 6, 7, 7, 8, 6, 7, 8, 9, 5}, "2*3=?", {6, 7, 8, 9}, 5},
    };
    for (const MathCase& c : cases) {
        SCOPED_TRACE(c.what);
        Draws d(c.draws);
        MathTask t = math_task(d.rnd);
        EXPECT_EQ(math_text(t), c.text);
        EXPECT_EQ(t.results, c.results);
        EXPECT_EQ(t.layout, c.layout);
        EXPECT_TRUE(d.values.empty()) << "every draw taken, no more";
    }
}

// In a sum the second addend is drawn from 0 up to one below the result, so
// the first is never 0 and the shown sum is always a+b of the result.
TEST(PlayRulesMath, TheSecondAddendLiesFromZeroToOneBelowTheResult) {
    struct Case {
        int result, addend;
        const char* text; // or null: outside the range asked for
    };
    const Case cases[] = {
        {50, 0, "50+0=?"}, {50, 49, "1+49=?"}, {50, 50, nullptr},     {50, -1, nullptr},
        {1, 0, "1+0=?"},   {1, 1, nullptr},    {120, 119, "1+119=?"},
    };
    for (const Case& c : cases) {
        // The three wrong results differ from the right one and from each other, so none is
        // redrawn and the queue stays in step.
        SCOPED_TRACE(testing::Message() << c.result << " and " << c.addend);
        // The wrong results and the layout after them: any that fit.
        Draws d({0, c.result, c.addend, c.result + 1, c.result + 2, c.result + 3, 0});
        if (!c.text) {
            // The scripted source refuses a number outside the range asked for, so the throw shows
            // where the range ends: for 50, an addend of 49 passes and 50 does not.
            EXPECT_THROW(math_task(d.rnd), std::out_of_range);
            continue;
        }
        MathTask t = math_task(d.rnd);
        EXPECT_EQ(math_text(t), c.text);
        EXPECT_EQ(t.number1 + t.number2, c.result);
        EXPECT_EQ(t.results[0], c.result);
    }
}

TEST(PlayRulesMath, EachLayoutShowsEveryResultOnce) {
    for (int row = 0; row < 24; ++row) {
        auto layout = number_layout(row);
        // Sorting makes any permutation equal to 0, 1, 2, 3; a repeated or missing index would
        // show up as a difference.
        std::sort(layout.begin(), layout.end());
        EXPECT_EQ(layout, (std::array<int, 4>{0, 1, 2, 3})) << row;
    }
}

TEST(PlayRulesReward, LevelTwoPaysADiamondWithoutADraw) {
    Draws d({7});
    Reward r = level_reward(2, d.rnd);
    EXPECT_EQ(r.diamonds, 1);
    EXPECT_EQ(r.coins, 0);
    EXPECT_EQ(r.draw, -1);
    // The queued 7 is still there, so nothing was drawn; a draw of -1 in the reward says the same.
    EXPECT_EQ(d.values.size(), 1u);
}

// The odds of each reward over the hundred equally likely draws.
TEST(PlayRulesReward, LaterLevelsPayByTheDraw) {
    std::map<std::pair<int, int>, int> paid; // (diamonds, coins) -> draws
    for (int v = 0; v < 100; ++v) {
        Draws d({v});
        Reward r = level_reward(3, d.rnd);
        EXPECT_EQ(r.draw, v);
        EXPECT_TRUE((r.diamonds > 0) != (r.coins > 0)) << v;
        ++paid[{r.diamonds, r.coins}];
    }
    // The counts add up to 100, one for each value fed in.
    const std::map<std::pair<int, int>, int> odds{{{1, 0}, 3},    {{2, 0}, 1},   {{0, 2500}, 2},
                                                  {{0, 1000}, 3}, {{0, 500}, 5}, {{0, 250}, 86}};
    EXPECT_EQ(paid, odds);
}

TEST(PlayRulesSwipe, DirectionAtTheThresholds) {
    struct Case {
        float x, y;
        int direction;
    };
    // Up needs y above twice the size of x, down needs it beyond one and a half times. Exact ties
    // go sideways by the sign of x, and no movement at all counts as left, 4.
    const Case cases[] = {
        {0, 1, 1},     {1, 2.01f, 1},  {1, 2, 3},  {-1, 2, 4},   {1, -1.51f, 2},
        {1, -1.5f, 3}, {-1, -1.5f, 4}, {0, -1, 2}, {0.1f, 0, 3}, {0, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swipe_direction(c.x, c.y), c.direction) << c.x << ", " << c.y;
}

TEST(PlayRulesAllowance, ShrinksATaskAtATimeAndSettlesJustBelowOnePointThree) {
    float a = 3;
    int tasks = 0;
    // The loop ends when the function returns its argument unchanged. From 3, 171 steps of 0.01
    // come to about 1.29.
    for (float next = next_allowance(a); next != a; next = next_allowance(a)) {
        EXPECT_NEAR(a - next, 0.01f, 1e-5f);
        a = next;
        ++tasks;
    }
    EXPECT_LT(a, 1.3f);
    EXPECT_GT(a, 1.29f);
    EXPECT_EQ(tasks, 171);
}

TEST(PlayRulesXp, PerPointAndPerFullHundred) {
    struct Case {
        int mode, points;
        float xp;
        int hundreds;
    };
    // In mode 0, 99 points give 2 XP each, 198; the hundredth adds its 2 and a bonus of 150,
    // making 350. Started hundreds do not count: 250 points hold two.
    const Case cases[] = {
        {0, 0, 0, 0},      {0, 99, 198, 0},   {0, 100, 350, 1},
        {1, 200, 1050, 2}, {2, 250, 1600, 2}, {3, 1, 4, 0},
    };
    for (const Case& c : cases) {
        GameXp g = game_xp(content::mode(c.mode), c.points);
        EXPECT_EQ(g.xp, c.xp) << c.mode << "/" << c.points;
        EXPECT_EQ(g.hundreds, c.hundreds) << c.mode << "/" << c.points;
    }
}

} // namespace
