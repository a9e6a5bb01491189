// The play scene tells the history what happened; these games are played
// through the real input path and read back from the file.
#include "history_support.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <history/keeper.hpp>
#include <play/play_support.hpp>
#include <support/temp_files.hpp>

namespace {

namespace fs = std::filesystem;
using history_testing::one;
using history_testing::rows;
using play_testing::right_swipe;
using play_testing::wrong_swipe;

// A play scene whose services carry a history in a real file.
struct RecordedGame : play_testing::PlayGame {
    testing_support::TempDir dir{"history"};
    fs::path file = dir / "profile.db";
    history::Keeper keeper{std::make_unique<history::Database>(file, log), clock};

    RecordedGame() { use_journal(keeper); }
    // The play scene tells the history when it goes, so it goes first.
    ~RecordedGame() { game.reset(); }

    // Waits `frames` frames, then swipes towards `edge` and lets the card fly.
    void answer(const std::string& edge, int frames) {
        this->frames(frames);
        auto [dx, dy] = edge == "up"      ? std::pair{0.f, 3.f}
                        : edge == "down"  ? std::pair{0.f, -3.f}
                        : edge == "right" ? std::pair{3.f, 0.f}
                                          : std::pair{-3.f, 0.f};
        raw_swipe(dx, dy);
        fly_out();
    }
};

// Frames from a task's first frame to the finger going down, in whole ms.
std::string ms(int frames) {
    return std::to_string(std::lround(frames * 1000.0 / 60.0));
}

} // namespace

TEST(HistoryRecording, AScriptedGameWritesItsRowAndOneAnswerPerTask) {
    RecordedGame g;
    g.store.set_string(profile::LASTMODE, "00"); // no tutorial
    g.play(0);
    g.answer(right_swipe(g.c()), 20);
    g.answer(right_swipe(g.c()), 5);
    g.answer(wrong_swipe(g.c()), 11);
    ASSERT_TRUE(g.play_face().lost);
    g.frames(200); // the revive countdown runs out: game over
    ASSERT_TRUE(g.play_face().over);

    // The finger goes down in the frame after the wait: one frame more.
    EXPECT_EQ(rows(g.file, "SELECT n, outcome, reaction_ms, allowance_ms, congruent FROM answers "
                           "ORDER BY n"),
              (std::vector<std::string>{"1|right|" + ms(21) + "|3000|NULL",
                                        "2|right|" + ms(6) + "|2990|NULL",
                                        "3|wrong|" + ms(12) + "|2980|NULL"}));
    EXPECT_EQ(rows(g.file, "SELECT mode, time_run, points, right, wrong, late, revives, xp, "
                           "ended IS NOT NULL FROM games"),
              std::vector<std::string>{"0|0|2|2|1|0|0|4.0|1"});
}

TEST(HistoryRecording, LateAnswersRevivesAndFontOrColorTasks) {
    RecordedGame g;
    g.store.set_string(profile::LASTMODE, "10");
    g.store.set_int(profile::DIA, 5);
    g.play(1);
    g.answer(right_swipe(g.c()), 8);
    g.run_out(); // late, and the countdown: game over...
    ASSERT_TRUE(g.play_face().over);
    EXPECT_EQ(rows(g.file, "SELECT outcome, reaction_ms IS NULL, congruent FROM answers "
                           "ORDER BY n"),
              (std::vector<std::string>{"right|0|0", "late|1|0"}));

    RecordedGame r; // ...and one with a revive in between
    r.store.set_string(profile::LASTMODE, "00");
    r.store.set_int(profile::DIA, 5);
    r.play(0);
    r.answer(wrong_swipe(r.c()), 8);
    ASSERT_TRUE(r.tap("REVIVE"));
    r.frame();
    r.answer(right_swipe(r.c()), 8);
    r.run_out();
    EXPECT_EQ(one(r.file, "SELECT right, wrong, late, revives FROM games"), "1|1|1|1");
    EXPECT_EQ(one(r.file, "SELECT count(*) FROM answers"), "3");
}

// A game left before its end (the scene goes, the run ends) keeps what was
// answered, without an end; a game that never answered leaves no row.
TEST(HistoryRecording, AGameLeftUnfinishedIsKeptAsItStood) {
    RecordedGame g;
    g.store.set_string(profile::LASTMODE, "00");
    g.play(0);
    g.answer(right_swipe(g.c()), 10);
    g.game.reset(); // quit mid-game
    EXPECT_EQ(one(g.file, "SELECT points, right, ended FROM games"), "1|1|NULL");
    EXPECT_EQ(one(g.file, "SELECT count(*) FROM answers"), "1");

    RecordedGame idle;
    idle.play(0);
    idle.game.reset();
    EXPECT_EQ(one(idle.file, "SELECT count(*) FROM games"), "0");
}

// Journal::flush (the page hidden) writes the game under way; its end later
// completes the same row.
TEST(HistoryRecording, FlushWritesTheGameUnderWayAndItsEndCompletesTheRow) {
    RecordedGame g;
    g.store.set_string(profile::LASTMODE, "00");
    g.play(0);
    g.answer(right_swipe(g.c()), 10);
    g.keeper.flush();
    EXPECT_EQ(one(g.file, "SELECT count(*), max(ended) FROM games"), "1|NULL");
    g.answer(wrong_swipe(g.c()), 10);
    g.frames(200);
    EXPECT_EQ(rows(g.file, "SELECT id, right, wrong, ended IS NOT NULL FROM games"),
              std::vector<std::string>{"1|1|1|1"});
    EXPECT_EQ(one(g.file, "SELECT count(*) FROM answers"), "2");
}
