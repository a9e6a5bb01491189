#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <platform/random.hpp>
#include <play/task.hpp>
#include <profile/keys.hpp>
#include <string>
#include <vector>

namespace {

using platform::Color;

const std::array<Color, 4> palette{Color{1, 0, 0}, Color{0, 1, 0}, Color{1, 1, 0}, Color{0, 0, 1}};

// Colour number k; 0 for none.
Color col(int k) {
    if (k == 0) return Color{};
    return palette.at(static_cast<std::size_t>(k - 1));
}

// A scripted task: the draws it takes, and what it must come out as. Edge
// colours are colour numbers in answer order (up, down, right, left).
struct Scripted {
    const char* name;
    int mode;
    int tutorial;
    bool first_remember;
    int last; // colour number the previous task showed
    std::vector<int> draws;
    int draw;
    int face;
    int right; // colour number
    std::array<int, 4> edges;
    int answer;
    std::optional<std::string> hint;
};

class TaskFromDraws : public testing::TestWithParam<Scripted> {};

TEST_P(TaskFromDraws, TakesExactlyItsDrawsAndGivesTheKnownTask) {
    const Scripted& p = GetParam();
    std::deque<int> values(p.draws.begin(), p.draws.end());
    values.push_back(0); // left over if the task draws no more than it should
    platform::ScriptedRandom rnd(values);
    play::TaskSource s{palette, p.tutorial, p.first_remember, p.last ? col(p.last) : Color{},
                       Color{}};
    play::Task t = play::make_task(p.mode, rnd, s);
    EXPECT_EQ(values.size(), 1u) << "draws taken";
    EXPECT_EQ(t.draw, p.draw);
    EXPECT_EQ(t.face, p.face);
    EXPECT_EQ(t.right, col(p.right));
    ASSERT_TRUE(t.colours);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ((*t.colours)[i], col(p.edges[i])) << "edge " << i + 1;
    EXPECT_EQ(t.answer, p.answer);
    EXPECT_EQ(t.hint, p.hint);
    EXPECT_FALSE(t.numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TaskFromDraws,
    testing::Values(
        // The tutorial draws nothing: MA2 with edges 1, 2, 4, 3 (top, bottom,
        // left, right), then MA7 with 3, 1, 2, 4.
        Scripted{"TutorialFirst",
                 profile::ColorMode,
                 2,
                 true,
                 0,
                 {},
                 0,
                 2,
                 2,
                 {1, 2, 3, 4},
                 2,
                 std::nullopt},
        Scripted{"TutorialSecond",
                 profile::ColorMode,
                 1,
                 true,
                 0,
                 {},
                 12,
                 7,
                 3,
                 {3, 1, 4, 2},
                 1,
                 std::nullopt},
        // v 5: the second material of colour 2; edge order 9 is 2, 3, 4, 1.
        Scripted{"ColorSecondMaterial",
                 profile::ColorMode,
                 0,
                 true,
                 0,
                 {5, 9},
                 9,
                 6,
                 2,
                 {2, 3, 1, 4},
                 1,
                 std::nullopt},
        // Font or Color only scripts its edges in the tutorial.
        Scripted{"FontOrColorWordCounts",
                 profile::FontOrColorMode,
                 2,
                 true,
                 0,
                 {0},
                 0,
                 1,
                 4,
                 {1, 2, 3, 4},
                 4,
                 "ABC"},
        Scripted{"FontOrColorInkCounts",
                 profile::FontOrColorMode,
                 0,
                 true,
                 0,
                 {1, 23},
                 23,
                 1,
                 1,
                 {4, 3, 1, 2},
                 3,
                 ""},
        // The first remembered task asks for this colour without drawing it.
        Scripted{"RememberFirstIsThis",
                 profile::ColorRememberMode,
                 0,
                 true,
                 0,
                 {6, 1},
                 1,
                 7,
                 3,
                 {1, 2, 4, 3},
                 4,
                 "this"},
        Scripted{"RememberPrevious",
                 profile::ColorRememberMode,
                 0,
                 false,
                 3,
                 {4, 2, 7},
                 7,
                 5,
                 3,
                 {2, 1, 4, 3},
                 4,
                 "the previous"},
        Scripted{"RememberThisLater",
                 profile::ColorRememberMode,
                 0,
                 false,
                 3,
                 {4, 0, 7},
                 7,
                 5,
                 1,
                 {2, 1, 4, 3},
                 2,
                 "this"},
        // A mode the game does not know lays out the edges only.
        Scripted{"UnknownMode", 4, 0, true, 0, {5}, 5, 0, 0, {1, 3, 4, 2}, 0, std::nullopt}),
    [](const testing::TestParamInfo<Scripted>& i) { return std::string(i.param.name); });

TEST(TaskFromDrawsMath, SumAndItsNumbersInLayoutOrder) {
    // 7*8, wrong results 40, 41, 42, layout 9: 56 at the bottom.
    std::deque<int> values{3, 7, 8, 40, 41, 42, 9, 0};
    platform::ScriptedRandom rnd(values);
    play::Task t = play::make_task(profile::MathMode, rnd, {});
    EXPECT_EQ(values.size(), 1u) << "draws taken";
    EXPECT_EQ(t.sum, "7*8=?");
    EXPECT_EQ(t.solution, 56);
    EXPECT_EQ(t.results, (std::array<int, 4>{56, 40, 41, 42}));
    EXPECT_EQ(t.draw, 9);
    ASSERT_TRUE(t.numbers);
    EXPECT_EQ(*t.numbers, (std::array<int, 4>{42, 56, 41, 40})); // up, down, right, left
    EXPECT_EQ(t.answer, 2);
    EXPECT_FALSE(t.colours);
    EXPECT_EQ(t.face, 0) << "Math leaves the card's face alone";
}

// Whatever the generator draws, the answer edge shows the right answer and
// no other edge does.
TEST(TaskAnswerEdge, AlwaysTheOneEdgeThatShowsTheAnswer) {
    for (int mode = 0; mode < profile::mode_count; ++mode) {
        platform::Pcg32 rnd(static_cast<std::uint64_t>(mode) + 11);
        play::TaskSource s{palette, 0, true, Color{}, Color{}};
        for (int i = 0; i < 500; ++i) {
            play::Task t = play::make_task(mode, rnd, s);
            ASSERT_GE(t.answer, 1) << "mode " << mode << " task " << i;
            ASSERT_LE(t.answer, 4);
            for (std::size_t e = 0; e < 4; ++e) {
                bool right = t.numbers ? (*t.numbers)[e] == t.solution : (*t.colours)[e] == t.right;
                EXPECT_EQ(right, static_cast<int>(e) + 1 == t.answer)
                    << "mode " << mode << " task " << i << " edge " << e + 1;
            }
            if (t.shown) s.last = *t.shown;
            s.first_remember = false;
        }
    }
}

} // namespace
