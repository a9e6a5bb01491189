/*
 * Plays tasks in the real scene with scripted random numbers and checks the face, the hint, the
 * edges and the judgement of a swipe. A test queues draws, starts a mode, compares what is shown,
 * then swipes and lets the card fly out. The next task is drawn when that answer is judged, so its
 * draws must be queued before the swipe. A colour task draws its face first and its edge order
 * last, with Color Remember drawing the hint between them from the second task on. Math draws the
 * operator, the operands, the wrong results and the layout.
 */
#include "play_support.hpp"

#include <gtest/gtest.h>
#include <set>

using play_testing::PlayGame;
using play_testing::right_swipe;

namespace {

// Returns the colours as top, bottom, left, right, the order in which the edge rows are written in
// these tests. The view keeps right before left, hence the swapped last two.
std::array<platform::Color, 4> edges(const play::Controll& c) {
    auto e = c.play_face()->edge_colours; // up, down, right, left
    return {e[0], e[1], e[3], e[2]};
}

// Turns colour numbers into the colours of the current palette. Numbers must be 1 to 4, since 0
// would index outside the array. For example, {3, 1, 2, 4} gives COL3, COL1, COL2, COL4.
std::array<platform::Color, 4> colours(const play::Controll& c, std::array<int, 4> numbers) {
    std::array<platform::Color, 4> all{c.COL1, c.COL2, c.COL3, c.COL4};
    return {all[numbers[0] - 1], all[numbers[1] - 1], all[numbers[2] - 1], all[numbers[3] - 1]};
}

// FirstGame counts down 2, 1, 0 as the two scripted tasks are answered. These tasks take no random
// draws, so the script can stay empty until the third task.
TEST(PlayTutorial, TwoScriptedTasksThenDrawnOnes) {
    PlayGame g;
    g.store.set_int(profile::COINS, 50);
    g.play(profile::ColorMode);
    auto& c = g.c();
    EXPECT_EQ(c.Rend->material, c.MA2);
    // MA2 shows colour 2, which stands second in 1, 2, 4, 3 and so at the bottom. That makes
    // "down" the right answer.
    EXPECT_EQ(edges(c), colours(c, {1, 2, 4, 3}));
    EXPECT_EQ(right_swipe(c), "down");
    EXPECT_TRUE(g.random.values().empty());

    g.driver->swipe("down");
    g.fly_out();
    EXPECT_EQ(c.play_face()->score, 1);
    EXPECT_EQ(c.FirstGame, 1);
    EXPECT_FALSE(c.FirstGameInfo1->active);
    EXPECT_TRUE(c.FirstGameInfo2->active);
    // MA7 is the second material of colour 3, and 3 stands at the top in this row.
    EXPECT_EQ(c.Rend->material, c.MA7);
    EXPECT_EQ(edges(c), colours(c, {3, 1, 2, 4}));
    EXPECT_EQ(right_swipe(c), "up");
    // A right answer takes 0.01 seconds off the allowance, here 20 to 19.99.
    EXPECT_FLOAT_EQ(c.play_face()->allowance, 19.99f);

    // Draws for the third task: 3 picks MA4, and edge order 17 is 3, 2, 4, 1.
    g.push({3, 17});
    g.driver->swipe("up");
    g.fly_out();
    EXPECT_EQ(c.play_face()->score, 2);
    EXPECT_EQ(c.FirstGame, 0);
    EXPECT_FALSE(c.FirstGameInfo2->active);
    // Back to the plain allowance, already shortened by this answer.
    EXPECT_FLOAT_EQ(c.play_face()->allowance, 2.99f);
    EXPECT_FLOAT_EQ(c.play_face()->time_left, 2.99f);
    EXPECT_EQ(c.Rend->material, c.MA4);
    EXPECT_EQ(edges(c), colours(c, {3, 2, 4, 1}));
}

class PlayTutorialFirstTask : public testing::TestWithParam<const char*> {};

TEST_P(PlayTutorialFirstTask, OnlyDownIsRight) {
    PlayGame g;
    g.store.set_int(profile::COINS, 50);
    g.play(profile::ColorMode);
    g.driver->swipe(GetParam());
    g.fly_out();
    // The parameter is a C string, so it is wrapped in std::string to compare the text and not the
    // pointers.
    bool right = std::string(GetParam()) == "down";
    EXPECT_EQ(g.play_face().score, right ? 1 : 0);
    EXPECT_EQ(g.play_face().lost, !right);
}

INSTANTIATE_TEST_SUITE_P(Directions, PlayTutorialFirstTask,
                         testing::Values("up", "down", "left", "right"));

TEST(PlayTutorial, LostTaskComesBackUnchangedAfterRevive) {
    PlayGame g;
    g.store.set_int(profile::COINS, 50);
    // A revive needs a diamond. Without one, the tap on REVIVE opens the shop instead.
    g.store.set_int(profile::DIA, 1);
    g.play(profile::ColorMode);
    g.driver->swipe("up");
    g.fly_out();
    ASSERT_TRUE(g.play_face().lost);
    ASSERT_TRUE(g.tap("REVIVE"));
    EXPECT_FALSE(g.play_face().lost);
    EXPECT_EQ(g.c().Rend->material, g.c().MA2);
    EXPECT_EQ(right_swipe(g.c()), "down");
}

class PlayColorTask : public testing::TestWithParam<int> {};

// Draw v picks material v + 1 and so colour v % 4 + 1. With v = 6 the face is MA7 and the colour
// 3, which edge order 9 puts at the bottom, so "down" is right.
TEST_P(PlayColorTask, FaceAndRightColourFollowTheDraw) {
    int v = GetParam();
    PlayGame g;
    g.push({v, 9}); // edge order 9: 2, 3, 4, 1
    g.play(profile::ColorMode);
    auto& c = g.c();
    std::array<const platform::Material*, 8> ma{c.MA1, c.MA2, c.MA3, c.MA4,
                                                c.MA5, c.MA6, c.MA7, c.MA8};
    EXPECT_EQ(c.Rend->material, ma[static_cast<std::size_t>(v)]);
    // Just the first entry is compared. The three ones fill the array with valid colour numbers.
    EXPECT_EQ(c.play_face()->answer_colour, colours(c, {v % 4 + 1, 1, 1, 1})[0]);
    EXPECT_EQ(edges(c), colours(c, {2, 3, 4, 1}));
    EXPECT_EQ(c.RNDspeicher, 9);
    // The edge that carries colour v % 4 + 1 in order 9.
    const char* right[] = {"right", "up", "down", "left"};
    EXPECT_EQ(right_swipe(c), right[v % 4]);
    g.driver->swipe(right[v % 4]);
    g.fly_out();
    EXPECT_EQ(c.play_face()->score, 1);
}

INSTANTIATE_TEST_SUITE_P(Draws, PlayColorTask, testing::Range(0, 8));

// Four colours have 24 orders, so 24 different rows that each hold all four colours cover every
// order exactly once.
TEST(PlayEdgeOrder, EveryRowIsAnOrderOfTheFourColours) {
    std::set<std::array<int, 4>> seen;
    for (int e = 0; e < 24; ++e) {
        PlayGame g;
        g.push({0, e});
        g.play(profile::ColorMode);
        auto& c = g.c();
        std::array<platform::Color, 4> all{c.COL1, c.COL2, c.COL3, c.COL4};
        std::array<int, 4> numbers{};
        auto shown = edges(c);
        // Translates the colours shown back into their numbers. An edge that matches no palette
        // colour keeps 0 and fails the check below.
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t k = 0; k < 4; ++k)
                if (shown[i] == all[k]) numbers[i] = static_cast<int>(k) + 1;
        std::set<int> distinct(numbers.begin(), numbers.end());
        EXPECT_EQ(distinct, (std::set<int>{1, 2, 3, 4})) << "row " << e;
        seen.insert(numbers);
    }
    EXPECT_EQ(seen.size(), 24u);
}

