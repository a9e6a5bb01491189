/*
 * Checks what the play scene has made of the stored profile once its first frame has run. A test
 * builds a PlayGame, writes profile keys into its store and then starts the scene. The order
 * matters, because start-up takes the mode, tutorial, palette, background and time allowance from
 * those keys. The results are read back through the controller, g.c(), and the view of the running
 * game, g.play_face(). Parameterised cases cover the tutorial condition and the allowance, and
 * single tests cover palettes, Math mode and damaged input.
 */
#include "play_support.hpp"

#include <content/look.hpp>
#include <gtest/gtest.h>
#include <optional>

using play_testing::PlayGame;

namespace {

// An empty lastmode means the key is not written at all, which differs from storing "-1".
// first_game is the expected FirstGame value: 2 when the tutorial starts, 0 when it does not.
struct TutorialCase {
    std::optional<std::string> lastmode;
    int coins;
    int first_game;
};

class PlayStartTutorial : public testing::TestWithParam<TutorialCase> {};

// Both conditions must hold: exactly 50 coins, and a LASTMODE that is absent or "-1". The cases
// with 49 and 51 coins show that the coin test is an equality and not a minimum, and "00" shows
// that 50 coins alone are not enough.
TEST_P(PlayStartTutorial, OnlyAnUntouchedProfileWithTheFirstBonusStartsIt) {
    const auto& p = GetParam();
    PlayGame g;
    if (p.lastmode) g.store.set_string(profile::LASTMODE, *p.lastmode);
    g.store.set_int(profile::COINS, p.coins);
    g.play(profile::ColorMode);
    EXPECT_EQ(g.c().FirstGame, p.first_game);
    EXPECT_EQ(g.c().FirstGameInfo1->active, p.first_game == 2);
    EXPECT_FALSE(g.c().FirstGameInfo2->active);
    EXPECT_FLOAT_EQ(g.play_face().allowance, p.first_game == 2 ? 20.0f : 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayStartTutorial,
                         testing::Values(TutorialCase{std::nullopt, 50, 2},
                                         TutorialCase{std::string("-1"), 50, 2},
                                         TutorialCase{std::nullopt, 49, 0},
                                         TutorialCase{std::nullopt, 51, 0},
                                         TutorialCase{std::string("00"), 50, 0}));

// tutorial only asks for the tutorial by way of the coins. Whether it changes the seconds depends
// on the mode and on time_run.
struct AllowanceCase {
    int mode;
    bool tutorial;
    bool time_run;
    float seconds;
};

class PlayStartAllowance : public testing::TestWithParam<AllowanceCase> {};

TEST_P(PlayStartAllowance, DependsOnModeTutorialAndTimeRun) {
    const auto& p = GetParam();
    PlayGame g;
    // LASTMODE stays unset here, so the coin count alone decides whether the profile counts as
    // untouched.
    g.store.set_int(profile::COINS, p.tutorial ? 50 : 0);
    // The first task is drawn during start-up, so its scripted draws must be queued before play().
    if (p.mode == profile::MathMode) g.push_math_task();
    g.play(p.mode, p.time_run);
    EXPECT_FLOAT_EQ(g.play_face().allowance, p.seconds);
    // The first frame already ran its time off the task's allowance.
    EXPECT_FLOAT_EQ(g.play_face().time_left, p.seconds - PlayGame::dt);
    EXPECT_EQ(g.play_face().time_run, p.time_run);
}

// Time-Run wins over the tutorial: {0, true, true} gives 30 seconds, not 20. Math mode has no
// tutorial allowance, so mode 2 keeps its 4 seconds even with 50 coins. Mode 4 lies outside the
// known modes and still gets the 30 seconds of a Time-Run.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayStartAllowance,
    testing::Values(AllowanceCase{0, false, false, 3.0f}, AllowanceCase{1, false, false, 3.5f},
                    AllowanceCase{2, false, false, 4.0f}, AllowanceCase{3, false, false, 3.5f},
                    AllowanceCase{0, true, false, 20.0f}, AllowanceCase{1, true, false, 20.0f},
                    AllowanceCase{2, true, false, 4.0f}, AllowanceCase{3, true, false, 20.0f},
                    AllowanceCase{0, true, true, 30.0f}, AllowanceCase{1, false, true, 30.0f},
                    AllowanceCase{2, false, true, 30.0f}, AllowanceCase{4, false, true, 30.0f}));

TEST(PlayStart, ReadsDiamondsAndClearsTheStatusLine) {
    PlayGame g;
    g.store.set_int(profile::DIA, 17);
    g.play();
    EXPECT_EQ(g.c().Dias->text, "17");
    EXPECT_EQ(g.c().StatusAnzeige->text, "");
    EXPECT_EQ(g.play_face().mode, 0);
}

// The stored number counts from 0 and the material name from 1, so 11 gives "Background12". The
// values just outside 0 to 11, here 12 and -1, fall back to "Background1".
TEST(PlayStart, SelectedBackgroundOrTheScenesOwn) {
    for (auto [stored, expected] :
         {std::pair{0, "Background1"}, std::pair{11, "Background12"}, std::pair{4, "Background5"},
          std::pair{12, "Background1"}, std::pair{-1, "Background1"}}) {
        PlayGame g;
        g.store.set_int(profile::SELECTEDBACKGROUND, stored);
        g.play();
        ASSERT_NE(g.c().Hintergrund->material, nullptr);
        EXPECT_EQ(g.c().Hintergrund->material->name, expected) << "stored " << stored;
    }
}

// Colour number n has its first material in MAn and its second in MA(n + 4), so Col2Green and
// Col2Green2 are the pair of colour 2. COLn is the main colour of MAn. ColorNames and Colors count
// from 0, which puts colour 2 at index 1.
TEST(PlayStart, PaletteOneTakesItsColoursByNumberNotByFieldOrder) {
    PlayGame g;
    g.store.set_int(profile::SelectetColor, 1);
    g.play();
    auto& c = g.c();
    EXPECT_EQ(c.play_face()->palette, 1);
    EXPECT_EQ(c.MA2, c.Col2Green);
    EXPECT_EQ(c.MA4, c.Col2Blue);
    EXPECT_EQ(c.MA6, c.Col2Green2);
    EXPECT_EQ(c.COL2, c.Col2Green->main);
    EXPECT_EQ(c.COL4, c.Col2Blue->main);
    EXPECT_EQ(c.ColorNames, (std::array<std::string, 4>{"RED", "GREEN", "ORANGE", "BLUE"}));
    EXPECT_EQ(c.Colors[1], (platform::Color32{120, 223, 127, 255}));
}

// The scene fills the palette fields by table position and names each
// material after the colour it draws: a field listed out of place would hold
// another colour's material.
TEST(PlayStart, EveryPaletteFieldHoldsTheMaterialOfItsName) {
    PlayGame g;
    g.play();
    const auto& c = g.c();
    // Two parallel tables, indexed by palette and then by place: one holds pointers to members of
    // the controller, the other the names of those members.
    const auto& fields = play::Controll::palette_fields();
    const auto& names = play::Controll::palette_field_names();
    for (std::size_t p = 0; p < fields.size(); ++p)
        for (std::size_t i = 0; i < 8; ++i) {
            const platform::Material* m = c.*fields[p][i];
            ASSERT_NE(m, nullptr) << names[p][i];
            EXPECT_EQ(m->name, names[p][i]) << "palette " << p << " place " << i;
        }
    // Pins one known place. If both tables were reordered in the same way, the loop above would
    // still pass.
    EXPECT_EQ(names[1][1], "Col2Green");
    EXPECT_EQ(c.*fields[1][1], c.Col2Green);
}

// Every palette must give one right edge per task: four different answer
// colours, and each second material showing its first material's colour.
TEST(PlayStart, EveryPaletteHasFourDistinctAnswerColours) {
    // The palette is chosen at start-up, so each number needs a game of its own.
    for (int p = 0; p < 5; ++p) {
        PlayGame g;
        g.store.set_int(profile::SelectetColor, p);
        g.play();
        auto& c = g.c();
        std::array<platform::Color, 4> cols{c.COL1, c.COL2, c.COL3, c.COL4};
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t j = i + 1; j < 4; ++j)
                EXPECT_FALSE(cols[i] == cols[j]) << "palette " << p;
        std::array<const platform::Material*, 8> ma{c.MA1, c.MA2, c.MA3, c.MA4,
                                                    c.MA5, c.MA6, c.MA7, c.MA8};
        // The pair shares its main colour, so either material asks for the same edge, while the
        // differing look keeps the two apart on screen.
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(ma[k + 4]->main, ma[k]->main) << "palette " << p;
            EXPECT_NE(ma[k + 4]->look, ma[k]->look) << "palette " << p;
        }
    }
}

