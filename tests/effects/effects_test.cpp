/*
 * Drives the visual effects by hand and checks what they would draw, without looking at pixels.
 * The usual case starts a real play scene, takes the anchors from it, gives a named event and
 * those anchors to a new Effects, advances it by chosen seconds and inspects the quads, labels,
 * card offset or fade of the frame it returns. Scene state that the anchors should reflect is set
 * before they are taken. Other cases ask the scenes directly for the card pull and the seconds
 * left.
 */
#include <cmath>
#include <content/events.hpp>
#include <effects/effects.hpp>
#include <gtest/gtest.h>
#include <play/controll.hpp>
#include <support/test_game.hpp>

using effects::Effects;
using platform::PresentationEvent;
using platform::Vec3;

namespace {

namespace ev = content::event;

PresentationEvent event(std::string_view name, int value) {
    return {std::string(name), value};
}

// The play scene on the test platform, for real anchors.
struct Play : testing_support::TestGame {
    // The mode has to be in the store before start, because start opens the play scene itself. One
    // frame then runs so that the scene has been through an update before a test reads anchors
    // from it.
    explicit Play(int mode = 0) {
        store.set_int("MODUS", mode);
        start(content::scene::play.index);
        frame();
    }
    play::Controll& c() { return controller<play::Controll>(content::scene::play.index); }
};

TEST(EffectsAnchors, EdgesAreTheColoursOrInMathTheNumbers) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        Play g(mode);
        auto a = effects::anchors(g.game->scenes());
        // Edges are indexed 1 to 4 in the order up, down, right, left; slot 0 is not looked at.
        // This is an assertion because the comparisons below dereference the entries.
        for (int e = 1; e <= 4; ++e)
            ASSERT_TRUE(a.edges[static_cast<std::size_t>(e)]) << e;
        // Up is above down, right is right of left, whatever shows them.
        EXPECT_GT(a.edges[1]->centre.y, a.edges[2]->centre.y);
        EXPECT_GT(a.edges[3]->centre.x, a.edges[4]->centre.x);
        ASSERT_TRUE(a.bar);
        // The bar has to be above half the height of the up edge: with that edge at y = 4, say,
        // anything over 2 would do.
        EXPECT_GT(a.bar->centre.y, a.edges[1]->centre.y * 0.5f);
        EXPECT_TRUE(a.points);
    }
    testing_support::TestGame menu;
    menu.start();
    menu.frame();
    EXPECT_FALSE(effects::anchors(menu.game->scenes()).bar) << "no play scene, no anchors";
}

// Each effect shows at its middle frame and is gone within 300 ms.
TEST(Effects, EveryAnswerEffectShowsAndEndsWithinThreeHundredMilliseconds) {
    struct Case {
        std::string_view name;
        int value;
        bool quads, label, offset;
    };
    // All five answers paint quads, but only right, penalty and level_up add a label, and only
    // wrong moves the card.
    const Case cases[]{
        {ev::right, 1, true, true, false},    {ev::wrong, 3, true, false, true},
        {ev::late, 2, true, false, false},    {ev::penalty, 5, true, true, false},
        {ev::level_up, 2, true, true, false},
    };
    Play g;
    auto where = effects::anchors(g.game->scenes());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        // A new Effects for each case keeps the remains of one event from being counted as part of
        // the next.
        Effects fx(false);
        fx.on(event(c.name, c.value), where);
        fx.advance(0.12f, {});
        auto mid = fx.frame();
        EXPECT_EQ(!mid.quads.empty(), c.quads);
        EXPECT_EQ(!mid.labels.empty(), c.label);
        EXPECT_EQ(mid.card_offset.sqr_length() > 0, c.offset);
        // Twelve steps of 0.025 s add 0.3 s to the 0.12 s already passed, so the effect is 0.42 s
        // old when it has to be idle.
        for (int i = 0; i < 12; ++i)
            fx.advance(0.025f, {});
        EXPECT_TRUE(fx.idle());
        auto after = fx.frame();
        EXPECT_TRUE(after.quads.empty() && after.labels.empty());
    }
}

// A green light over the right edge read as "green was right" whatever the
// edge's colour: outside a Time-Run the scene marks the edge itself, and no
// effect paints over an edge after a loss.
TEST(Effects, LossPaintsNothingOverAnEdge) {
    Play g;
    auto where = effects::anchors(g.game->scenes());
    for (auto name : {ev::wrong, ev::late}) {
        SCOPED_TRACE(std::string(name));
        Effects fx(false);
        fx.on(event(name, 4), where);
        fx.advance(0.15f, {});
        // Centres are compared exactly, so this catches a quad laid on an edge's own place, not
        // one that merely overlaps the edge.
        for (const auto& q : fx.frame().quads)
            for (int e = 1; e <= 4; ++e)
                EXPECT_NE(q.box.centre, where.edges[static_cast<std::size_t>(e)]->centre) << e;
    }
}