TEST(PlayFontOrColor, RowsZeroAndOne) {
    PlayGame g;
    // Row 0 shows the word BLUE in the ink of colour 1. The hint "ABC" makes the word count, so
    // the answer is colour 4, which order 0 puts on the left.
    g.push({0, 0});
    g.play(profile::FontOrColorMode);
    auto& c = g.c();
    EXPECT_EQ(c.Rend->material, c.MA1);
    EXPECT_EQ(c.ColorText->text, "BLUE");
    EXPECT_EQ(c.ColorText->color, platform::Color(platform::Color32{217, 0, 0, 255}));
    EXPECT_EQ(c.ABCtext->text, "ABC");
    EXPECT_EQ(c.Rechteck->local_scale, platform::Vec3::zero());
    EXPECT_EQ(c.play_face()->answer_colour, c.COL4);
    EXPECT_EQ(right_swipe(c), "left"); // order 0: 1, 2, 4, 3

    // Row 1 shows the same word and ink, but the rectangle replaces "ABC" and the ink counts. The
    // answer moves to colour 1 at the top.
    g.push({1, 0});
    g.driver->swipe("left");
    g.fly_out();
    EXPECT_EQ(c.play_face()->score, 1);
    EXPECT_EQ(c.ColorText->text, "BLUE");
    EXPECT_EQ(c.ABCtext->text, "");
    EXPECT_EQ(c.Rechteck->local_scale, platform::Vec3::one());
    EXPECT_EQ(c.play_face()->answer_colour, c.COL1);
    EXPECT_EQ(right_swipe(c), "up");
}

