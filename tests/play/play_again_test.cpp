// "Play again" on the summary is Continue and then the menu's replay button:
// level-ups first, the menu's start with its daily bonus, then the same mode
// and variant. The hand-over is a request in the profile, not a call.

#include "play_support.hpp"

#include <content/requests.hpp>
#include <gtest/gtest.h>
#include <profile/encodings.hpp>

using play_testing::PlayGame;

namespace {

struct AgainGame : PlayGame {
    // A game of `mode` lost and over, with no daily bonus due.
    void lost_game(int mode, bool time_run) {
        store.set_string(profile::LastBonus, platform::to_text(clock.now()));
        store.set_int(profile::BonusDay, 1);
        if (mode == profile::MathMode) push_math_task();
        play(mode, time_run);
        c().TimeLeft = 0.001f;
        frame();
        c().TimeLeft2 = 0.001f;
        frame();
        frames(30);
    }
    bool in_play() const { return scene(content::scene::play.index) != nullptr; }
    bool in_menu() const { return scene(content::scene::menu.index) != nullptr; }
};

TEST(PlayAgain, StartsTheSameModeAndVariantThroughTheMenu) {
    for (auto [mode, time_run] :
         {std::pair{profile::ColorMode, false}, std::pair{profile::MathMode, true},
          std::pair{profile::ColorRememberMode, false}}) {
        SCOPED_TRACE(mode);
        AgainGame g;
        g.lost_game(mode, time_run);
        ASSERT_TRUE(g.play_face().over);
        // The first daily bonus of a new day would be granted by the menu's start.
        ASSERT_TRUE(g.tap("PlayAgain"));
        g.frames(3);
        ASSERT_TRUE(g.in_play());
        EXPECT_FALSE(g.in_menu());
        EXPECT_EQ(g.play_face().mode, mode);
        EXPECT_EQ(g.play_face().time_run, time_run);
        EXPECT_FALSE(g.play_face().over);
        EXPECT_EQ(g.store.get_int(content::play_again_key, 0), 0) << "the request is taken";
        EXPECT_EQ(g.store.get_string(profile::INGAME), profile::ingame::from_menu)
            << "the menu started on the way";
    }
}

TEST(PlayAgain, ADailyBonusDueIsGrantedAndShownFirst) {
    AgainGame g;
    g.lost_game(profile::ColorMode, false);
    int coins = g.store.get_int(profile::COINS, 0);
    // A day later, on the summary.
    g.store.set_string(profile::LastBonus, "2000-01-01 00:00:00");
    ASSERT_TRUE(g.tap("PlayAgain"));
    g.frames(3);
    ASSERT_TRUE(g.in_menu());
    EXPECT_FALSE(g.in_play());
    EXPECT_NE(g.menu_face().bonus_panel->local_scale, platform::Vec3::zero());
    EXPECT_EQ(g.store.get_int(profile::COINS, 0), coins + 50);
    EXPECT_EQ(g.store.get_int(content::play_again_key, 0), 0) << "no replay on a later visit";
}

TEST(PlayAgain, LevelUpsStillComeOnePerPress) {
    AgainGame g;
    // Enough XP for two more levels beyond the one the summary grants.
    g.store.set_float(profile::XP, 1000);
    g.store.set_float(profile::LEVEL, 1);
    g.lost_game(profile::ColorMode, false);
    ASSERT_EQ(g.store.get_float(profile::LEVEL), 2);
    ASSERT_TRUE(g.tap("PlayAgain"));
    g.frames(3);
    EXPECT_TRUE(g.in_play()) << "a level-up was due: it shows, the game stays";
    EXPECT_EQ(g.store.get_float(profile::LEVEL), 3);
    EXPECT_EQ(g.store.get_int(content::play_again_key, 0), 0);
}

TEST(PlayAgain, NothingBeforeTheGameIsLost) {
    AgainGame g;
    g.play(profile::ColorMode);
    g.c().PlayAgain();
    g.frames(3);
    EXPECT_TRUE(g.in_play());
    EXPECT_EQ(g.store.get_int(content::play_again_key, 0), 0);
}

} // namespace
