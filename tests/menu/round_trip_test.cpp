/*
 * Plays a whole game from a fresh profile and checks that the menu shows its results on return.
 * The bonus panel is closed first, then Color mode is started, two tutorial tasks are answered and
 * the time is left to run out. The results reach the new menu through the store, so shown values
 * are compared with stored ones.
 */
#include "menu_fixture.hpp"

#include <platform/text.hpp>

namespace {

using namespace menu_testing;
namespace keys = profile;

// Swipes towards the edge that shows the card's colour, as a player would.
bool answer_right(MenuGame& g) {
    const platform::Scene* play = g.scene(content::scene::play.index);
    // Every failure returns false without swiping, so the caller's assertion stops at the task
    // that could not be answered.
    if (!play) return false;
    const auto* card = dynamic_cast<const platform::MeshRenderer*>(play->find("Rend"));
    if (!card || !card->material) return false;
    const std::pair<const char*, const char*> edges[] = {{"spriteRenderer_TOP", "up"},
                                                         {"spriteRenderer_DOWN", "down"},
                                                         {"spriteRenderer_LEFT", "left"},
                                                         {"spriteRenderer_RIGHT", "right"}};
    for (const auto& [name, direction] : edges) {
        const auto* edge = dynamic_cast<const platform::SpriteRenderer*>(play->find(name));
        if (edge && edge->color == card->material->main) {
            g.driver->swipe(direction);
            return true;
        }
    }
    return false;
}

TEST(MenuRoundTrip, FirstGameEndsBackInTheMenuWithItsResults) {
    MenuGame g;
    g.start_menu_at(t0());
    ASSERT_TRUE(g.tap("ContinuePressed"));
    ASSERT_TRUE(g.tap("ColorPlay"));
    g.frames(10);
    for (int task = 0; task < 2; ++task) {
        SCOPED_TRACE("tutorial task " + std::to_string(task + 1));
        ASSERT_TRUE(answer_right(g));
        g.frames(30);
    }
    // Lose by running out of time, let the revive offer pass, and go back.
    bool back = false;
    // The tap is tried after each frame until it succeeds; the limit of 3600 frames turns a game
    // that never ends into a failure instead of a hang.
    for (int i = 0; i < 60 * 60 && !back; ++i) {
        g.frame();
        back = g.tap("ToMenü");
    }
    ASSERT_TRUE(back);
    g.frames(3);
    ASSERT_TRUE(g.in_menu());

    // Fetched only now, because each load builds a new controller and the one from before the game
    // is gone.
    const menu::Menue& m = g.menu();
    EXPECT_GT(g.store.get_int(keys::COINS), 50);
    EXPECT_EQ(m.COINS->text, platform::to_text(g.store.get_int(keys::COINS)));
    EXPECT_EQ(g.listed<std::string>("LastMode"), "00");
    EXPECT_GT(g.store.get_int("SCORE00"), 0);
    EXPECT_EQ(m.HighscoreText->text,
              g.scene_highscore_label + platform::to_text(g.store.get_int("SCORE00")));
    EXPECT_GT(g.listed<float>("XP"), 0);
    EXPECT_FLOAT_EQ(g.listed<float>("XP"), g.store.get_float(keys::XP));
    EXPECT_GT(m.LevelBalken->local_scale.x, 0);
    EXPECT_EQ(m.menu_face()->bonus_panel->local_scale,
              Vec3::zero()); // the day's bonus is already taken
}

} // namespace
