// What the menu tells a player beyond the numbers: the bonus panel opened by
// its button grants nothing and says when the next one comes; the main
// button is named for what it does.

#include "menu_fixture.hpp"

#include <platform/text.hpp>
#include <profile/keys.hpp>

namespace {

using namespace menu_testing;

// The menu is started exactly at t0 and the last grant is placed before it, so the expected wait
// depends on the case alone. No case is due a bonus; the panel can only come from the button.
TEST(MenuExplains, BonusPanelFromItsButtonSaysCollectedAndWhenTheNextComes) {
    struct Case {
        const char* name;
        TimeSpan since; // the last grant, before the menu's start
        bool banned;
        const char* line;
    };
    // Both waits equal 24 hours less the time since the grant, cut to whole minutes: 18 h 52 min
    // 30 s leaves 5 h 7 min 30 s, shown as 5h 7min. The spare half minute keeps a small clock
    // movement after the start from changing the text.
    const Case cases[] = {
        {"granted 18 h 52 min 30 s ago",
         TimeSpan::hours(18) + TimeSpan::minutes(52) + TimeSpan::seconds(30), false,
         "Collected today \u2014 next in 5h 7min"},
        {"granted just now", TimeSpan::seconds(30), false,
         "Collected today \u2014 next in 23h 59min"},
        {"switched off", TimeSpan::hours(1), true, "The daily bonus is switched off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame g;
        g.store.set_string(profile::LastBonus, platform::to_text(t0() - c.since));
        if (c.banned) g.store.set_string(profile::Banned, "1");
        g.start_menu_at(t0());
        menu::Menue& m = g.menu();
        // Hidden means a zero scale. A panel already open here would leave the tap below with
        // nothing to prove.
        ASSERT_EQ(m.menu_face()->bonus_panel->local_scale, Vec3::zero())
            << "nothing granted at the start";
        EXPECT_EQ(m.BonusStatus->local_scale, Vec3::zero());
        ASSERT_TRUE(g.tap("ShowDaiylyBonus"));
        EXPECT_EQ(m.BonusStatus->text, c.line);
        EXPECT_EQ(m.BonusStatus->local_scale, uniform(1));
        EXPECT_EQ(m.BonusGreeting->local_scale, Vec3::zero());
        ASSERT_TRUE(g.tap("ContinuePressed"));
        EXPECT_EQ(m.BonusStatus->local_scale, Vec3::zero());
    }
}

TEST(MenuExplains, AGrantKeepsItsGreetingAndNoStatusLine) {
    MenuGame g;
    g.start_menu_at(t0()); // a fresh profile: day 1 is granted
    menu::Menue& m = g.menu();
    // An open panel proves that the grant happened; a hidden status line alone would also fit a
    // start without one.
    ASSERT_NE(m.menu_face()->bonus_panel->local_scale, Vec3::zero());
    EXPECT_EQ(m.BonusStatus->local_scale, Vec3::zero());
    EXPECT_NE(m.BonusGreeting->local_scale, Vec3::zero());
}

// Call it only once the menu scene is loaded, because the scene pointer is dereferenced at once.
// The reference cast throws std::bad_cast if the element is not a Text.
platform::Text& main_label(MenuGame& g) {
    return dynamic_cast<platform::Text&>(
        *g.scene(content::scene::menu.index)->find("AgainPlayLabel"));
}

TEST(MenuExplains, MainButtonNamesTheGameItStarts) {
    {
        SCOPED_TRACE("a fresh profile");
        MenuGame g;
        g.start_menu_without_bonus();
        EXPECT_EQ(main_label(g).text, "\u25B6  Play Color");
    }
    {
        SCOPED_TRACE("a game has been played");
        MenuGame g;
        g.store.set_string(profile::LASTMODE, "20");
        g.store.set_int(profile::MODUS, 2);
        g.start_menu_without_bonus();
        EXPECT_EQ(main_label(g).text, "\u21BB  Play again");
    }
}

} // namespace
