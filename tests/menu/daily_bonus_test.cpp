/*
 * Seeds a profile store, starts the menu at a chosen time and reads the daily bonus back from the
 * store and from the scene's texts and scales. The grant is decided as the menu starts, so stored
 * values have to be set before start_menu_at. LastBonus keeps the time of the last grant as text,
 * and BonusDay the zero-based index of the next reward: a grant leaves 1 to 12 there, and 12 leads
 * back to index 0. A grant opens the panel by itself; ContinuePressed closes it and brings the
 * countdown up. A scale of zero stands for hidden throughout.
 */
#include "menu_fixture.hpp"

#include <optional>
#include <platform/text.hpp>
#include <profile/encodings.hpp>

namespace {

using namespace menu_testing;
namespace keys = profile;

// Scale of the bonus panel while open; closed, it is zero. The tests compare it exactly, so it
// must match the menu's own value to the last bit of the float.
constexpr float panel_scale = 3.375528f;

// Reward for one cycle index. Days in names and messages count from one while the table counts
// from zero: "day 5 is a diamond" is index 4, which pays no coins.
struct DayReward {
    int coins;
    int diamonds;
};
// The 12-day cycle as the player is promised it.
constexpr std::array<DayReward, 12> cycle{{{50, 0},
                                           {50, 0},
                                           {75, 0},
                                           {100, 0},
                                           {0, 1},
                                           {125, 0},
                                           {125, 0},
                                           {150, 0},
                                           {200, 0},
                                           {0, 1},
                                           {300, 0},
                                           {0, 2}}};

// Marks 0..day-1 at 1, the day itself at 1.5, the rest as the scene has them.
void expect_marks(const MenuGame& g, int day) {
    const menu::Menue& m = g.menu();
    // With day 3, marks 0 to 2 are at 1, mark 3 at 1.5 and marks 4 to 11 keep their scene scale.
    // With day 0 no mark counts as passed.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("DayCheck[" + std::to_string(i) + "]");
        Vec3 want = i < day ? uniform(1) : i == day ? uniform(1.5f) : g.scene_mark_scales[i];
        EXPECT_EQ(m.DayCheck[i]->local_scale, want);
    }
}

TEST(MenuDailyBonus, FreshProfileGrantsDayOneAtOnce) {
    MenuGame g;
    g.start_menu_at(t0());
    menu::Menue& m = g.menu();

    EXPECT_EQ(g.store.get_int(keys::COINS), 50);
    EXPECT_EQ(g.store.get_int(keys::TOTALCOINS), 50);
    EXPECT_EQ(g.store.get_int(keys::DIA), 0);
    // The fallback of -1 keeps a missing key apart from a stored 0. Index 0 was just granted, so 1
    // is stored as the next one while the marks still highlight 0.
    EXPECT_EQ(g.store.get_int(keys::BonusDay, -1), 1);
    EXPECT_EQ(g.store.get_string(keys::LastBonus), platform::to_text(t0()));
    EXPECT_EQ(m.COINS->text, "50");
    EXPECT_EQ(m.menu_face()->bonus_panel->local_scale, uniform(panel_scale));
    expect_marks(g, 0);
    EXPECT_EQ(m.NextBonus->local_scale, Vec3::zero());
    EXPECT_EQ(m.NextdailyBonosText->local_scale, Vec3::zero());
    EXPECT_EQ(m.NOdailyBonus->local_scale, Vec3::zero());
    // The countdown still counts from the grant before this one until continue.
    EXPECT_EQ(m.Lastbonus, DateTime::min());
}

// One start of the menu with a given profile. An empty stored_day leaves BonusDay out of the
// store. A case without a granted_day needs a stored_day, because the no-grant branch dereferences
// it.
struct GrantCase {
    const char* name;
    TimeSpan since_last;
    std::optional<int> stored_day;
    std::optional<int> granted_day; // index granted, none for no grant
};