// A Time-Run's next task comes at once: the lost task's answer shows in its
// own colour below the card, away from the edges the next task repaints.
TEST(Effects, TimeRunShowsTheLostAnswerAwayFromTheEdges) {
    Play g;
    // TimeRun is set before the anchors are taken, because the answer colour asserted below comes
    // with them.
    g.c().TimeRun = true;
    auto where = effects::anchors(g.game->scenes());
    ASSERT_TRUE(where.answer_colour);
    Effects fx(false);
    fx.on(event(ev::wrong, 4), where);
    fx.advance(0.3f, {});
    auto f = fx.frame();
    bool chip = false;
    for (const auto& q : f.quads) {
        // The chip may already be fading, so its alpha is set to 1 to compare the colour alone.
        // The real alpha is tested apart and has to be above 0.9 at 0.3 s.
        platform::Color opaque = q.color;
        opaque.a = 1;
        chip = chip || (opaque == *where.answer_colour && q.color.a > 0.9f);
        for (int e = 1; e <= 4; ++e)
            EXPECT_NE(q.box.centre, where.edges[static_cast<std::size_t>(e)]->centre);
    }
    EXPECT_TRUE(chip) << "the right colour, as it was";
    fx.advance(Effects::missed_life, {});
    EXPECT_TRUE(fx.idle());
}

TEST(Effects, ReducedMotionFadesAndFlashesButMovesNothing) {
    Play g;
    auto where = effects::anchors(g.game->scenes());
    for (auto name : {ev::right, ev::wrong, ev::penalty, ev::level_up}) {
        SCOPED_TRACE(std::string(name));
        Effects fx(true);
        fx.on(event(name, 1), where);
        // The same effect is sampled at 0.05 s and 0.15 s and compared index by index, so both
        // frames have to list their quads and labels in the same order. Places and sizes must be
        // identical; of the colours only the labels' alpha is checked.
        fx.advance(0.05f, {});
        auto early = fx.frame();
        fx.advance(0.1f, {});
        auto late = fx.frame();
        EXPECT_EQ(late.card_offset, Vec3{});
        ASSERT_EQ(early.quads.size(), late.quads.size());
        for (std::size_t i = 0; i < early.quads.size(); ++i) {
            EXPECT_EQ(early.quads[i].box.centre, late.quads[i].box.centre);
            EXPECT_EQ(early.quads[i].box.size, late.quads[i].box.size);
        }
        ASSERT_EQ(early.labels.size(), late.labels.size());
        for (std::size_t i = 0; i < early.labels.size(); ++i) {
            EXPECT_EQ(early.labels[i].centre, late.labels[i].centre);
            EXPECT_EQ(early.labels[i].size, late.labels[i].size);
            EXPECT_LT(late.labels[i].color.a, early.labels[i].color.a) << "it still fades";
        }
    }
}

TEST(Effects, SceneChangeCrossFadesInAHundredAndFiftyMilliseconds) {
    // Reduced motion does not switch the fade off, and the event needs no anchors. After 0.075 of
    // the 0.15 s half the fade is left; at 0.155 s it is exactly 0, not below.
    Effects fx(true);
    fx.on(event(ev::scene, 0), {});
    EXPECT_FLOAT_EQ(fx.frame().fade, 1);
    fx.advance(0.075f, {});
    EXPECT_NEAR(fx.frame().fade, 0.5f, 1e-4);
    fx.advance(0.08f, {});
    EXPECT_EQ(fx.frame().fade, 0);
    EXPECT_TRUE(fx.idle());
}

TEST(EffectsCardPull, FollowsTheFingerOnlyWhileTheTaskWaitsAndAtMostOneUnit) {
    Play g;
    auto& scenes = g.game->scenes();
    EXPECT_EQ(effects::card_pull(scenes, {}), Vec3{}) << "inside the dead zone";
    Vec3 small = effects::card_pull(scenes, {0, 60, 0});
    EXPECT_GT(small.y, 0);
    EXPECT_LT(small.y, Effects::max_pull);
    // The limit holds for the length of the pull and not for each axis, so a diagonal drag gets no
    // further than a straight one.
    Vec3 far = effects::card_pull(scenes, {600, 600, 0});
    EXPECT_NEAR(std::sqrt(far.sqr_length()), Effects::max_pull, 1e-5);

    Effects fx(false);
    // The offset is given half a second, thirty frames of 1/60 s, to come within 0.001 of the
    // pull. The second loop allows the same time for the way back.
    for (int i = 0; i < 30; ++i)
        fx.advance(1.0f / 60, far);
    EXPECT_NEAR(fx.frame().card_offset.x, far.x, 1e-3);
    for (int i = 0; i < 30; ++i)
        fx.advance(1.0f / 60, {});
    EXPECT_NEAR(fx.frame().card_offset.x, 0, 1e-3) << "eases back when the finger returns";

    Vec3 card = g.play_face().card->world_position();
    g.c().Lost = true;
    EXPECT_EQ(effects::card_pull(scenes, {0, 60, 0}), Vec3{}) << "a lost task holds still";
    EXPECT_EQ(g.play_face().card->world_position(), card) << "the card itself never moves";
}

} // namespace

