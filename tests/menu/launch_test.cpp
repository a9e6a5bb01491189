/*
 * Presses the menu's buttons and checks where they lead: into a game, the shop, the records, or
 * just to a switched Time-Run. Each case fills the store of a fresh MenuGame before starting the
 * menu without a bonus, then looks at the loaded scenes and at the stored mode and Time-Run. The
 * link between the tests is the scale of the Time-Run indicator: the toggle changes it, and a mode
 * button reads it when it launches.
 */
#include "menu_fixture.hpp"

namespace {

using namespace menu_testing;
namespace keys = profile;

TEST(MenuLaunch, LockedItemOpensTheShopToSellIt) {
    const char* operations[] = {"FontColorPlay", "MathPlay", "ColorRemeberPlay", "TimeRunToggel"};
    for (const char* op : operations) {
        SCOPED_TRACE(op);
        MenuGame g;
        g.store.set_string(keys::BUYEDMODES, "0000");
        g.store.set_int(keys::MODUS, 3);
        g.store.set_string(keys::TIMERUN, "true");
        g.start_menu_without_bonus();
        ASSERT_TRUE(g.tap(op));
        EXPECT_NE(g.scene(content::scene::shop.index), nullptr);
        EXPECT_FALSE(g.in_menu());
        EXPECT_EQ(g.scene(content::scene::play.index), nullptr);
        // The menu start writes "0" here, so "2" comes from pressing a locked item; the plain shop
        // button leaves the "0" alone.
        EXPECT_EQ(g.store.get_string(keys::INGAME), "2");
        // A launch would store the button's own mode and, with the indicator hidden, "false" for
        // the Time-Run. Both old values surviving shows that the press stopped before that.
        // ColorRemeberPlay has mode 3 itself, so there the Time-Run value is the one that tells.
        EXPECT_EQ(g.store.get_int(keys::MODUS), 3);
        EXPECT_EQ(g.store.get_string(keys::TIMERUN), "true");
    }
}

// The bought text has one character per item, in the order Font or Color, Math, Time-Run, Color
// Remember. Time-Run takes the third place without being a mode, which is why mode 3 is unlocked
// by the fourth character.
struct LaunchCase {
    const char* operation;
    const char* bought;
    int mode;
};

// The indicator is hidden at every menu start, so a "true" left by an earlier
// visit must not turn the game into a Time-Run.
TEST(MenuLaunch, ModeButtonStartsItsModeWithoutAStaleTimeRun) {
    // Apart from ColorPlay, each case buys just the item it presses, so a button that looked at
    // the wrong position would end in the shop. ColorPlay needs no purchase and is tried with
    // nothing and with everything bought.
    const LaunchCase cases[] = {
        {"ColorPlay", "0000", 0}, {"ColorPlay", "1111", 0},        {"FontColorPlay", "1000", 1},
        {"MathPlay", "0100", 2},  {"ColorRemeberPlay", "0001", 3},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " with " + c.bought);
        MenuGame g;
        g.store.set_string(keys::BUYEDMODES, c.bought);
        g.store.set_string(keys::TIMERUN, "true");
        // No button stores 9, so the mode found afterwards must have been written by the launch,
        // even where it is 0.
        g.store.set_int(keys::MODUS, 9);
        g.start_menu_without_bonus();
        ASSERT_EQ(g.menu().TimeRun_I->local_scale, Vec3::zero());
        ASSERT_TRUE(g.tap(c.operation));
        EXPECT_NE(g.scene(content::scene::play.index), nullptr);
        EXPECT_FALSE(g.in_menu());
        EXPECT_EQ(g.store.get_int(keys::MODUS), c.mode);
        EXPECT_EQ(g.store.get_string(keys::TIMERUN), "false");
    }
}

TEST(MenuLaunch, ToggleOnThenLaunchStartsATimeRun) {
    MenuGame g;
    // Both purchases are needed: the third character lets the toggle work, the second lets
    // MathPlay start.
    g.store.set_string(keys::BUYEDMODES, "0110");
    g.store.set_string(keys::TIMERUN, "true"); // not read: the first press switches on
    g.start_menu_without_bonus();
    menu::Menue& m = g.menu();
    ASSERT_FALSE(g.listed<bool>("TimeRun"));
    EXPECT_EQ(m.TimeRun_T->text, "Time-Run off");

    ASSERT_TRUE(g.tap("TimeRunToggel"));
    EXPECT_TRUE(g.listed<bool>("TimeRun"));
    EXPECT_EQ(m.TimeRun_I->local_scale, uniform(1));
    EXPECT_EQ(m.TimeRun_T->text, "Time-Run on");
    EXPECT_EQ(g.store.get_string(keys::TIMERUN), "true");
    EXPECT_TRUE(g.in_menu());

    ASSERT_TRUE(g.tap("MathPlay"));
    EXPECT_NE(g.scene(content::scene::play.index), nullptr);
    // The indicator is at full scale by now, so the launch keeps the "true" that the toggle wrote.
    EXPECT_EQ(g.store.get_string(keys::TIMERUN), "true");
    EXPECT_EQ(g.store.get_int(keys::MODUS), 2);
}