// With no palette applied, the material pointers stay null and the colour names empty, so code
// that runs in Math mode must not rely on them. ColorText is still used, for the sum.
TEST(PlayStart, MathModeHidesTheColoursAndAppliesNoPalette) {
    PlayGame g;
    g.push_math_task();
    g.play(profile::MathMode);
    auto& c = g.c();
    EXPECT_FALSE(c.spriteRenderer_TOP->enabled);
    EXPECT_FALSE(c.spriteRenderer_DOWN->enabled);
    EXPECT_FALSE(c.spriteRenderer_LEFT->enabled);
    EXPECT_FALSE(c.spriteRenderer_RIGHT->enabled);
    EXPECT_FALSE(c.Rend->enabled);
    EXPECT_EQ(c.MA1, nullptr);
    EXPECT_EQ(c.ColorNames[0], "");
    EXPECT_NE(c.ColorText->text, "");
}

// A mode outside the four once made a game that never judged and never ended.
TEST(PlayStart, ModeOutsideTheFourStartsAColorGame) {
    PlayGame g;
    // Draw 5 picks the sixth material, MA6, and draw 3 the edge order. An empty script afterwards
    // proves that a colour task took both.
    g.push({5, 3});
    g.play(4, true);
    EXPECT_EQ(g.play_face().mode, profile::ColorMode);
    EXPECT_TRUE(g.random.values().empty()) << "a colour task drew its face and edges";
    EXPECT_EQ(g.c().Rend->material, g.c().MA6);
    EXPECT_FLOAT_EQ(g.play_face().allowance, 30.0f);
}