namespace {

TEST(Effects, CoinsTickInTheGameThenFlyToTheMenuCounter) {
    Play g;
    Effects fx(false);
    auto in_game = effects::anchors(g.game->scenes());
    EXPECT_FALSE(in_game.coins);
    ASSERT_TRUE(in_game.play_coins);
    fx.on(event(ev::coins, 2), in_game);
    // Besides being shown, the amounts are added up: 2 and 250 tick as two labels here, and the
    // 252 flies once the menu is there.
    fx.on(event(ev::coins, 250), in_game);
    // In the game the counter ticks where it stands, once for each amount.
    auto ticks = fx.frame();
    ASSERT_EQ(ticks.labels.size(), 2u);
    EXPECT_EQ(ticks.labels[0].text, "+2");
    EXPECT_EQ(ticks.labels[1].text, "+250");
    fx.advance(0.3f, {});
    EXPECT_TRUE(fx.frame().labels.empty()) << "no counter to fly to yet";

    // The menu has to be loaded and run for a frame before new anchors are taken, since those of
    // the play scene had no coins entry to fly to.
    g.game->scenes().load(content::scene::menu.index);
    g.frame();
    auto menu = effects::anchors(g.game->scenes());
    ASSERT_TRUE(menu.coins);
    fx.on(event(ev::scene, 0), menu);
    fx.advance(0.1f, {});
    auto f = fx.frame();
    ASSERT_EQ(f.labels.size(), 1u);
    EXPECT_EQ(f.labels[0].text, "+252");
    EXPECT_FALSE(f.quads.empty()) << "coins on their way";

    // Once flown they are not counted again.
    for (int i = 0; i < 10; ++i)
        fx.advance(0.05f, {});
    fx.on(event(ev::scene, 0), menu);
    EXPECT_TRUE(fx.frame().labels.empty());
}

} // namespace

namespace {

TEST(EffectsSecondsLeft, TheTimeBarsTimeWhileTheTaskWaits) {
    Play g;
    auto& scenes = g.game->scenes();
    ASSERT_TRUE(effects::seconds_left(scenes));
    EXPECT_FLOAT_EQ(*effects::seconds_left(scenes), g.play_face().time_left);
    // Any value but 0 counts as answered here. It goes back to 0 before Lost is set, so each state
    // is shown to stop the count by itself.
    g.c().RICHTUNG = 1;
    EXPECT_FALSE(effects::seconds_left(scenes)) << "answered: no ticks while the card flies";
    g.c().RICHTUNG = 0;
    g.c().Lost = true;
    EXPECT_FALSE(effects::seconds_left(scenes));
    testing_support::TestGame menu;
    menu.start();
    menu.frame();
    EXPECT_FALSE(effects::seconds_left(menu.game->scenes()));
}

} // namespace

// The "−5 s" of a Time-Run penalty starts large and settles at its own size by
// half its life, then keeps that size while it fades; reduced motion keeps it
// at that size throughout.
TEST(Effects, ThePenaltyLabelSettlesAtItsSizeByHalfItsLife) {
    struct Case {
        float age; // of the label's 0.3 s
        float size, reduced_size;
    };
    // The label starts 35 percent over its size of 52, and the excess shrinks with the square of
    // the time left until 0.15 s. At 0.075 s half of that time is left, so the excess is 0.35 ×
    // 0.25 and the size 56.55.
    const Case cases[] = {
        {0.0f, 52 * 1.35f, 52}, {0.075f, 52 * (1 + 0.35f * 0.25f), 52},
        {0.15f, 52, 52},        {0.2f, 52, 52},
        {0.25f, 52, 52},        {0.29f, 52, 52},
    };
    Play g;
    auto where = effects::anchors(g.game->scenes());
    for (bool reduced : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "at " << c.age << (reduced ? " reduced" : ""));
            // Starting afresh for each age means the size is reached in a single advance from
            // zero, independent of the rows before.
            Effects fx(reduced);
            fx.on(event(ev::penalty, 5), where);
            fx.advance(c.age, {});
            auto f = fx.frame();
            ASSERT_EQ(f.labels.size(), 1u);
            EXPECT_EQ(f.labels[0].text, "\u22125 s");
            EXPECT_NEAR(f.labels[0].size, reduced ? c.reduced_size : c.size, 1e-3f);
        }
    }
}