// The rule behind the table: face and ink of colour c = v / 6 + 1, a word
// naming another colour, and the hint deciding which of the two counts.
TEST(PlayFontOrColor, EveryRowNamesAnotherColourAndTheHintDecides) {
    std::set<std::pair<int, std::string>> pictures;
    for (int v = 0; v < 24; ++v) {
        PlayGame g;
        g.push({v, 0});
        g.play(profile::FontOrColorMode);
        auto& c = g.c();
        std::size_t face = static_cast<std::size_t>(v / 6);
        std::array<const platform::Material*, 4> first{c.MA1, c.MA2, c.MA3, c.MA4};
        std::array<platform::Color, 4> cols{c.COL1, c.COL2, c.COL3, c.COL4};
        EXPECT_EQ(c.Rend->material, first[face]) << v;
        EXPECT_EQ(c.ColorText->color, platform::Color(c.Colors[face])) << v;
        EXPECT_NE(c.ColorText->text, c.ColorNames[face]) << v;
        // Finds which colour the word names. The assertion after the loop stops the test if the
        // word is unknown, before the index is used on cols.
        std::size_t word = 0;
        while (word < 4 && c.ColorNames[word] != c.ColorText->text)
            ++word;
        ASSERT_LT(word, 4u) << v;
        bool abc = v % 2 == 0;
        EXPECT_EQ(c.ABCtext->text, abc ? "ABC" : "") << v;
        EXPECT_EQ(c.Rechteck->local_scale, abc ? platform::Vec3::zero() : platform::Vec3::one());
        EXPECT_EQ(c.play_face()->answer_colour, abc ? cols[word] : cols[face]) << v;
        // v / 2 takes 12 values over the 24 rows. If two rows of a pair showed different words,
        // the set would grow past 12.
        pictures.insert({v / 2, c.ColorText->text});
    }
    EXPECT_EQ(pictures.size(), 12u) << "rows 2i and 2i+1 show the same picture";
}

