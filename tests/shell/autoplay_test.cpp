#include <gtest/gtest.h>
#include <platform/random.hpp>
#include <profile/keys.hpp>
#include <set>
#include <shell/autoplay.hpp>
#include <support/test_game.hpp>

namespace {

// The bot sees only the screen; a bot that never slips must keep a game alive
// in every mode, which shows it reads each mode's task the way a player does.
struct AutoplayGame : testing_support::TestGame {
    std::unique_ptr<shell::Autoplay> bot;

    void play(int mode, bool time_run) {
        store.set_int(profile::MODUS, mode);
        store.set_string(profile::TIMERUN, time_run ? "true" : "false");
        store.set_string(profile::LASTMODE, "00"); // not a first game
        seed(99);
        game = std::make_unique<shell::Game>(services());
        driver = std::make_unique<shell::Driver>(*game, clock, dt);
        game->start(content::scene::play.index);
        bot = std::make_unique<shell::Autoplay>(*game, shell::Skill{0.3f, 0}, 7);
    }
    // Plays until the game is over (the bot would leave for the menu then).
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / dt) && !play_face().over; ++i) {
            bot->before_frame(dt);
            frame();
        }
    }
};

} // namespace

TEST(Autoplay, NeverSlipsInAnyMode) {
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        AutoplayGame g;
        g.play(mode, false);
        g.run(40);
        EXPECT_FALSE(g.play_face().lost);
        EXPECT_GT(g.play_face().score, 25);
        EXPECT_GT(g.bot->answers(), 25);
    }
}

TEST(Autoplay, TimeRunEndsWithPoints) {
    AutoplayGame g;
    g.play(3, true);
    g.run(33);
    EXPECT_TRUE(g.play_face().over);
    EXPECT_GT(g.play_face().score, 20);
    EXPECT_EQ(g.store.get_int("SCORE31"), g.play_face().score);
}

TEST(Autoplay, WandersThroughEveryScreenWithoutHarm) {
    testing_support::TestGame g;
    g.seed(5);
    g.game = std::make_unique<shell::Game>(g.services());
    g.driver = std::make_unique<shell::Driver>(*g.game, g.clock, g.dt);
    g.game->start();
    shell::Autoplay bot(*g.game, {0.4f, 0.2f}, 11);
    std::set<int> visited;
    for (int i = 0; i < 60 * 60 * 8; ++i) {
        bot.before_frame(g.dt);
        g.frame();
        for (const auto& s : g.game->scenes().loaded())
            visited.insert(s->build_index());
    }
    EXPECT_EQ(visited, (std::set<int>{0, 1, 2, 3}));
    EXPECT_GT(bot.games_started(), 3);
    EXPECT_GT(g.store.get_int(profile::TOTALPOINTS), 0);
    EXPECT_FALSE(g.store.has(profile::Fehler));
    EXPECT_FALSE(g.store.has(profile::Fehler2));
}
