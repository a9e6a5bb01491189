/*
 * Tests Pcg32 directly, then the two sources that hand out generators through make(). The direct
 * tests fix the raw outputs and their reduction to a range whose upper bound is excluded. A script
 * is played back in push order, while a seeded generator depends on the seed and its place among
 * the make() calls.
 */
#include <gtest/gtest.h>
#include <platform/random.hpp>
#include <set>

using namespace platform;

// The published first outputs of PCG32 for seed 42, stream 54.
TEST(Random, Pcg32KnownAnswers) {
    Pcg32 g(42, 54);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                      0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t e : expected)
        EXPECT_EQ(g.next(), e);
}

// Pins the range reduction too, so a seed gives the same game everywhere.
TEST(Random, DrawsFromASeedAreFixed) {
    Pcg32 g(42, 54);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i)
        got.push_back(g.draw(24));
    Pcg32 h(42, 54);
    std::vector<int> again;
    for (int i = 0; i < 8; ++i)
        again.push_back(h.draw(24));
    EXPECT_EQ(got, again);
    Pcg32 k(42, 54);
    // The first raw output modulo 24, which is 15.
    EXPECT_EQ(k.draw(24), static_cast<int>(0xa15c02b7u % 24u));
}

TEST(Random, DrawsStayInRange) {
    Pcg32 g(7);
    for (int i = 0; i < 2000; ++i) {
        int v = g.draw(1, 121);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 121);
        int w = g.draw(-20 + 50, 50 + 20);
        ASSERT_GE(w, 30);
        ASSERT_LT(w, 70);
    }
    // An empty range gives its lower bound; only a reversed one throws.
    EXPECT_EQ(g.draw(0), 0);
    EXPECT_EQ(g.draw(5, 5), 5);
    EXPECT_THROW(g.draw(5, 4), std::out_of_range);
}

TEST(Random, ScriptedDrawsArePlayedBackAndChecked) {
    ScriptedRandomSource src;
    src.push(37);
    src.push(3);
    auto r = src.make();
    EXPECT_EQ(r->draw(1, 121), 37);
    // The refused 3 is used up as well: still queued, it would make the draws from 10 to 19 below
    // throw.
    EXPECT_THROW(r->draw(3), std::out_of_range); // 3 is not a draw(3)
    // Once the script runs out, draws still vary, so draw-until-different loops end.
    std::set<int> seen;
    for (int i = 0; i < 50; ++i)
        seen.insert(r->draw(10, 20));
    EXPECT_GT(seen.size(), 3u);
    for (int v : seen) {
        EXPECT_GE(v, 10);
        EXPECT_LT(v, 20);
    }
}

TEST(Random, SeededSourceGivesEachGeneratorItsOwnStream) {
    SeededRandomSource a(5), b(5);
    // a1 and b1 are each the first from their source and must agree; a2 is the second. Drawing
    // from them in turn also shows that a2 does not disturb a1.
    auto a1 = a.make(), a2 = a.make(), b1 = b.make();
    std::vector<int> s1, s2, s3;
    for (int i = 0; i < 16; ++i) {
        s1.push_back(a1->draw(1000));
        s2.push_back(a2->draw(1000));
        s3.push_back(b1->draw(1000));
    }
    EXPECT_EQ(s1, s3);
    EXPECT_NE(s1, s2);
}
