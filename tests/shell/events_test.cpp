// Presentation events outside the play scene: the menu's daily bonus, button
// presses, scene changes and the shop's purchases, through the whole game.

#include <content/events.hpp>
#include <gtest/gtest.h>
#include <profile/keys.hpp>
#include <support/test_game.hpp>
#include <utility>
#include <vector>

namespace {

namespace event = content::event;
using Seen = std::vector<std::pair<std::string, int>>;

// Taking the events also empties the queue, so each check sees only what happened since the last
// call. Some callers drop the result just to clear it.
Seen taken(testing_support::TestGame& g) {
    Seen out;
    for (auto& e : g.presentation.take())
        out.emplace_back(e.name, e.value);
    return out;
}

TEST(GameEvents, MenuBonusButtonsAndSceneChanges) {
    testing_support::TestGame g;
    // A day since the last grant: the next one is day 5, a diamond, no coins.
    g.store.set_int(profile::BonusDay, 4);
    g.store.set_string(profile::LastBonus, "2026-12-22 11:00:00");
    g.start();
    g.frame();
    // Seen is a vector, so the comparison fixes the order as well: the bonus comes before the
    // scene.
    EXPECT_EQ(taken(g), (Seen{{"daily_bonus", 5}, {"scene", 0}}));

    // With the counter at 0 and a grant long past, the bonus is day 1: 50 coins, reported before
    // the bonus itself.
    g.store.set_int(profile::BonusDay, 0);
    g.store.set_string(profile::LastBonus, "2000-01-01 00:00:00");
    g.start();
    g.frame();
    EXPECT_EQ(taken(g), (Seen{{"coins", 50}, {"daily_bonus", 1}, {"scene", 0}}));

    ASSERT_TRUE(g.tap("ContinuePressed"));
    EXPECT_EQ(taken(g), (Seen{{"button", 0}})) << "a press that changes no scene";
    ASSERT_TRUE(g.tap("OpenShop"));
    EXPECT_EQ(taken(g), (Seen{{"button", 0}, {"scene", content::scene::shop.index}}));
    ASSERT_TRUE(g.tap("backpressed"));
    // Back in the menu no second daily_bonus is expected, as the grant was made at the start.
    EXPECT_EQ(taken(g), (Seen{{"button", 0}, {"scene", content::scene::menu.index}}));
    g.frames(30);
    EXPECT_EQ(taken(g), Seen{}) << "nothing while nobody does anything";
}

TEST(GameEvents, ShopPurchasesNameTheirPriceAndTheGrantItsCoins) {
    struct Case {
        const char* operation;
        int page;
        int price;
    };
    // The page is the number of left swipes needed to reach the item. Price 0 marks the coin
    // grant, which is no purchase.
    const Case cases[]{{"Farbe2Click", 0, 3000},
                       {"Background1Press", 1, 4000},
                       {"Mode1Buy", 2, 500},
                       {"Coins1000", 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        testing_support::TestGame g;
        g.store.set_int(profile::COINS, 10000);
        g.start(content::scene::shop.index);
        g.frame();
        for (int i = 0; i < c.page; ++i)
            g.driver->swipe("left");
        // Drops what the start and the swipes reported, so that only the tap is compared.
        taken(g);
        ASSERT_TRUE(g.tap(c.operation));
        Seen expected{{"button", 0}};
        // Farbe2Click must give the button and then purchase 3000, with no coins event for the
        // money spent; Coins1000 gives the button and then coins 1000.
        expected.emplace_back(c.price ? "purchase" : "coins", c.price ? c.price : 1000);
        EXPECT_EQ(taken(g), expected);
        if (c.price) {
            // Pressing an item already bought selects it: no purchase.
            ASSERT_TRUE(g.tap(c.operation));
            EXPECT_EQ(taken(g), (Seen{{"button", 0}}));
        }
    }
}

TEST(GameEvents, ShopOverTheGameGoingAwayIsASceneChange) {
    testing_support::TestGame g;
    g.store.set_int(profile::MODUS, 0);
    g.start(content::scene::play.index);
    g.frame();
    // Puts the shop over the running game by hand. INGAME is set to match, and back must then
    // report the play scene, where the shop opened from the menu reports the menu.
    g.game->scenes().load_on_top(content::scene::shop.index);
    g.store.set_string(profile::INGAME, profile::ingame::over_game);
    g.frame();
    taken(g);
    ASSERT_TRUE(g.tap("backpressed"));
    EXPECT_EQ(taken(g), (Seen{{"button", 0}, {"scene", content::scene::play.index}}));
}

} // namespace