TEST(PlayColorRemember, FirstTaskIsThisThenThePreviousColourCounts) {
    PlayGame g;
    // First task: v 2 (colour 3), no draw for the hint, edge order 0.
    g.push({2, 0});
    g.play(profile::ColorRememberMode);
    auto& c = g.c();
    EXPECT_EQ(c.ABCtext->text, "this");
    EXPECT_EQ(c.RNDspeicher2, 0);
    // Cleared by the first task. From now on a task also draws its hint, so the scripts below hold
    // three numbers instead of two.
    EXPECT_FALSE(c.firtspoint);
    EXPECT_EQ(c.play_face()->answer_colour, c.COL3);
    EXPECT_EQ(c.LastColor, c.COL3);
    EXPECT_TRUE(g.random.values().empty());
    EXPECT_EQ(right_swipe(c), "right");

    // Second task shows colour 1 (second material) but asks for the previous one.
    g.push({4, 1, 0});
    g.driver->swipe("right");
    g.fly_out();
    ASSERT_EQ(c.play_face()->score, 1);
    EXPECT_EQ(c.Rend->material, c.MA5);
    EXPECT_EQ(c.ABCtext->text, "the previous");
    EXPECT_EQ(c.play_face()->answer_colour, c.COL3);
    // Remembers the colour shown, not the colour asked for. The task asked for colour 3 but showed
    // colour 1, so 1 becomes the next "previous".
    EXPECT_EQ(c.LastColor, c.COL1);
    EXPECT_EQ(right_swipe(c), "right");

    // Draw 2 also asks for the previous colour; draw 0 for this one.
    g.push({1, 2, 0});
    g.driver->swipe("right");
    g.fly_out();
    ASSERT_EQ(c.play_face()->score, 2);
    EXPECT_EQ(c.ABCtext->text, "the previous");
    EXPECT_EQ(c.play_face()->answer_colour, c.COL1);
    // Face MA4, hint draw 0 and edge order 0. The swipe below still answers the task before it,
    // whose right colour 1 is at the top.
    g.push({3, 0, 0});
    g.driver->swipe("up");
    g.fly_out();
    ASSERT_EQ(c.play_face()->score, 3);
    EXPECT_EQ(c.ABCtext->text, "this");
    EXPECT_EQ(c.play_face()->answer_colour, c.COL4);
}

TEST(PlayColorRemember, AnsweringTheColourOnTheFaceIsWrongForThePrevious) {
    PlayGame g;
    g.push({2, 0});
    g.play(profile::ColorRememberMode);
    g.push({4, 1, 0});
    g.driver->swipe("right");
    g.fly_out();
    ASSERT_EQ(g.play_face().score, 1);
    g.driver->swipe("up"); // colour 1, now on the face
    g.fly_out();
    EXPECT_TRUE(g.play_face().lost);
}

// draws holds the whole script of one task: operator, two operand draws, wrong results including
// rejected ones, and the layout row. wrong lists the accepted results in the order of Solution2 to
// Solution4.
struct MathCase {
    std::vector<int> draws;
    std::string task;
    int solution;
    std::array<int, 3> wrong;
};

class PlayMathTask : public testing::TestWithParam<MathCase> {};

// In the "18+12" case, 30 and 12 give the sum. Then 30 is rejected as the right result, 10 is
// kept, 10 and 30 are rejected, 49 and 11 are kept, and the last 0 is the layout.
TEST_P(PlayMathTask, DrawsInOrderAndThreeDistinctWrongResults) {
    const auto& p = GetParam();
    PlayGame g;
    for (int d : p.draws)
        g.random.push(d);
    g.play(profile::MathMode);
    auto& c = g.c();
    // A scripted number outside the range asked for ends up as an error under this key, so an
    // empty value also confirms the ranges of the draws.
    EXPECT_EQ(g.store.get_string(profile::Fehler), "");
    EXPECT_EQ(c.ColorText->text, p.task);
    EXPECT_EQ(c.play_face()->solution, p.solution);
    EXPECT_EQ((std::array<int, 3>{c.Solution2, c.Solution3, c.Solution4}), p.wrong);
    EXPECT_TRUE(g.random.values().empty()) << "every scripted draw was taken";
}

INSTANTIATE_TEST_SUITE_P(
    Operators, PlayMathTask,
    testing::Values(
        // "+": result first, then the second operand below it
        MathCase{{0, 1, 0, 5, 6, 7, 0}, "1+0=?", 1, {5, 6, 7}},
        // a redraw for the right result and for each earlier wrong one
        MathCase{{0, 30, 12, 30, 10, 10, 30, 49, 11, 0}, "18+12=?", 30, {10, 49, 11}},
        // "-": the second operand can be 0, the result is never negative
        MathCase{{1, 120, 0, 100, 139, 120, 101, 0}, "120-0=?", 120, {100, 139, 101}},
        MathCase{{1, 1, 0, 0, 2, 20, 0}, "1-0=?", 1, {0, 2, 20}},
        // "÷": divisor first, then the result; wrong ones from 1 to 10
        MathCase{{2, 4, 3, 3, 1, 10, 3, 1, 9, 0}, "12÷4=?", 3, {1, 10, 9}},
        // "*": results up to 100, wrong ones from 80 to 119
        MathCase{{3, 10, 10, 80, 119, 100, 99, 0}, "10*10=?", 100, {80, 119, 99}}));

