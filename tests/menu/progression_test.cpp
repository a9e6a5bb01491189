/*
 * Checks what the menu shows of a stored profile: balances, level bar, locked items and the last
 * mode's record. The store is filled first, because the start step reads it, and the elements and
 * listed values are compared afterwards. Between building the scene and running that step, the
 * fixture copies the scene's own pictures, label and bar position; expected values build on those
 * copies wherever the menu keeps or extends what the scene holds. The last two tests cover what
 * the start writes back and what the dump lists.
 */
#include "menu_fixture.hpp"

#include <optional>

namespace {

using namespace menu_testing;
namespace keys = profile;

TEST(MenuProgression, FreshProfileShowsTheStartingPlayer) {
    MenuGame g;
    g.start_menu_at(t0());
    menu::Menue& m = g.menu();
    EXPECT_EQ(m.COINS->text, "50");
    EXPECT_EQ(m.DIA->text, "0");
    EXPECT_EQ(m.Level->text, "1");
    EXPECT_EQ(m.HighscoreText->text, "");
    // Level 1 needs 50 XP and all 50 are still missing, so the bar below has width 0 and sits at
    // its starting x of 121.
    EXPECT_FLOAT_EQ(g.listed<float>("Benötigt"), 50);
    EXPECT_FLOAT_EQ(g.listed<float>("NOCHBenötigteXP"), 50);
    EXPECT_EQ(m.LevelBalken->local_scale, Vec3(0, 1, 1));
    EXPECT_EQ(m.LevelBalken->local_position, Vec3(121, g.scene_bar_position.y, -1));
    EXPECT_EQ(m.FontColor->picture, m.FontOrColorLocked);
    EXPECT_EQ(m.Math->picture, m.MathLocked);
    EXPECT_EQ(m.TimeRun_B->picture, m.TimeRunLocked);
    EXPECT_EQ(m.ColorRemeber->picture, m.ColorRememberLocked);
}

// Here nbxp is the XP still missing, not the XP gained, and needed is the size of the whole level.
// The fill is 1 - nbxp / needed, and the bar's x is 121 + 124 * fill.
struct LevelCase {
    const char* name;
    float level;
    float nbxp;
    const char* level_text;
    float needed;
    float fill;
    float bar_x;
};

TEST(MenuProgression, LevelBarShowsTheShareOfTheLevelDone) {
    // At level 5, 150 of 450 are missing: the fill is 2/3 and x is 121 + 248/3, about 203.7. Up to
    // level 80 the sizes listed follow 100 * level - 50; level 81 needs 8000 where that rule would
    // give 8050. The fill is not capped: -25 missing of 50 gives 1.5 and x = 307.
    const LevelCase cases[] = {
        {"nothing missing: full bar", 1, 0, "1", 50, 1, 245},
        {"a third missing at level 5", 5, 150, "5", 450, 2.0f / 3, 121 + 248.0f / 3},
        {"fresh level 79", 79, 7850, "79", 7850, 0, 121},
        {"fresh level 80", 80, 7950, "80", 7950, 0, 121},
        {"level 81 a quarter missing", 81, 2000, "81", 8000, 0.75f, 214},
        {"more XP than the level needs", 1, -25, "1", 50, 1.5f, 307},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame g;
        g.store.set_float(keys::LEVEL, c.level);
        g.store.set_float(keys::NBXP, c.nbxp);
        // This total fits none of the levels on purpose of the check: the bar must follow the
        // missing XP alone, while the total is merely listed.
        g.store.set_float(keys::XP, 1234.5f);
        // The bar keeps whatever height the layout gives it.
        g.before_start = [](menu::Menue& m) { m.LevelBalken->local_position.y = 37; };
        g.start_menu_without_bonus();
        menu::Menue& m = g.menu();
        EXPECT_EQ(m.Level->text, c.level_text);
        EXPECT_FLOAT_EQ(g.listed<float>("LEVEL"), c.level);
        EXPECT_FLOAT_EQ(g.listed<float>("XP"), 1234.5f);
        EXPECT_FLOAT_EQ(g.listed<float>("Benötigt"), c.needed);
        EXPECT_FLOAT_EQ(g.listed<float>("NOCHBenötigteXP"), c.nbxp);
        EXPECT_NEAR(m.LevelBalken->local_scale.x, c.fill, 1e-5);
        EXPECT_FLOAT_EQ(m.LevelBalken->local_scale.y, 1);
        EXPECT_NEAR(m.LevelBalken->local_position.x, c.bar_x, 1e-3);
        EXPECT_FLOAT_EQ(m.LevelBalken->local_position.y, 37);
        EXPECT_FLOAT_EQ(m.LevelBalken->local_position.z, -1);
    }
}

TEST(MenuProgression, BalancesAreTheStoredOnes) {
    MenuGame g;
    g.store.set_int(keys::COINS, 1234);
    // A negative balance is shown with its sign, not raised to 0.
    g.store.set_int(keys::DIA, -3);
    g.start_menu_without_bonus();
    EXPECT_EQ(g.menu().COINS->text, "1234");
    EXPECT_EQ(g.menu().DIA->text, "-3");
}

// An empty optional means the key is not stored at all, which differs from a stored empty text:
// both lock everything, but the first is listed as "0000" and the second as "".
struct LockCase {
    std::optional<const char*> stored;
    std::array<bool, 4> locked; // Font or Color, Math, Time-Run, Color Remember
};

TEST(MenuProgression, UnboughtItemsShowTheirLockedPictures) {
    const LockCase cases[] = {
        {std::nullopt, {true, true, true, true}},
        {"0000", {true, true, true, true}},
        {"0101", {true, false, true, false}},
        {"1111", {false, false, false, false}},
        {"1010", {false, true, false, true}},
        // Forms the game never writes: a missing or unknown character is not bought.
        {"1", {false, true, true, true}},
        {"", {true, true, true, true}},
        {"1x1?", {false, true, false, true}},
        {"111111", {false, false, false, false}},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.stored ? std::string("BUYEDMODES \"") + *c.stored + "\"" : "absent");
        MenuGame g;
        if (c.stored) g.store.set_string(keys::BUYEDMODES, *c.stored);
        g.start_menu_without_bonus();
        menu::Menue& m = g.menu();
        EXPECT_EQ(g.listed<std::string>("buyedModes"), c.stored ? *c.stored : "0000");
        const std::array<const platform::Picture*, 4> shown{
            m.FontColor->picture, m.Math->picture, m.TimeRun_B->picture, m.ColorRemeber->picture};
        const std::array<const platform::Picture*, 4> locked{
            m.FontOrColorLocked, m.MathLocked, m.TimeRunLocked, m.ColorRememberLocked};
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("position " + std::to_string(i));
            // Pictures are compared by address. If the scene already carried the locked picture, a
            // locked and a bought item could not be told apart below.
            ASSERT_NE(locked[i], g.scene_lock_pictures[i]);
            EXPECT_EQ(shown[i], c.locked[i] ? locked[i] : g.scene_lock_pictures[i]);
        }
    }
}

