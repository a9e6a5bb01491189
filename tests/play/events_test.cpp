// The presentation events of a game: what a front end is told to show for
// each answer, in every mode. The events are read off the null platform's
// queue; the values they carry are checked against the screen.

#include "play_support.hpp"

#include <content/events.hpp>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

using play_testing::direction_number;
using play_testing::PlayGame;
using play_testing::right_swipe;
using play_testing::wrong_swipe;

namespace {

namespace event = content::event;

// Taking the events empties the queue, and those with other names are dropped. A second call
// therefore sees just what was raised since the first, and a test that needs two kinds of event
// must take the queue itself.
std::vector<platform::PresentationEvent> named(PlayGame& g, std::string_view name) {
    std::vector<platform::PresentationEvent> out;
    for (auto& e : g.presentation.take())
        if (e.name == name) out.push_back(e);
    return out;
}

struct ModeCase {
    int mode;
    int coins; // the mode's coin rate
};

class PlayEvents : public testing::TestWithParam<ModeCase> {
protected:
    PlayGame g;
    void play(bool time_run = false) { play_in(g, time_run); }
    // The game is a parameter so that a test can start several in one body. Maths tasks are queued
    // before the start, because the first is dealt while the scene starts; the second is there for
    // the task after an answer.
    void play_in(PlayGame& game, bool time_run) {
        if (GetParam().mode == profile::MathMode) {
            game.push_math_task();
            game.push_math_task();
        }
        game.play(GetParam().mode, time_run);
        game.presentation.take(); // the scene's own
    }
};

TEST_P(PlayEvents, RightAnswerNamesTheEdgeSwipedAndTheCoins) {
    play();
    // Read before the swipe, since the next task may have its right answer on another edge.
    std::string swipe = right_swipe(g.c());
    g.driver->swipe(swipe);
    g.fly_out();
    ASSERT_EQ(g.play_face().score, 1);
    auto all = g.presentation.take();
    // The exact count also proves that a right answer raises no other event, and the indexes below
    // fix the order: the answer first, then its coins.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, event::right);
    EXPECT_EQ(all[0].value, direction_number(swipe));
    EXPECT_EQ(all[1].name, event::coins);
    EXPECT_EQ(all[1].value, GetParam().coins);
}

TEST_P(PlayEvents, WrongAnswerNamesTheEdgeThatWasRight) {
    for (bool time_run : {false, true}) {
        SCOPED_TRACE(time_run ? "Time-Run" : "normal");
        // This local game hides the fixture's g, so each round starts with an untouched profile
        // and an empty loss state.
        PlayGame g;
        play_in(g, time_run);
        int right = direction_number(right_swipe(g.c()));
        g.driver->swipe(wrong_swipe(g.c()));
        g.fly_out();
        ASSERT_TRUE(g.play_face().lost);
        auto wrong = named(g, event::wrong);
        ASSERT_EQ(wrong.size(), 1u);
        EXPECT_EQ(wrong[0].value, right);
    }
}

TEST_P(PlayEvents, LateAnswerNamesTheEdgeThatWasRight) {
    play();
    int right = direction_number(right_swipe(g.c()));
    // One millisecond is less than a frame, so the next frame runs the task out of time.
    g.c().TimeLeft = 0.001f;
    g.frame();
    ASSERT_TRUE(g.play_face().lost);
    auto late = named(g, event::late);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].value, right);
}

TEST_P(PlayEvents, TimeRunPenaltyIsFiveSecondsOnceWhenTheRunGoesOn) {
    play(true);
    g.driver->swipe(wrong_swipe(g.c()));
    g.fly_out();
    ASSERT_TRUE(g.play_face().lost);
    // In a Time-Run the loss lasts until the next frame, which takes five seconds off and goes on.
    // The time is therefore read between the two.
    float before = g.play_face().time_left;
    g.frame();
    ASSERT_FALSE(g.play_face().lost);
    ASSERT_FLOAT_EQ(g.play_face().time_left, before - 5);
    auto penalty = named(g, event::penalty);
    ASSERT_EQ(penalty.size(), 1u);
    EXPECT_EQ(penalty[0].value, 5);

    // With 5 s or less left the run ends instead: no penalty.
    g.driver->swipe(wrong_swipe(g.c()));
    g.fly_out();
    // Exactly five seconds is the boundary: paying the penalty would leave zero, so the run ends
    // instead.
    g.c().TimeLeft = 5;
    g.frame();
    EXPECT_TRUE(g.play_face().over);
    EXPECT_TRUE(named(g, event::penalty).empty());
}

// Level 1 is left at 50 XP and level 2 at 200, so the stored 200 XP reach level 3 without any
// points from the game.
TEST_P(PlayEvents, LevelUpNamesTheNewLevelOncePerLevel) {
    // XP for two levels: one at game over, the next on the continue button.
    g.store.set_float(profile::XP, 200);
    play();
    g.run_out();
    ASSERT_TRUE(g.play_face().over);
    auto first = named(g, event::level_up);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].value, 2);
    ASSERT_TRUE(g.tap("ToMenü"));
    auto second = named(g, event::level_up);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].value, 3);
}

// The last argument names each case after its mode number, so a failure can be told apart in the
// test output.
INSTANTIATE_TEST_SUITE_P(Modes, PlayEvents,
                         testing::Values(ModeCase{profile::ColorMode, 1},
                                         ModeCase{profile::FontOrColorMode, 2},
                                         ModeCase{profile::MathMode, 3},
                                         ModeCase{profile::ColorRememberMode, 3}),
                         [](const auto& info) { return "mode" + std::to_string(info.param.mode); });

TEST(PlayEventsChangeNothing, AGameWithEventsTakenPlaysLikeOneWithout) {
    // The same draws and touches, once with the queue emptied every frame.
    auto run = [](bool take) {
        PlayGame g;
        g.store.set_int(profile::DIA, 3);
        g.play(profile::ColorMode);
        for (int i = 0; i < 8; ++i) {
            // Swipes 2 and 5 are wrong, counting from 0. Their revives cost one and two diamonds,
            // which uses up exactly the three stored above.
            g.driver->swipe(i % 3 == 2 ? wrong_swipe(g.c()) : right_swipe(g.c()));
            g.fly_out();
            if (take) g.presentation.take();
            if (g.play_face().lost) g.c().REVIVE();
        }
        return std::tuple(g.play_face().score, g.play_face().time_left,
                          g.store.get_int(profile::COINS, 0), g.store.get_int(profile::DIA, 0));
    };
    EXPECT_EQ(run(true), run(false));
}

} // namespace
