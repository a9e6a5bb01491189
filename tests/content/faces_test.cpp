#include <content/faces.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <menu/menue.hpp>
#include <platform/text.hpp>
#include <play/controll.hpp>
#include <regex>
#include <string>
#include <support/test_game.hpp>
#include <vector>

namespace {

// Each screen shows its own face and no other, so a reader asking for the
// play face never gets the menu's, whatever is loaded.
TEST(Faces, EachScreenShowsOnlyItsOwnFace) {
    testing_support::TestGame menu;
    menu.start();
    menu.frame();
    auto m = content::menu_face(menu.game->scenes());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->coins, menu.controller<menu::Menue>(content::scene::menu.index).COINS);
    // A fresh profile is due its daily bonus: the panel stands until dismissed.
    ASSERT_TRUE(m->bonus_panel);
    EXPECT_NE(m->bonus_panel->local_scale, platform::Vec3::zero());
    ASSERT_TRUE(menu.tap("ContinuePressed"));
    menu.frames(2);
    EXPECT_EQ(content::menu_face(menu.game->scenes())->bonus_panel->local_scale,
              platform::Vec3::zero());
    EXPECT_FALSE(content::play_face(menu.game->scenes()));
    EXPECT_FALSE(content::play_face(nullptr));

    testing_support::TestGame play;
    play.start(content::scene::play.index);
    play.frame();
    EXPECT_FALSE(content::menu_face(play.game->scenes()));
    EXPECT_TRUE(content::play_face(play.game->scene(content::scene::play.index)));
}

// The face is read as the screen is now: what changes on the screen shows at
// once, with nothing cached from an earlier frame.
TEST(PlayFace, ShowsTheGameAsItIsNow) {
    testing_support::TestGame g;
    g.store.set_int("MODUS", 2);
    g.start(content::scene::play.index);
    g.frame();
    auto& c = g.controller<play::Controll>(content::scene::play.index);
    auto face = [&] { return *content::play_face(g.game->scenes()); };
    EXPECT_EQ(face().mode, 2);
    EXPECT_EQ(face().card, c.card);
    EXPECT_EQ(face().bar, c.ZEITBALKEN);
    EXPECT_EQ(face().solution, c.Solution);
    EXPECT_EQ(face().allowance, c.Gesammtzeit);
    EXPECT_FALSE(face().over);
    EXPECT_FALSE(face().card_away);
    EXPECT_EQ(face().direction, 0);
    // The answer edge is the one whose number is the sum.
    ASSERT_GE(face().answer_edge, 1);
    ASSERT_LE(face().answer_edge, 4);
    EXPECT_EQ(face().edge_numbers[static_cast<std::size_t>(face().answer_edge - 1)],
              platform::to_text(face().solution));
    c.Gameover = true;
    c.RICHTUNG = 3;
    c.TimeLeft = 1.25f;
    c.Punkte = 7;
    EXPECT_TRUE(face().over);
    EXPECT_TRUE(face().card_away);
    EXPECT_EQ(face().direction, 3);
    EXPECT_EQ(face().time_left, 1.25f);
    EXPECT_EQ(face().score, 7);
    // What the edges show, in up, down, right, left order.
    c.RightText->text = "99";
    c.spriteRenderer_LEFT->color = platform::Color(0.25f, 0.5f, 0.75f, 1);
    EXPECT_EQ(face().edge_numbers[2], "99");
    EXPECT_EQ(face().edge_colours[3], platform::Color(0.25f, 0.5f, 0.75f, 1));
}

// The palette on the face is the one the game was started in.
TEST(PlayFace, ShowsThePaletteTheGameIsPlayedIn) {
    for (int palette : {0, 3}) {
        SCOPED_TRACE(palette);
        testing_support::TestGame g;
        g.store.set_int("SelectetColor", palette);
        g.start(content::scene::play.index);
        g.frame();
        EXPECT_EQ(content::play_face(g.game->scenes())->palette, palette);
    }
}

// Presentation and front ends read the faces, never a screen's controller:
// a screen's header included there would let them reach its rules.
TEST(Faces, ReadersIncludeNoScreenHeader) {
    const std::regex screen_include(R"(#include\s*[<"](play|menu|shop|records|settings|stats)/)");
    std::vector<std::string> found;
    for (const char* dir : {"effects", "sdl", "desktop", "web"}) {
        auto root = std::filesystem::path(EDGEWISE_SOURCE_DIR) / "src" / dir;
        ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (std::regex_search(line, screen_include))
                    found.push_back(e.path().string() + ":" + std::to_string(n) + ": " + line);
        }
    }
    for (const auto& f : found)
        ADD_FAILURE() << f;
}

} // namespace