// The result 120 allows wrong results from 100 to 139, so the upper limit is the result plus 19.
// The script's 140 is the first value beyond it, and the message recorded names the range.
TEST(PlayMathTask, WrongResultsStayBelowResultPlusTwenty) {
    // 140 is one past the range of a 120 task; the script fails loudly.
    PlayGame g;
    g.push({1, 120, 0, 140});
    g.play(profile::MathMode);
    EXPECT_NE(g.store.get_string(profile::Fehler).find("outside 100..139"), std::string::npos);
}

TEST(PlayMathLayout, ExactlyOneEdgeShowsTheResult) {
    // Where the right result stands for each layout row.
    std::string where[24];
    // The four lists together hold each row from 0 to 23 once, six rows per edge. A row left out
    // would keep an empty string and fail the comparison.
    for (int n : {0, 1, 2, 3, 4, 5})
        where[n] = "left";
    for (int n : {6, 7, 12, 13, 18, 20})
        where[n] = "right";
    for (int n : {8, 10, 15, 17, 19, 22})
        where[n] = "up";
    for (int n : {9, 11, 14, 16, 21, 23})
        where[n] = "down";
    std::set<std::array<std::string, 4>> layouts;
    for (int n = 0; n < 24; ++n) {
        PlayGame g;
        // 2*3 with the wrong results 1, 2 and 3. Four different numbers are needed, or two layouts
        // could look alike and the count of 24 at the end would fail.
        g.push({3, 2, 3, 1, 2, 3, n});
        g.play(profile::MathMode);
        auto& c = g.c();
        ASSERT_EQ(c.play_face()->solution, 6);
        // Reorders the view's up, down, right, left into left, right, up, down.
        std::array<std::string, 4> shown{
            c.play_face()->edge_numbers[3], c.play_face()->edge_numbers[2],
            c.play_face()->edge_numbers[0], c.play_face()->edge_numbers[1]};
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "6"), 1) << "row " << n;
        EXPECT_EQ(right_swipe(c), where[n]) << "row " << n;
        EXPECT_EQ(c.RNDspeicher, n);
        layouts.insert(shown);
    }
    EXPECT_EQ(layouts.size(), 24u);
}

TEST(PlayMathTask, RightEdgeScoresThreeCoins) {
    PlayGame g;
    g.push({3, 7, 8, 40, 41, 42, 9}); // 7*8, result at the bottom
    // The right answer below brings up another task at once, which needs draws of its own.
    g.push_math_task();
    g.play(profile::MathMode);
    EXPECT_EQ(g.play_face().edge_numbers[1], "56");
    g.driver->swipe("down");
    g.fly_out();
    EXPECT_EQ(g.play_face().score, 1);
    EXPECT_EQ(g.store.get_int(profile::COINS), 3);
}

TEST(PlayTaskGenerator, UnknownModeOnlyResetsTheCardAndLaysOutEdges) {
    PlayGame g;
    // Keeps the tutorial out of the way, which exactly 50 coins would start.
    g.store.set_int(profile::COINS, 0);
    g.play();
    auto& c = g.c();
    c.Modus = 4; // the profile cannot give it: the reader holds "MODUS" to the four
    // Moves the card and sets a direction first, so that the reset done by COLORNEWCOLOR() can be
    // seen.
    c.card->local_position = {1, 2, 0};
    c.RICHTUNG = 3;
    const auto* face = c.Rend->material;
    // One draw for the edge order. Taking no draw for a face is what leaves the material
    // unchanged.
    g.push({5});
    c.COLORNEWCOLOR();
    EXPECT_EQ(c.play_face()->card->world_position(), platform::Vec3::zero());
    EXPECT_EQ(c.play_face()->direction, 0);
    EXPECT_EQ(c.RNDspeicher, 5);
    EXPECT_EQ(c.Rend->material, face);
    EXPECT_TRUE(g.random.values().empty());
}

} // namespace
