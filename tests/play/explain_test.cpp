// How the play scene explains itself: the card before a mode's first task,
// the mark on the right edge after a loss, and why the task was lost. None of
// it may change the game: the edges keep their colours, the task's time waits.

#include "play_support.hpp"

#include <content/intro.hpp>
#include <gtest/gtest.h>
#include <shell/dump.hpp>
#include <sstream>

using platform::Color;
using platform::Vec3;
using play_testing::direction_number;
using play_testing::PlayGame;
using play_testing::right_swipe;
using play_testing::wrong_swipe;

namespace {

// The object is dereferenced without a check, so call this only where the card exists in the
// scene. A cast to a reference throws if the object is no Text, which fails the test.
platform::Text& intro_rule(PlayGame& g) {
    return dynamic_cast<platform::Text&>(*g.s().find("IntroCardRule"));
}

// Returns once the card has flown out, so the answer is already judged when the caller looks at
// the game.
void swipe(PlayGame& g, const std::string& d) {
    g.driver->swipe(d);
    g.fly_out();
}

struct IntroCase {
    int mode;
    bool time_run;
    bool card; // shown on a profile that has seen no card
};

class PlayIntro : public testing::TestWithParam<IntroCase> {};

TEST_P(PlayIntro, ShowsOnceAndHoldsTheTaskUntilPlay) {
    const IntroCase& p = GetParam();
    PlayGame g;
    // Lets the game start as on a profile that has seen no card; the tests that are not about the
    // card leave this flag alone.
    g.explained = false;
    if (p.mode == profile::MathMode) g.push_math_task();
    g.play(p.mode, p.time_run);
    auto& c = g.c();
    // Also covers the case without a card, plain Color mode, which has nothing more to check and
    // returns on the next line.
    ASSERT_EQ(c.holding(), p.card);
    if (!p.card) return;

    // At least one sentence, and the Time-Run's rule only in a Time-Run.
    EXPECT_NE(intro_rule(g).text.find('.'), std::string::npos);
    EXPECT_EQ(g.s().find("IntroCardTimeRun")->visible(), p.time_run);
    // The time is taken before 120 idle frames and a swipe. Comparing it for exact equality
    // afterwards shows that the clock stood still and did not just run slowly.
    float left = c.play_face()->time_left;
    g.frames(120);
    g.driver->swipe("right");
    g.frames(10);
    EXPECT_EQ(c.play_face()->time_left, left) << "no game time passes under the card";
    EXPECT_EQ(c.play_face()->direction, 0) << "a swipe under the card answers nothing";
    EXPECT_FALSE(c.play_face()->lost);

    ASSERT_TRUE(g.tap("IntroPlay"));
    // One frame after the tap is enough for the card to go and for the clock to start, which the
    // smaller time below proves.
    g.frame();
    EXPECT_FALSE(c.holding());
    EXPECT_TRUE(g.s().find("IntroCard")->local_scale == Vec3::zero());
    EXPECT_LT(c.play_face()->time_left, left) << "the task's time runs after Play";
    // The two marks are stored separately. Color mode has no card of its own, so its key stays 0
    // even after a Time-Run, while the Time-Run key becomes 1; a plain maths game gives the
    // reverse.
    EXPECT_EQ(g.store.get_int(content::intro_key(p.mode), 0), p.mode != profile::ColorMode);
    EXPECT_EQ(g.store.get_int(content::intro_time_run_key, 0), p.time_run);

    // The second launch goes straight to the task.
    g.start(content::scene::play.index);
    g.frame();
    // The scene was started again on the same store, so it is the stored marks that keep the card
    // away.
    EXPECT_FALSE(g.c().holding());
}

// Color mode appears twice because it shows no card in a plain game but does show one for its
// first Time-Run.
INSTANTIATE_TEST_SUITE_P(Modes, PlayIntro,
                         testing::Values(IntroCase{profile::ColorMode, false, false},
                                         IntroCase{profile::FontOrColorMode, false, true},
                                         IntroCase{profile::MathMode, false, true},
                                         IntroCase{profile::ColorRememberMode, false, true},
                                         IntroCase{profile::ColorMode, true, true},
                                         IntroCase{profile::MathMode, true, true}));

TEST(PlayIntro, ASeenModeShowsItsCardAgainForItsFirstTimeRun) {
    PlayGame g;
    g.explained = false;
    // Marks the mode as seen but not the Time-Run, so the card that appears is owed to the
    // Time-Run rule alone.
    content::mark_intro_seen(g.store, profile::FontOrColorMode, false);
    g.play(profile::FontOrColorMode, true);
    EXPECT_TRUE(g.c().holding());
    EXPECT_TRUE(g.s().find("IntroCardTimeRun")->visible());
}

// Returns a copy, so a result kept from before a loss does not change along with the game.
std::array<Color, 4> edge_colours(const play::Controll& c) {
    return c.play_face()->edge_colours;
}

// The marks, in answer-edge order; which is shown.
int marked_edge(const play::Controll& c) {
    // The result is 0 for no mark, 1 to 4 for a single marked edge and -1 for more than one. With
    // marks at indexes 0 and 2, shown becomes 1 and then -1, which no edge number can equal.
    int shown = 0;
    for (std::size_t i = 0; i < c.AnswerMarks.size(); ++i)
        if (c.AnswerMarks[i].root->visible()) shown = shown ? -1 : static_cast<int>(i) + 1;
    return shown;
}

// One way to lose: by a wrong swipe, or by letting the time run out when late is set. The reason
// is the text expected both in the revive offer and in the summary.
struct LossCase {
    int mode;
    bool late;
    const char* reason;
};

class PlayLossExplained : public testing::TestWithParam<LossCase> {};

TEST_P(PlayLossExplained, MarksTheRightEdgeInItsOwnColourAndSaysWhy) {
    const LossCase& p = GetParam();
    PlayGame g;
    if (p.mode == profile::MathMode) g.push_math_task();
    g.play(p.mode);
    auto& c = g.c();
    // Colours and right edge are recorded before the loss, as they are what the marks are measured
    // against afterwards.
    auto before = edge_colours(c);
    int right = direction_number(right_swipe(c));
    EXPECT_EQ(marked_edge(c), 0) << "no mark while the task runs";
    if (p.late) {
        c.TimeLeft = 0.001f;
        g.frame();
    } else {
        swipe(g, wrong_swipe(c));
    }
    ASSERT_TRUE(c.play_face()->lost);
    ASSERT_FALSE(c.play_face()->over);
    EXPECT_EQ(edge_colours(c), before) << "no edge changes its colour";
    EXPECT_EQ(marked_edge(c), right);
    // Direction numbers start at 1 and the marks at index 0, hence the subtraction. Edge 3, for
    // instance, has its mark at index 2.
    const auto& mark = c.AnswerMarks[static_cast<std::size_t>(right - 1)];
    // Maths edges are told apart by numbers, so the mark shows the solution; in the other modes
    // its bar takes the edge's colour, which must also be the answer's colour.
    if (p.mode == profile::MathMode) {
        EXPECT_EQ(mark.number->text, platform::to_text(c.play_face()->solution));
        EXPECT_TRUE(mark.number->visible());
    } else {
        EXPECT_EQ(mark.bar->color, before[static_cast<std::size_t>(right - 1)]);
        EXPECT_EQ(mark.bar->color, c.play_face()->answer_colour);
    }
    EXPECT_EQ(c.ReviveReason->text, p.reason);
    EXPECT_TRUE(c.ReviveReason->visible());

    // Held for the whole offer, then the summary says the same.
    g.frames(60);
    EXPECT_EQ(marked_edge(c), right);
    // This is the time left for the revive offer, not for the task. Nearly zero, it runs out in
    // the next frame, and the game changes from lost to over.
    c.TimeLeft2 = 0.001f;
    g.frame();
    ASSERT_TRUE(c.play_face()->over);
    EXPECT_EQ(marked_edge(c), 0);
    EXPECT_EQ(c.SummaryReason->text, p.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayLossExplained,
                         testing::Values(LossCase{profile::ColorMode, false, "Wrong edge"},
                                         LossCase{profile::ColorMode, true, "Too slow"},
                                         LossCase{profile::FontOrColorMode, false, "Wrong edge"},
                                         LossCase{profile::MathMode, false, "Wrong edge"},
                                         LossCase{profile::MathMode, true, "Too slow"},
                                         LossCase{profile::ColorRememberMode, true, "Too slow"}));

TEST(PlayLossExplained, RevivedTaskDropsTheMark) {
    PlayGame g;
    // A revive is paid in diamonds, so without a stock the tap would not bring the task back.
    g.store.set_int(profile::DIA, 5);
    g.play(profile::ColorMode);
    auto& c = g.c();
    swipe(g, wrong_swipe(c));
    ASSERT_TRUE(c.play_face()->lost);
    ASSERT_TRUE(g.tap("REVIVE"));
    g.frame();
    ASSERT_FALSE(c.play_face()->lost);
    EXPECT_EQ(marked_edge(c), 0);
}

TEST(PlayLossExplained, TimeRunMarkNeverStandsOnTheNextTask) {
    PlayGame g;
    g.play(profile::ColorMode, true);
    auto& c = g.c();
    swipe(g, wrong_swipe(c));
    // A Time-Run leaves the lost state by itself in this frame, without a revive, and the mark has
    // to go with it.
    g.frame();
    ASSERT_FALSE(c.play_face()->lost) << "the run goes on";
    EXPECT_EQ(marked_edge(c), 0);
}

// The same through the dump, as a tool or a bug report reads it.
TEST(PlayLossExplained, WrongAndLateReadDifferentlyInTheDump) {
    // Plays one loss and returns the dump's line for the reason text. The name and the text must
    // therefore stand on the same line; if no line has the name, the empty result makes the checks
    // below fail.
    auto reason = [](bool late) {
        PlayGame g;
        g.play(profile::ColorMode);
        auto& c = g.c();
        if (late) {
            c.TimeLeft = 0.001f;
            g.frame();
        } else {
            swipe(g, wrong_swipe(c));
        }
        std::string dump = shell::dump_json(g.game->scenes());
        std::istringstream in(dump);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"name\":\"ReviveReason\"") != std::string::npos) return line;
        return std::string();
    };
    std::string wrong = reason(false), late = reason(true);
    EXPECT_NE(wrong.find("\"text\":\"Wrong edge\""), std::string::npos) << wrong;
    EXPECT_NE(late.find("\"text\":\"Too slow\""), std::string::npos) << late;
}

} // namespace