TEST(MenuLaunch, ToggleOnAndOffLaunchesAPlainGame) {
    MenuGame g;
    g.store.set_string(keys::BUYEDMODES, "0010");
    g.start_menu_without_bonus();
    menu::Menue& m = g.menu();
    ASSERT_TRUE(g.tap("TimeRunToggel"));
    ASSERT_TRUE(g.tap("TimeRunToggel"));
    EXPECT_FALSE(g.listed<bool>("TimeRun"));
    EXPECT_EQ(m.TimeRun_I->local_scale, Vec3::zero());
    EXPECT_EQ(m.TimeRun_T->text, "Time-Run off");
    EXPECT_EQ(g.store.get_string(keys::TIMERUN), "false");

    ASSERT_TRUE(g.tap("ColorPlay"));
    EXPECT_NE(g.scene(content::scene::play.index), nullptr);
    EXPECT_EQ(g.store.get_string(keys::TIMERUN), "false");
    // No mode was stored before, so the default of -1 tells a written 0 from a key that is still
    // absent.
    EXPECT_EQ(g.store.get_int(keys::MODUS, -1), 0);
}

TEST(MenuLaunch, OnlyAHiddenIndicatorClearsTheTimeRun) {
    // A scale of 1e-6 still counts as hidden, so the menu's check has a tolerance, while half size
    // already counts as shown.
    const std::pair<Vec3, const char*> cases[] = {
        {Vec3::zero(), "false"},
        {Vec3(1e-6f, 0, 1e-6f), "false"},
        {Vec3(0.5f, 0.5f, 0.5f), "true"},
        {Vec3::one(), "true"},
    };
    for (const auto& [scale, timerun] : cases) {
        SCOPED_TRACE(testing::Message() << "indicator scale " << scale.x << "," << scale.y);
        MenuGame g;
        g.store.set_string(keys::TIMERUN, "true");
        g.start_menu_without_bonus();
        g.menu().TimeRun_I->local_scale = scale;
        // Called directly so that no frame runs between setting the scale and reading it.
        g.menu().ColorPlay();
        EXPECT_EQ(g.store.get_string(keys::TIMERUN), timerun);
    }
}

TEST(MenuLaunch, AgainPlayReplaysTheStoredSettings) {
    MenuGame g;
    g.store.set_int(keys::MODUS, 2);
    g.store.set_string(keys::TIMERUN, "true");
    g.start_menu_without_bonus();
    ASSERT_EQ(g.menu().TimeRun_I->local_scale, Vec3::zero());
    // Unlike a mode button, the replay does not look at the indicator: it is hidden here and the
    // stored "true" survives.
    ASSERT_TRUE(g.tap("AgainPlay"));
    EXPECT_NE(g.scene(content::scene::play.index), nullptr);
    EXPECT_EQ(g.store.get_int(keys::MODUS), 2);
    EXPECT_EQ(g.store.get_string(keys::TIMERUN), "true");
}

TEST(MenuLaunch, NavigationOpensShopAndRecords) {
    const std::pair<const char*, int> cases[] = {{"OpenShop", content::scene::shop.index},
                                                 {"OpenScore", content::scene::records.index}};
    for (const auto& [op, index] : cases) {
        SCOPED_TRACE(op);
        MenuGame g;
        g.start_menu_without_bonus();
        ASSERT_TRUE(g.tap(op));
        EXPECT_NE(g.scene(index), nullptr);
        EXPECT_FALSE(g.in_menu());
        EXPECT_EQ(g.store.get_string(keys::INGAME), "0");
        EXPECT_FALSE(g.store.has(keys::MODUS));
    }
}

TEST(MenuLaunch, ControllerWithoutItsSceneRaisesInsteadOfCrashing) {
    MenuGame g;
    g.start_menu_without_bonus();
    // This controller gets a context but no scene, so its elements are unset. Each operation must
    // throw a runtime_error whose text names an element it needs; returning normally fails the
    // case.
    menu::Menue bare(g.game->context());
    const std::pair<void (menu::Menue::*)(), const char*> cases[] = {
        {&menu::Menue::scene_start, "FontOrColorLocked"},
        {&menu::Menue::fixed_step, "NextBonus"},
        {&menu::Menue::ColorPlay, "TimeRun_I"},
        {&menu::Menue::ContinuePressed, "DailyBonus"},
        {&menu::Menue::ShowDaiylyBonus, "DayCheck"},
    };
    for (const auto& [op, field] : cases) {
        SCOPED_TRACE(field);
        try {
            (bare.*op)();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
}

} // namespace
