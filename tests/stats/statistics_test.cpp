/*
 * Runs the statistics screen headless over a history in memory and checks the texts, visibility
 * and chart marks it shows. Where a test needs games, it saves them through the fixture's add and
 * stores the last mode in the profile, then starts the game on the stats scene and runs a frame
 * before reading the controller. Games saved while the screen is open are picked up when
 * ShowNormal or ShowTimeRun is called again. The last test starts on the records screen and checks
 * both ways back to it.
 */
#include <content/look.hpp>
#include <gtest/gtest.h>
#include <history/keeper.hpp>
#include <profile/keys.hpp>
#include <records/scores.hpp>
#include <stats/statistics.hpp>
#include <support/test_game.hpp>

namespace {

using history::Outcome;
using stats::Statistics;

// The statistics screen over a history in memory, filled with finished games.
struct StatsGame : testing_support::TestGame {
    // Takes log and clock from the base class, which is constructed before this member.
    history::Keeper keeper{std::make_unique<history::Database>(":memory:", log), clock};
    StatsGame() { use_journal(keeper); }

    // Saves one finished game with `points` right answers and a single wrong one, so add(2, false,
    // 4, 900) stores five answers and scores 4.
    void add(int mode, bool time_run, int points, int reaction_ms,
             std::optional<bool> congruent = std::nullopt) {
        history::Game g;
        // emplace fills the optional end and returns a reference to it, so start and end are the
        // same moment. Every game gets this same time, so tests that index Marks count on the
        // order of saving.
        g.started = g.ended.emplace("2026-12-23 12:00:00");
        g.mode = mode;
        g.time_run = time_run;
        for (int i = 0; i < points; ++i)
            g.answers.push_back({Outcome::Right, reaction_ms, 3000, congruent});
        // At 200 ms this is quicker than the right answers in these tests, so it would show up in
        // the reaction figures if wrong answers were timed.
        g.answers.push_back({Outcome::Wrong, 200, 3000, congruent});
        g.points = g.right = points;
        g.wrong = 1;
        // A failed ASSERT returns from add alone, not from the calling test.
        ASSERT_TRUE(keeper.database().save(g));
    }
    // Valid only once the stats scene is loaded, because it looks up that scene's live controller.
    Statistics& s() const { return controller<Statistics>(content::scene::stats.index); }
    static int shown(const auto& elements) {
        int n = 0;
        for (const platform::Object* o : elements)
            n += o->visible();
        return n;
    }
};

} // namespace

TEST(StatsScreen, EmptyHistorySaysSoInsteadOfDrawingAxes) {
    StatsGame g;
    g.start(content::scene::stats.index);
    g.frame();
    EXPECT_TRUE(g.s().Empty->visible());
    EXPECT_FALSE(g.s().FiguresPanel->visible());
    EXPECT_FALSE(g.s().PointsChart.Panel->visible());
    EXPECT_FALSE(g.s().ReactionChart.Panel->visible());
}

TEST(StatsScreen, ShowsTheLastModesFiguresAndChartsOneMarkPerGame) {
    StatsGame g;
    g.add(2, false, 4, 900);
    g.add(2, false, 10, 700);
    g.add(2, false, 7, 800);
    g.add(0, false, 30, 300);
    // First digit is the mode, second is 1 for a time run: "20" opens mode 2 in the normal game.
    g.store.set_string(profile::LASTMODE, "20");
    g.start(content::scene::stats.index);
    g.frame();
    Statistics& s = g.s();
    EXPECT_EQ(g.field<int>(content::scene::stats.index, "Mode"), 2);
    EXPECT_FALSE(s.Empty->visible());
    EXPECT_EQ(s.Games->text, "Games played: 3");
    EXPECT_EQ(s.Best->text, "Best: 10");
    // The middle of 4, 7 and 10; the mode 0 game with 30 points must not count.
    EXPECT_EQ(s.MedianPoints->text, "Typical score (last 3 games): 7");
    EXPECT_EQ(s.Accuracy->text, "Right answers: 88%"); // 21 of 24
    EXPECT_EQ(s.ReactionHeading->text, "Your reaction (last 3 games)");
    // Of the 21 right answers, ten took 700 ms, seven 800 and four 900, so the 11th in order is
    // 800 ms.
    EXPECT_EQ(s.ReactionMedian->text, "Typical: 0.80 s");
    EXPECT_EQ(s.Reaction90->text, "9 in 10 faster than 0.90 s");
    EXPECT_FALSE(s.Interference->visible()) << "only Font-or-Color has word and ink";
    EXPECT_EQ(StatsGame::shown(s.PointsChart.Marks), 3);
    EXPECT_EQ(StatsGame::shown(s.ReactionChart.Marks), 3);
    EXPECT_GT(StatsGame::shown(s.PointsChart.Dots), 20) << "the marks are joined by a line";
    EXPECT_EQ(s.PointsChart.YTop->text, "10");
    EXPECT_EQ(s.ReactionChart.YBottom->text, "700");
    EXPECT_EQ(s.ReactionChart.YTop->text, "900");
    // The best game's mark sits at the top of the plot, the first at the left.
    EXPECT_FLOAT_EQ(s.PointsChart.Marks[1]->local_position.y,
                    stats::plot_bottom + stats::plot_height);
    EXPECT_FLOAT_EQ(s.PointsChart.Marks[0]->local_position.x, stats::plot_left);

    ASSERT_TRUE(g.tap("ShowMode0"));
    g.frame();
    EXPECT_EQ(s.Games->text, "Games played: 1");
    // One game: no "last 1 games", and no first and last number under the axis.
    EXPECT_EQ(s.MedianPoints->text, "Score (last game): 30");
    EXPECT_EQ(s.ReactionHeading->text, "Your reaction (last game)");
    EXPECT_FALSE(s.PointsChart.XFirst->visible());
    EXPECT_FALSE(s.PointsChart.XLast->visible());
    EXPECT_EQ(s.PointsChart.XCaption->text, "the last game");
    ASSERT_TRUE(g.tap("ShowTimeRun"));
    g.frame();
    EXPECT_TRUE(g.field<bool>(content::scene::stats.index, "TimeRun"));
    EXPECT_TRUE(s.Empty->visible());
}