TEST(MenuDailyBonus, GrantFollowsTheDayAndCycleRules) {
    using TS = TimeSpan;
    // A grant needs at least 24 h since the last one, and the cycle goes on only below 48 h. With
    // index 5 stored, 47:59:59 grants index 5, but 48:00:00 grants index 0. Stored indices outside
    // 0 to 11, such as 12, 40 or -3, also grant index 0, even when the gap is short enough to
    // continue.
    const GrantCase cases[] = {
        {"exactly 24 h", TS::hours(24), 3, 3},
        {"one second short of 24 h", TS::hours(24) - TS::seconds(1), 3, std::nullopt},
        {"23 h 59 min", TS::hours(23) + TS::minutes(59), 3, std::nullopt},
        {"47 h continues the cycle", TS::hours(47), 5, 5},
        {"one second short of 48 h continues", TS::hours(48) - TS::seconds(1), 5, 5},
        {"exactly 48 h restarts the cycle", TS::hours(48), 5, 0},
        {"a week away restarts the cycle", TS::days(7), 9, 0},
        {"after the twelfth grant a new cycle", TS::hours(30), 12, 0},
        {"day 5 is a diamond", TS::hours(25), 4, 4},
        {"day 12 is two diamonds", TS::hours(25), 11, 11},
        {"no cycle position yet", TS::hours(25), std::nullopt, 0},
        {"cycle position the game never writes", TS::hours(25), 40, 0},
        {"negative cycle position", TS::hours(25), -3, 0},
    };
    for (const GrantCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame g;
        const DateTime last = t0() - c.since_last;
        g.store.set_string(keys::LastBonus, platform::to_text(last));
        if (c.stored_day) g.store.set_int(keys::BonusDay, *c.stored_day);
        // The three balances start at different values, so a reward booked to the wrong one shows.
        // Index 4 must leave 10 coins and 500 in total but raise the diamonds from 2 to 3.
        g.store.set_int(keys::COINS, 10);
        g.store.set_int(keys::TOTALCOINS, 500);
        g.store.set_int(keys::DIA, 2);
        g.start_menu_at(t0());
        menu::Menue& m = g.menu();

        if (!c.granted_day) {
            EXPECT_EQ(g.store.get_int(keys::COINS), 10);
            EXPECT_EQ(g.store.get_int(keys::DIA), 2);
            // Without a grant neither the index nor the time may move; a changed LastBonus would
            // push the next bonus further away at every start.
            EXPECT_EQ(g.store.get_int(keys::BonusDay, -1), *c.stored_day);
            EXPECT_EQ(g.store.get_string(keys::LastBonus), platform::to_text(last));
            EXPECT_EQ(m.menu_face()->bonus_panel->local_scale, Vec3::zero());
            EXPECT_EQ(m.NextBonus->local_scale, g.scene_countdown_scale);
            continue;
        }
        const int day = *c.granted_day;
        const DayReward& r = cycle[static_cast<std::size_t>(day)];
        EXPECT_EQ(g.store.get_int(keys::COINS), 10 + r.coins);
        EXPECT_EQ(g.store.get_int(keys::TOTALCOINS), 500 + r.coins);
        EXPECT_EQ(g.store.get_int(keys::DIA), 2 + r.diamonds);
        EXPECT_EQ(g.store.get_int(keys::BonusDay, -1), day + 1);
        // The menu's own field has moved on to the next index as well, while the marks checked
        // below still show the day just granted.
        EXPECT_EQ(g.listed<int>("Bonusday"), day + 1);
        EXPECT_EQ(g.store.get_string(keys::LastBonus), platform::to_text(t0()));
        // The menu keeps the previous grant's time here although the store already has the new
        // one; the two agree only after Continue.
        EXPECT_EQ(m.Lastbonus, last);
        EXPECT_EQ(m.menu_face()->bonus_panel->local_scale, uniform(panel_scale));
        EXPECT_EQ(m.COINS->text, std::to_string(10 + r.coins));
        EXPECT_EQ(m.DIA->text, std::to_string(2 + r.diamonds));
        expect_marks(g, day);
    }
}

TEST(MenuDailyBonus, WholeCyclePaysEachDayThenStartsAgain) {
    MenuGame g;
    DateTime when = t0();
    // The same store is carried through 13 starts. The thirteenth, day 12, finds 12 stored, pays
    // index 12 % 12 = 0 and leaves 1 behind.
    for (int day = 0; day < 13; ++day) {
        SCOPED_TRACE("grant " + std::to_string(day + 1));
        const int coins = g.store.get_int(keys::COINS);
        const int total = g.store.get_int(keys::TOTALCOINS);
        const int dia = g.store.get_int(keys::DIA);
        g.start_menu_at(when);
        const DayReward& r = cycle[static_cast<std::size_t>(day % 12)];
        EXPECT_EQ(g.store.get_int(keys::COINS) - coins, r.coins);
        EXPECT_EQ(g.store.get_int(keys::TOTALCOINS) - total, r.coins);
        EXPECT_EQ(g.store.get_int(keys::DIA) - dia, r.diamonds);
        EXPECT_EQ(g.store.get_int(keys::BonusDay), day == 12 ? 1 : day + 1);
        // 25 h lies between the 24 h a grant needs and the 48 h that restart the cycle, so each
        // start pays the next index.
        when = when + TimeSpan::hours(25);
    }
}

