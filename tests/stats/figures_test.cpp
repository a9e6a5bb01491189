/*
 * Checks the numbers behind the statistics: medians and percentiles, the summary of a history,
 * axis ranges and the text lines. Hand-built histories go through summarize, while the axis and
 * text helpers get their input directly. What was not measured stays an empty optional, or an
 * empty line of text, and never turns into a zero.
 */
#include <gtest/gtest.h>
#include <profile/keys.hpp>
#include <stats/figures.hpp>

namespace {

using history::Answer;
using history::Outcome;

history::PlayedGame game(int points, std::vector<Answer> answers = {}) {
    return {0, points, std::move(answers)};
}

Answer right(int ms, std::optional<bool> congruent = std::nullopt) {
    return {Outcome::Right, ms, 3000, congruent};
}

} // namespace

TEST(StatsFigures, MedianAndPercentile) {
    struct Case {
        std::vector<double> v;
        std::optional<double> median, p90;
    };
    // Input need not be sorted. An even count averages the middle two, so {4, 1} gives 2.5, while
    // the percentile always picks an existing value: for 11 values the rank is 9.9 rounded up to
    // 10, which is 100.
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt},
        {{7}, 7, 7},
        {{4, 1}, 2.5, 4},
        {{5, 1, 3}, 3, 5},
        // Nearest rank: 9 of 10 values lie at or below the 90th percentile.
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 55, 90},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}, 60, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stats::median(c.v), c.median);
        EXPECT_EQ(stats::percentile(c.v, 90), c.p90);
    }
}

TEST(StatsFigures, ReactionsOfRightAnswersOnlyAndTheirInterference) {
    history::VariantHistory h;
    h.games = 2;
    h.right = 5;
    h.wrong = 2;
    h.late = 1;
    h.last = {
        game(3, {right(400, true), right(500, false), {Outcome::Wrong, 100, 3000, false}}),
        game(2, {right(300, true), right(700, false), {Outcome::Late, std::nullopt, 3000, true}})};
    stats::Figures f = stats::summarize(h);
    // Comes from the counters, 5 / (5 + 2 + 1), not from the stored answers, which would give 4 /
    // 6.
    EXPECT_EQ(f.accuracy, 5.0 / 8);
    // The right answers sorted are 300, 400, 500 and 700, so the middle is 450. Counting the wrong
    // answer's 100 would pull it down to 400.
    EXPECT_EQ(f.reaction_median, 450);
    EXPECT_EQ(f.reaction_p90, 700);
    // One median per game: 400 and 500 give 450, 300 and 700 give 500.
    EXPECT_EQ(f.reaction, (std::vector<std::optional<double>>{450, 500}));
    // Only right answers count here; with the wrong and the late one both kinds would reach 3.
    EXPECT_EQ(f.congruent, 2);
    EXPECT_EQ(f.incongruent, 2);
    // Incongruent 500 and 700 centre on 600, congruent 400 and 300 on 350; the difference is
    // positive when incongruent answers are slower.
    EXPECT_EQ(f.interference, 600 - 350);

    // Without both kinds there is nothing to subtract.
    h.last = {game(1, {right(400, false), right(420, false)})};
    EXPECT_FALSE(stats::summarize(h).interference);
    h.last = {game(0, {{Outcome::Wrong, 100, 3000, std::nullopt}})};
    f = stats::summarize(h);
    // A game without a right answer keeps its place as an empty entry, so the series still has one
    // entry per game.
    EXPECT_EQ(f.reaction, std::vector<std::optional<double>>{std::nullopt});
    EXPECT_FALSE(f.reaction_median);
}

TEST(StatsFigures, ChartsTakeTheLastFiftyGamesAndTheMedianTheLastTwenty) {
    history::VariantHistory h;
    // Points equal the game's number, oldest first, so the values below show which games were
    // taken.
    for (int i = 1; i <= 70; ++i)
        h.last.push_back(game(i));
    h.games = 70;
    stats::Figures f = stats::summarize(h);
    ASSERT_EQ(f.points.size(), 50u);
    EXPECT_EQ(f.points.front(), 21);
    EXPECT_EQ(f.points.back(), 70);
    EXPECT_EQ(f.median_points, 60.5); // of 51..70
    EXPECT_FALSE(f.accuracy) << "no answers counted";
}

TEST(StatsFigures, AxisRangesAreRoundAndHoldEveryValue) {
    // The top is rounded up and is at least 5, even with no data. A value already on a round top
    // keeps it: 50 stays 50, but 51 moves to 100.
    const std::pair<std::vector<double>, double> tops[] = {{{}, 5},     {{0}, 5},      {{5}, 5},
                                                           {{6}, 10},   {{12, 3}, 20}, {{50}, 50},
                                                           {{51}, 100}, {{730}, 1000}};
    for (const auto& [v, high] : tops) {
        EXPECT_EQ(stats::points_range(v).low, 0);
        EXPECT_EQ(stats::points_range(v).high, high);
    }
    // The ends round outwards to hundreds and the empty entry is skipped. A lone 500 would give a
    // range of no width, so its top moves up to 600.
    stats::Range r = stats::ms_range({380, std::nullopt, 612});
    EXPECT_EQ(r.low, 300);
    EXPECT_EQ(r.high, 700);
    r = stats::ms_range({500});
    EXPECT_EQ(r.low, 500);
    EXPECT_EQ(r.high, 600);
}

TEST(StatsFigures, ReactionAxisLeavesOutOneFarOutlierButNotAFewGames) {
    struct Case {
        std::vector<std::optional<double>> v;
        double low, high;
    };
    const Case cases[] = {
        {{500, 520, 480, 510, 490, 4000}, 400, 600}, // the slow game is clipped
        {{500, 4000, 520}, 500, 4000},               // too few to call one an outlier
        {{300, 400, 500, 600, 700}, 300, 700},       // a spread is no outlier
    };
    for (const Case& c : cases) {
        stats::Range r = stats::ms_range(c.v);
        EXPECT_EQ(r.low, c.low);
        EXPECT_EQ(r.high, c.high);
    }
    // Shares are limited to 0 to 1, with 500 halfway at 100 / 200. Since a clipped 4000 and a true
    // 600 both land on the top edge, beyond tells them apart.
    stats::Range r{400, 600};
    EXPECT_EQ(stats::share_of(4000, r), 1);
    EXPECT_EQ(stats::share_of(100, r), 0);
    EXPECT_EQ(stats::share_of(500, r), 0.5f);
    EXPECT_TRUE(stats::beyond(4000, r));
    EXPECT_FALSE(stats::beyond(600, r));
}

TEST(StatsFigures, LinesLeaveOutWhatWasNotMeasured) {
    stats::Figures f;
    f.games = 2;
    f.points = {3, 4};
    f.median_points = 3.5;
    stats::Lines l = stats::lines(f, profile::FontOrColorMode);
    EXPECT_EQ(l.typical, "Typical score (last 2 games): 3.5");
    EXPECT_EQ(l.accuracy, "");
    EXPECT_EQ(l.reaction_heading, "");
    EXPECT_EQ(l.reaction_median, "");
    EXPECT_EQ(l.reaction_p90, "");
    EXPECT_EQ(l.interference, "") << "word and ink never differed";
    // A negative value means quicker answers when word and ink differ; the text drops the sign and
    // shows 50 ms as 0.05 s.
    f.interference = -50;
    EXPECT_EQ(stats::lines(f, profile::FontOrColorMode).interference,
              "When word and ink differ: 0.05 s quicker");
    EXPECT_EQ(stats::lines(f, profile::MathMode).interference, "") << "only Font-or-Color";
}