namespace {

// The stored coins must be in place before play(). With them the scene starts as a tutorial; the
// last test here starts a plain profile without them and expects neither hand nor hint.
struct Tutorial : PlayGame {
    Tutorial() {
        store.set_int(profile::COINS, 50); // a fresh profile after its first daily bonus
        play(profile::ColorMode);
    }
};

TEST(PlayTutorial, SaysTheTimeIsShortOnceItsSlowTasksAreDone) {
    Tutorial g;
    auto& c = g.c();
    // FirstGame counts the slow tasks still to come. Each right swipe takes one off, so it goes
    // from 2 to 0 over the loop.
    ASSERT_EQ(c.FirstGame, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(c.FirstGameReal->active) << i;
        swipe(g, right_swipe(c));
    }
    ASSERT_EQ(c.FirstGame, 0);
    // The hint belongs to the first task with normal time: absent during both slow ones, shown
    // here, and gone again after the next right answer.
    EXPECT_TRUE(c.FirstGameReal->active);
    EXPECT_FLOAT_EQ(c.play_face()->allowance, 2.99f) << "the words match the time";
    swipe(g, right_swipe(c));
    EXPECT_FALSE(c.FirstGameReal->active) << "one task long";
}

TEST(PlayTutorial, AHandShowsTheSwipeWhenTheCardWaitsUntouched) {
    Tutorial g;
    auto& c = g.c();
    auto& hand = *c.TutorialHand;
    // At 60 frames a second this is three seconds of waiting; the two further seconds below make
    // five, by which time the hand must be out.
    g.frames(60 * 3);
    EXPECT_FALSE(hand.visible()) << "not at once";
    g.frames(60 * 2);
    ASSERT_TRUE(hand.visible());
    // On its way from the card towards the right edge.
    int edge = direction_number(right_swipe(c));
    platform::Vec3 p = hand.local_position;
    // Turns the position into a distance towards the right edge, whichever it is: up and right
    // count as they are, down and left with the sign reversed. A hand at y = -2 with edge 2 gives
    // 2.
    float along = edge == 1 ? p.y : edge == 2 ? -p.y : edge == 3 ? p.x : -p.x;
    EXPECT_GT(along, 0) << edge;
    // The hand moves along one axis, so the other coordinate stays exactly 0.
    EXPECT_EQ(edge == 1 || edge == 2 ? p.x : p.y, 0);
    // A finger on the glass sends it away, and the answer still counts as ever.
    g.game->input().pointer_down(0, {0, 0});
    g.frame();
    EXPECT_FALSE(hand.visible());
    // The finger is lifted where it came down, so this touch is no swipe and gives no answer. The
    // real swipe afterwards still scores.
    g.game->input().pointer_up(0);
    g.frame();
    swipe(g, right_swipe(c));
    EXPECT_EQ(c.play_face()->score, 1);
}

TEST(PlayTutorial, NoHandOutsideTheTutorial) {
    PlayGame g;
    g.play(profile::ColorMode);
    // Both the full time and the time left are raised, so the task outlasts the wait of six
    // seconds, which is longer than a tutorial needs to show its hand.
    g.c().Gesammtzeit = g.c().TimeLeft = 20; // a long task, to wait in
    g.frames(60 * 6);
    EXPECT_FALSE(g.c().TutorialHand->visible());
    EXPECT_FALSE(g.c().FirstGameReal->active);
}

} // namespace