// The last grant is stored at the menu start plus last_from_start, so negative spans lie in the
// past. menu_open_for passes after the start, when the decision about a grant has already been
// taken.
struct CountdownCase {
    const char* name;
    TimeSpan last_from_start; // stored last grant relative to the menu start
    TimeSpan menu_open_for;   // how long the menu stays open before we look
    const char* shows;
};

TEST(MenuDailyBonus, CountdownShowsHoursAndMinutesLeft) {
    using TS = TimeSpan;
    // The text is the last grant plus 24 h minus now, with seconds dropped and whole days left
    // out. 18:52:30 ago leaves 5:07:30, shown as 5h7min; a grant 1:00:30 ahead leaves 25:00:30,
    // shown as 1h0min. Past due, both parts carry the sign and round towards zero: one minute left
    // and four minutes open give 0h-3min.
    const CountdownCase cases[] = {
        {"five hours and a bit",
         TS{} - (TS::hours(18) + TS::minutes(52) + TS::seconds(30)),
         {},
         "5h7min"},
        {"under a minute", TS{} - (TS::hours(23) + TS::minutes(59)), {}, "0h0min"},
        {"a minute and a bit", TS{} - (TS::hours(23) + TS::minutes(58)), {}, "0h1min"},
        {"last grant ahead, but less than a day", TS::hours(1) + TS::seconds(30), {}, "1h0min"},
        {"past due while the menu stays open", TS{} - (TS::hours(23) + TS::minutes(59)),
         TS::minutes(4), "0h-3min"},
        {"more than an hour past due", TS{} - (TS::hours(23) + TS::minutes(59)),
         TS::hours(2) + TS::minutes(1), "-2h0min"},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame g;
        g.store.set_string(keys::LastBonus, platform::to_text(t0() + c.last_from_start));
        g.start_menu_at(t0());
        g.clock.advance(c.menu_open_for);
        // The text is read after two frames, which also use up a little time: 23:59 since the
        // grant leaves just under a minute, hence 0h0min and not 0h1min.
        g.frames(2);
        menu::Menue& m = g.menu();
        EXPECT_EQ(m.NextBonus->text, c.shows);
        EXPECT_EQ(m.NextBonus->local_scale, g.scene_countdown_scale);
        // No balance was written, even where the bonus fell due with the menu open: that alone
        // grants nothing. Banned is missing too, so a last grant about an hour ahead does not
        // switch the bonus off, whereas one a full day ahead does.
        EXPECT_FALSE(g.store.has(keys::COINS));
        EXPECT_FALSE(g.store.has(keys::Banned));
        EXPECT_EQ(m.menu_face()->bonus_panel->local_scale, Vec3::zero());
    }
}

TEST(MenuDailyBonus, ContinueClosesThePanelAndCountsFromTheGrant) {
    MenuGame g;
    g.start_menu_at(t0());
    ASSERT_TRUE(g.tap("ContinuePressed"));
    g.frames(2);
    menu::Menue& m = g.menu();
    EXPECT_EQ(m.menu_face()->bonus_panel->local_scale, Vec3::zero());
    // Only Continue brings the new grant's time into the menu; until then a fresh profile has
    // DateTime::min() here, from which no sensible countdown could be shown.
    EXPECT_EQ(m.Lastbonus, t0());
    EXPECT_EQ(m.NextBonus->local_scale, uniform(0.5f));
    EXPECT_EQ(m.NextdailyBonosText->local_scale, uniform(0.5f));
    // A full 24 h less the frames run since the start, so the minutes have already dropped to 59.
    EXPECT_EQ(m.NextBonus->text, "23h59min");
}