TEST(MenuProgression, LockedPicturesLookUnlikeTheModes) {
    MenuGame g;
    g.store.set_string(keys::BUYEDMODES, "1111");
    g.start_menu_without_bonus();
    menu::Menue& m = g.menu();
    const std::array<const platform::Picture*, 4> locked{m.FontOrColorLocked, m.MathLocked,
                                                         m.TimeRunLocked, m.ColorRememberLocked};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        // Two separate pictures could still look the same, so their contents are compared here as
        // well as their addresses elsewhere. Everything is bought, but the locked pictures are
        // available all the same.
        EXPECT_NE(locked[i]->fill, g.scene_lock_pictures[i]->fill);
        EXPECT_NE(locked[i]->glyph, g.scene_lock_pictures[i]->glyph);
    }
}

struct RecordCase {
    const char* name;
    std::optional<const char*> last_mode;
    const char* appended; // nullptr: the label is cleared
};

// The stored code is appended to "SCORE" to find the record: "21" reads SCORE21 and shows 37. A
// code with no record, such as "31" or "9x", shows 0. Only an absent code or the single "0" clears
// the label, so "0" and "00" must not be confused.
TEST(MenuProgression, HighscoreShowsTheRecordOfTheLastModePlayed) {
    const RecordCase cases[] = {
        {"no game ended yet", std::nullopt, nullptr},
        {"the menu's own no-game value", "0", nullptr},
        {"Time-Run Math with a record", "21", "37"},
        {"a mode without its record", "31", "0"},
        {"plain Color mode", "00", "12"},
        {"a code the game never writes", "9x", "0"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame g;
        if (c.last_mode) g.store.set_string(keys::LASTMODE, *c.last_mode);
        g.store.set_int("SCORE21", 37);
        g.store.set_int("SCORE00", 12);
        g.start_menu_without_bonus();
        menu::Menue& m = g.menu();
        EXPECT_EQ(g.listed<std::string>("LastMode"), c.last_mode ? *c.last_mode : "0");
        // With an empty label in the scene, the next check could not show that the number is added
        // behind the existing text.
        ASSERT_FALSE(g.scene_highscore_label.empty());
        EXPECT_EQ(m.HighscoreText->text,
                  c.appended ? g.scene_highscore_label + c.appended : std::string());
    }
}

TEST(MenuProgression, StartWritesOnlyTheShopOrigin) {
    MenuGame g;
    g.store.set_string(keys::INGAME, "2");
    g.store.set_string(keys::BUYEDMODES, "0100");
    g.store.set_float(keys::LEVEL, 7);
    g.store.set_string(keys::LASTMODE, "21");
    g.store.set_string(keys::LastBonus, platform::to_text(t0() - TimeSpan::hours(3)));
    // This is a copy taken before the start, with one entry replaced, so a key that is added,
    // removed or changed fails the comparison. The shop origin begins as "2" to make its reset to
    // "0" visible, and the grant three hours ago keeps a new bonus from writing anything.
    auto expected = g.store.values();
    expected[std::string(keys::INGAME)] = std::string("0");
    g.start_menu_at(t0());
    g.frames(5);
    EXPECT_EQ(g.store.values(), expected);
}

TEST(MenuProgression, DumpListsTheMenuState) {
    MenuGame g;
    g.store.set_string(keys::BUYEDMODES, "0101");
    g.start_menu_at(t0());
    const std::string dump = shell::dump_json(g.game->scenes());
    EXPECT_NE(dump.find(R"("buyedModes": "0101")"), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find(R"("Bonusday": 1)"), std::string::npos);
    // The start has just granted day 1, yet the listed date is still DateTime::min(): it is the
    // last grant as read at the start, not the new one.
    EXPECT_NE(dump.find(R"("Lastbonus": "0001-01-01 00:00:00")"), std::string::npos);
    // The fixture counts twelve marks, so index 11 is the last of them.
    EXPECT_NE(dump.find(R"("name":"DayCheck[11]")"), std::string::npos);
}

} // namespace