// An unreadable "TIMERUN" once stopped start-up: a scene without a task or a way out.
TEST(PlayStart, UnreadableTimeRunReadsAsOff) {
    for (const char* stored : {"yes", "", "1", "truee"}) {
        SCOPED_TRACE(stored);
        PlayGame g;
        g.store.set_string(profile::TIMERUN, stored);
        g.store.set_int(profile::DIA, 9);
        g.store.set_int(profile::MODUS, profile::MathMode);
        g.push_math_task();
        // Started by hand, because play() takes Time-Run as a bool and could not leave these
        // strings in the store.
        g.start(content::scene::play.index);
        g.frame();
        EXPECT_FALSE(g.store.has(profile::Fehler));
        EXPECT_EQ(g.c().Dias->text, "9");
        EXPECT_EQ(g.play_face().mode, profile::MathMode);
        EXPECT_FALSE(g.play_face().time_run);
        EXPECT_FLOAT_EQ(g.play_face().allowance, 4.0f);
        EXPECT_EQ(g.store.get_string(profile::TIMERUN), stored) << "nothing is corrected";
    }
}

TEST(PlayStart, MissingSceneReferenceIsRecordedNotACrash) {
    PlayGame g;
    g.store.set_int(profile::MODUS, 0);
    g.store.set_string(profile::TIMERUN, "true");
    g.start(content::scene::play.index);
    // start() has loaded the scene, but the start-up step runs in the first frame, so a reference
    // removed between the two is missed by that step.
    g.c().Rend = nullptr;
    g.frame();
    EXPECT_NE(g.store.get_string(profile::Fehler).find("Rend"), std::string::npos);
    // Time-Run was read before the step reached the missing reference. The allowance would have
    // been set after it, so it keeps 3 seconds instead of 30.
    EXPECT_TRUE(g.play_face().time_run);
    EXPECT_FLOAT_EQ(g.play_face().allowance, 3.0f) << "the Time-Run allowance is skipped too";
}

} // namespace