TEST(MenuDailyBonus, OpenPanelKeepsTapsOffTheMenu) {
    MenuGame g;
    g.start_menu_at(t0());
    const platform::Object* color = g.scene(content::scene::menu.index)->find("Color");
    ASSERT_NE(color, nullptr);
    // Tried in two ways: the tap by name must be refused, and a raw tap at the button's position
    // must have no effect either. MODUS staying absent shows that no mode was chosen.
    EXPECT_FALSE(g.tap("ColorPlay"));
    g.driver->tap(color->world_position());
    g.frame();
    EXPECT_TRUE(g.in_menu());
    EXPECT_FALSE(g.store.has(keys::MODUS));

    // The same button works once the panel is closed, so the refusal above came from the panel and
    // not from a wrong name.
    ASSERT_TRUE(g.tap("ContinuePressed"));
    ASSERT_TRUE(g.tap("ColorPlay"));
    EXPECT_NE(g.scene(content::scene::play.index), nullptr);
    EXPECT_EQ(g.store.get_int(keys::MODUS, -1), 0);
}

TEST(MenuDailyBonus, ClockSetBackSwitchesTheBonusOffForGood) {
    MenuGame g;
    // One day ahead of the start is already enough to switch the bonus off.
    const std::string last = platform::to_text(t0() + TimeSpan::days(1));
    g.store.set_string(keys::LastBonus, last);
    g.store.set_int(keys::BonusDay, 6);
    g.store.set_int(keys::COINS, 10);

    // Run after each start, so it asks for the menu anew. The index, the coins and the last grant
    // must stay as seeded; only the Banned flag is set, and the notice takes the countdown's
    // place.
    auto expect_off = [&] {
        menu::Menue& m = g.menu();
        EXPECT_EQ(g.store.get_string(keys::Banned), "1");
        EXPECT_EQ(g.store.get_int(keys::COINS), 10);
        EXPECT_EQ(g.store.get_int(keys::BonusDay), 6);
        EXPECT_EQ(g.store.get_string(keys::LastBonus), last);
        EXPECT_EQ(m.menu_face()->bonus_panel->local_scale, Vec3::zero());
        EXPECT_EQ(m.NextBonus->local_scale, Vec3::zero());
        EXPECT_EQ(m.NOdailyBonus->local_scale, uniform(1));
        EXPECT_EQ(m.NextdailyBonosText->local_scale, g.scene_countdown_scale);
    };
    {
        SCOPED_TRACE("the start that finds the clock set back");
        g.start_menu_at(t0());
        expect_off();
    }
    {
        SCOPED_TRACE("a start long after, when a bonus would be due");
        // Four days after the stored grant, so the gap alone would allow a bonus. The flag written
        // by the first start still holds it back.
        g.start_menu_at(t0() + TimeSpan::days(5));
        expect_off();
    }
    // The panel can still be opened by hand. It highlights the stored index 6 and pays nothing.
    ASSERT_TRUE(g.tap("ShowDaiylyBonus"));
    menu::Menue& m = g.menu();
    EXPECT_EQ(m.menu_face()->bonus_panel->local_scale, uniform(panel_scale));
    expect_marks(g, 6);
    EXPECT_EQ(g.store.get_int(keys::COINS), 10);
}

TEST(MenuDailyBonus, ShowPanelHighlightsTheNextDayAndWritesNothing) {
    // Pairs of stored BonusDay and highlighted index. 12 means a finished cycle, so index 0 is
    // highlighted.
    const std::pair<std::optional<int>, int> cases[] = {
        {std::nullopt, 0}, {3, 3}, {11, 11}, {12, 0}};
    for (const auto& [stored, highlighted] : cases) {
        SCOPED_TRACE("BonusDay " + (stored ? std::to_string(*stored) : std::string("absent")));
        MenuGame g;
        if (stored) g.store.set_int(keys::BonusDay, *stored);
        g.start_menu_without_bonus();
        // Taken after the start, so that the comparison at the end covers only what opening the
        // panel does. A stored 12 must therefore stay 12, although 0 is shown.
        const auto before = g.store.values();

        ASSERT_TRUE(g.tap("ShowDaiylyBonus"));
        menu::Menue& m = g.menu();
        EXPECT_EQ(m.menu_face()->bonus_panel->local_scale, uniform(panel_scale));
        EXPECT_EQ(g.listed<int>("Bonusday"), highlighted);
        expect_marks(g, highlighted);
        EXPECT_EQ(m.NextBonus->local_scale, Vec3::zero());
        EXPECT_EQ(m.NextdailyBonosText->local_scale, Vec3::zero());
        EXPECT_EQ(g.store.values(), before);
    }
}