// A figure that cannot be measured is hidden, not printed as "n/a".
TEST(StatsScreen, FontOrColorShowsTheInterferenceOnlyWhereItCanBeMeasured) {
    StatsGame g;
    g.add(1, true, 5, 600, false);
    g.store.set_string(profile::LASTMODE, "11");
    g.start(content::scene::stats.index);
    g.frame();
    EXPECT_FALSE(g.s().Interference->visible()) << "the word never matched the ink";
    // The difference needs both kinds of answer: 600 ms where word and ink differ, less 450 ms
    // where they match, gives 0.15 s.
    g.add(1, true, 5, 450, true);
    g.s().ShowTimeRun();
    EXPECT_TRUE(g.s().Interference->visible());
    EXPECT_EQ(g.s().Interference->text, "When word and ink differ: 0.15 s slower");
}

TEST(StatsScreen, NoTimedAnswerHidesTheReactionFiguresAndChart) {
    StatsGame g;
    g.add(0, false, 0, 500); // lost at the first task: no right answer to time
    g.store.set_string(profile::LASTMODE, "00");
    g.start(content::scene::stats.index);
    g.frame();
    Statistics& s = g.s();
    EXPECT_TRUE(s.FiguresPanel->visible());
    EXPECT_TRUE(s.PointsChart.Panel->visible());
    EXPECT_FALSE(s.ReactionChart.Panel->visible());
    EXPECT_FALSE(s.ReactionHeading->visible());
    EXPECT_FALSE(s.ReactionMedian->visible());
    EXPECT_FALSE(s.Reaction90->visible());
    // Three right answers now exist to time, so the same open screen must bring the reaction chart
    // back.
    g.add(0, false, 3, 500);
    s.ShowNormal();
    EXPECT_TRUE(s.ReactionChart.Panel->visible());
}

// One very slow game used to stretch the axis so far that the rest lay flat
// along its bottom.
TEST(StatsScreen, OneSlowGameIsClippedAtTheTopInsteadOfFlatteningTheChart) {
    StatsGame g;
    // The slow game comes last, so its mark is Marks[5].
    for (int ms : {500, 520, 480, 510, 490, 4000})
        g.add(0, false, 5, ms);
    g.store.set_string(profile::LASTMODE, "00");
    g.start(content::scene::stats.index);
    g.frame();
    const auto& chart = g.s().ReactionChart;
    EXPECT_EQ(chart.YTop->text, "600");
    EXPECT_EQ(chart.YBottom->text, "400");
    const float top = stats::plot_bottom + stats::plot_height;
    EXPECT_FLOAT_EQ(chart.Marks[5]->local_position.y, top) << "clipped at the top";
    EXPECT_EQ(chart.Marks[5]->color, look::theme::danger) << "and marked as such";
    EXPECT_EQ(chart.Marks[0]->color, chart.Line);
    // Games two and three took 520 and 480 ms. On an even axis from 400 to 600 those 40 ms are a
    // fifth of the height, well over the tenth asked for; on one reaching 4000 they would be about
    // a hundredth.
    EXPECT_GT(chart.Marks[1]->local_position.y - chart.Marks[2]->local_position.y,
              stats::plot_height / 10)
        << "the others keep their spread";
}

TEST(StatsScreen, ReachedFromTheRecordsAndLeftByBackButtonOrKey) {
    StatsGame g;
    g.start(content::scene::records.index);
    g.frame();
    ASSERT_TRUE(g.tap("statspressed"));
    g.frame();
    ASSERT_NE(g.scene(content::scene::stats.index), nullptr);
    ASSERT_TRUE(g.tap("backpressed"));
    g.frame();
    EXPECT_NE(g.scene(content::scene::records.index), nullptr);

    // The button has already left the screen, so it is opened again to try the back key.
    ASSERT_TRUE(g.tap("statspressed"));
    g.frame();
    ASSERT_NE(g.scene(content::scene::stats.index), nullptr);
    g.game->input().press_back();
    g.frames(2);
    EXPECT_EQ(g.scene(content::scene::stats.index), nullptr);
    EXPECT_NE(g.scene(content::scene::records.index), nullptr);
}
