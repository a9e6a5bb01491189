#include <gtest/gtest.h>
#include <limits>
#include <platform/random.hpp>
#include <play/controll.hpp>
#include <profile/keys.hpp>
#include <shell/autoplay.hpp>
#include <support/test_game.hpp>

// Found by fuzz/profile_fuzz: totals read from the profile were added to
// without a bound, so a profile at the top of the int range wrapped to a
// large negative number (undefined behaviour, caught by UBSan).
TEST(ReliabilityStoredValues, TotalsAtTheIntLimitStayThereInsteadOfWrapping) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    testing_support::TestGame g;
    for (auto key : {profile::COINS, profile::TOTALCOINS, profile::TOTALPOINTS, profile::DIA})
        g.store.set_int(key, top);
    g.store.set_int(profile::MODUS, profile::ColorRememberMode);
    g.store.set_string(profile::TIMERUN, "true");
    g.store.set_string(profile::LASTMODE, "00");
    g.seed(3);
    g.game = std::make_unique<shell::Game>(g.services());
    g.driver = std::make_unique<shell::Driver>(*g.game, g.clock, g.dt);
    g.game->start(content::scene::play.index);
    auto& c = g.controller<play::Controll>(content::scene::play.index);
    shell::Autoplay bot(*g.game, {0.3f, 0}, 7);
    for (int i = 0; i < 60 * 40 && !c.Gameover; ++i) {
        bot.before_frame(g.dt);
        g.frame();
    }
    ASSERT_TRUE(c.Gameover);
    ASSERT_GT(c.Punkte, 0);
    for (auto key : {profile::COINS, profile::TOTALCOINS, profile::TOTALPOINTS})
        EXPECT_EQ(g.store.get_int(key), top) << key;
    EXPECT_FALSE(g.store.has(profile::Fehler2));
}
