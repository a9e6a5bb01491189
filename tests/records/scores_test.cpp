/*
 * Runs the records scene inside a test game and compares its labels with the values put in the
 * profile store. Each test fills the store first, then opens the scene, then reads text objects by
 * name or sends input. Level progress is shown as the level's span less NBXP, over that span. The
 * screen must leave an empty store empty and close completely when the player goes back to the
 * menu.
 */
#include <functional>
#include <gtest/gtest.h>
#include <records/scores.hpp>
#include <string>
#include <support/test_game.hpp>

namespace {

struct RecordsGame : testing_support::TestGame {
    // Values must be in the store before this call, as the tests read the labels after this one
    // frame without opening the scene again.
    void open() {
        start(content::scene::records.index);
        frame();
    }
    // Call only while the records scene is loaded, since the scene pointer is not checked. A
    // missing object throws with its name, and an object that is not a Text makes the reference
    // cast throw, so a wrong name fails the test instead of reading null.
    std::string text(std::string_view name) const {
        platform::Object* o = scene(content::scene::records.index)->find(name);
        if (!o) throw std::runtime_error("no records object " + std::string(name));
        return dynamic_cast<platform::Text&>(*o).text;
    }
    records::scoreS& ctl() const {
        return controller<records::scoreS>(content::scene::records.index);
    }
};

TEST(Records, FreshProfileShowsZerosAndTheFirstLevel) {
    RecordsGame g;
    g.open();
    EXPECT_EQ(g.text("Back"), "←");
    EXPECT_EQ(g.text("Rekord00"), "Color: 0");
    EXPECT_EQ(g.text("Rekord31"), "Color Remember Time-Run: 0");
    EXPECT_EQ(g.text("total"), "Total points: 0");
    EXPECT_EQ(g.text("totalCoins"), "Total coins: 0");
    EXPECT_EQ(g.text("XP"), "XP: 0");
    EXPECT_EQ(g.text("Level"), "Level: 1 (0/50)");
    // The level falls back to 1 in the controller while the store stays empty, so the default is
    // not written back.
    EXPECT_EQ(g.field<float>(content::scene::records.index, "LEVEL"), 1.0f);
    EXPECT_TRUE(g.store.values().empty()) << "the records screen only reads";
}

TEST(Records, EachRecordUnderItsOwnLabel) {
    RecordsGame g;
    const std::pair<const char*, const char*> lines[]{
        {"00", "Color: "},          {"10", "Font or Color: "},
        {"20", "Math: "},           {"30", "Color Remember: "},
        {"01", "Color Time-Run: "}, {"11", "Font or Color Time-Run: "},
        {"21", "Math Time-Run: "},  {"31", "Color Remember Time-Run: "}};
    // Counting up from 11 gives all eight records different values, 11 to 18, so two swapped
    // labels cannot pass.
    int value = 11;
    for (auto [code, label] : lines)
        g.store.set_int("SCORE" + std::string(code), value++);
    g.store.set_int("TOTALPOINTS", 123456);
    g.store.set_int("TOTALCOINS", 50);
    g.store.set_float("XP", 1234.5f);
    g.open();
    // Restarts the count so that the second loop, in the same order, expects what the first one
    // stored.
    value = 11;
    for (auto [code, label] : lines)
        EXPECT_EQ(g.text("Rekord" + std::string(code)), label + std::to_string(value++)) << code;
    EXPECT_EQ(g.text("total"), "Total points: 123456");
    EXPECT_EQ(g.text("totalCoins"), "Total coins: 50");
    EXPECT_EQ(g.text("XP"), "XP: 1234.5");
}

TEST(Records, LevelProgress) {
    struct Case {
        const char* name;
        std::function<void(platform::ProfileStore&)> prepare;
        const char* level;
    };
    // NBXP is what is still missing from the level: at level 5 the span is 450, so 150 left shows
    // 450 - 150 = 300. With NBXP absent, level 5 counts 50 as missing and shows 400, but level 81
    // shows 0 of 8000. A negative value is not clamped: 150 + 20 = 170 at level 2.
    const Case cases[]{
        {"level 5, NBXP 150",
         [](auto& s) {
             s.set_float("LEVEL", 5);
             s.set_float("NBXP", 150);
         },
         "Level: 5 (300/450)"},
        {"level 5, NBXP absent", [](auto& s) { s.set_float("LEVEL", 5); }, "Level: 5 (400/450)"},
        {"level 5, part of an XP",
         [](auto& s) {
             s.set_float("LEVEL", 5);
             // A quarter is exact in binary floating point, so the label can be compared as text:
             // 450 - 150.25 = 299.75.
             s.set_float("NBXP", 150.25f);
         },
         "Level: 5 (299.75/450)"},
        {"level 80, NBXP 7950",
         [](auto& s) {
             s.set_float("LEVEL", 80);
             s.set_float("NBXP", 7950);
         },
         "Level: 80 (0/7950)"},
        {"level 81, NBXP 8000",
         [](auto& s) {
             s.set_float("LEVEL", 81);
             s.set_float("NBXP", 8000);
         },
         "Level: 81 (0/8000)"},
        {"level 81, NBXP absent", [](auto& s) { s.set_float("LEVEL", 81); }, "Level: 81 (0/8000)"},
        {"level 95, NBXP 2500",
         [](auto& s) {
             s.set_float("LEVEL", 95);
             s.set_float("NBXP", 2500);
         },
         "Level: 95 (5500/8000)"},
        {"negative NBXP",
         [](auto& s) {
             s.set_float("LEVEL", 2);
             s.set_float("NBXP", -20);
         },
         "Level: 2 (170/150)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordsGame g;
        c.prepare(g.store);
        g.open();
        EXPECT_EQ(g.text("Level"), c.level);
        // The field must hold the stored level even where NBXP is absent, full or negative.
        EXPECT_EQ(g.field<float>(content::scene::records.index, "LEVEL"),
                  g.store.get_float("LEVEL"));
    }
}

TEST(Records, TheBackButtonAndTheBackKeyLeaveForTheMenu) {
    {
        RecordsGame g;
        g.open();
        std::string before = g.text("Level");
        // The tap must land on an object, yet change neither the scene, the level text nor the
        // store.
        ASSERT_TRUE(g.tap("ValueChange"));
        g.frame();
        EXPECT_NE(g.scene(content::scene::records.index), nullptr);
        EXPECT_EQ(g.text("Level"), before);
        EXPECT_TRUE(g.store.values().empty());
    }
    struct Case {
        const char* what;
        // Returns void because ASSERT_TRUE needs that; a failed tap ends only the lambda, and the
        // checks after it still run.
        std::function<void(RecordsGame&)> leave;
    };
    const Case cases[]{
        {"back button", [](RecordsGame& g) { ASSERT_TRUE(g.tap("backpressed")); }},
        {"back key", [](RecordsGame& g) { g.game->input().press_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordsGame g;
        g.open();
        c.leave(g);
        g.frames(2);
        EXPECT_EQ(g.scene(content::scene::records.index), nullptr);
        EXPECT_NE(g.scene(content::scene::menu.index), nullptr);
        // A count of 1 shows that the menu replaced the records scene and was not loaded on top of
        // it.
        EXPECT_EQ(g.game->scenes().count(), 1);
    }
}

TEST(Records, DumpShowsTheLevel) {
    RecordsGame g;
    g.store.set_float("LEVEL", 7);
    g.open();
    platform::Fields f;
    g.ctl().write_fields(f);
    // Stops here on a wrong size, as the next lines index the first item.
    ASSERT_EQ(f.items.size(), 1u);
    EXPECT_EQ(f.items[0].first, "LEVEL");
    EXPECT_EQ(f.items[0].second, platform::FieldValue(7.0f));
}

} // namespace