TEST(MenuDailyBonus, UnreadableLastGrantCountsAsLongAgo) {
    // Text that is not a date, another field order, a day that does not exist and a time without
    // seconds: each must be rejected as a whole, not read in part.
    const char* texts[] = {"garbage", "", "23.12.2026 12:00:00", "2026-02-30 10:00:00",
                           "2026-12-23 12:00"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("LastBonus \"") + text + "\"");
        MenuGame g;
        g.store.set_string(keys::LastBonus, text);
        g.store.set_int(keys::BonusDay, 4);
        g.start_menu_at(t0());
        // 50 coins also prove the restart: the stored index 4 would have paid one diamond and no
        // coins.
        EXPECT_EQ(g.store.get_int(keys::COINS), 50);
        EXPECT_EQ(g.store.get_int(keys::BonusDay), 1);
        EXPECT_EQ(platform::parse_date(g.store.get_string(keys::LastBonus)), t0());
    }
    SCOPED_TRACE("LastBonus stored as a number");
    MenuGame g;
    // The key holds a value of another type here; the grant replaces it with text.
    g.store.set_int(keys::LastBonus, 20261223);
    g.start_menu_at(t0());
    EXPECT_EQ(g.store.get_int(keys::COINS), 50);
    EXPECT_EQ(g.store.get_string(keys::LastBonus), platform::to_text(t0()));
}

TEST(MenuDailyBonus, BalanceAtTheLimitDoesNotWrapRound) {
    MenuGame g;
    // Index 0 pays 50 coins where only 10 fit below the 32-bit maximum, so the sum has to stop at
    // the limit; plain signed addition would overflow.
    g.store.set_int(keys::COINS, std::numeric_limits<std::int32_t>::max() - 10);
    g.start_menu_at(t0());
    EXPECT_EQ(g.store.get_int(keys::COINS), std::numeric_limits<std::int32_t>::max());
}

} // namespace

namespace {

bool overlap(const platform::Object& a, const platform::Object& b) {
    auto box = [](const platform::Object& o) {
        Vec3 c = o.world_position(), s = o.world_scale();
        return std::array<float, 4>{c.x - o.size.x * s.x / 2, c.x + o.size.x * s.x / 2,
                                    c.y - o.size.y * s.y / 2, c.y + o.size.y * s.y / 2};
    };
    auto p = box(a), q = box(b);
    return p[0] < q[1] && q[0] < p[1] && p[2] < q[3] && q[2] < p[3];
}

} // namespace

// The countdown was shown over the "switched off" notice after Continue.
TEST(MenuDailyBonus, CountdownAndSwitchedOffNoticeNeverOverlap) {
    struct Case {
        const char* state;
        const char* banned;
        // Added to the start time: -3 h is a grant three hours old, +2 days one that lies ahead of
        // the clock.
        TimeSpan last_grant; // before the start
        bool countdown_shown;
    };
    const Case cases[] = {
        {"switched off earlier", "1", TimeSpan::hours(-3), false},
        {"clock set back now", "0", TimeSpan::days(2), false},
        {"granted now", "0", TimeSpan::days(-1), true},
        {"not due", "0", TimeSpan::hours(-3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        MenuGame g;
        g.store.set_string(keys::Banned, c.banned);
        g.store.set_string(keys::LastBonus, platform::to_text(t0() + c.last_grant));
        g.start_menu_at(t0());
        // Only a fresh grant opens the panel by itself. The other states open it with the button,
        // so that each of them goes through Continue.
        if (!g.menu_face().bonus_panel->visible()) {
            ASSERT_TRUE(g.tap("ShowDaiylyBonus"));
        }
        ASSERT_TRUE(g.tap("ContinuePressed"));
        g.frames(2);
        const menu::Menue& m = g.menu();
        EXPECT_EQ(m.NextBonus->visible(), c.countdown_shown);
        // Exactly one of the countdown and the notice may be visible: the notice must show when
        // the countdown does not, and hide when it does.
        EXPECT_NE(m.NOdailyBonus->visible(), c.countdown_shown);
        const std::array<const platform::Text*, 3> texts{m.NextBonus, m.NextdailyBonosText,
                                                         m.NOdailyBonus};
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                // Hidden texts keep their place in the scene, so only pairs with both texts
                // visible count. Starting j at i + 1 tests each of the three pairs once and no
                // text against itself.
                if (!texts[i]->visible() || !texts[j]->visible()) continue;
                EXPECT_FALSE(overlap(*texts[i], *texts[j]))
                    << texts[i]->name() << " over " << texts[j]->name();
            }
    }
}
