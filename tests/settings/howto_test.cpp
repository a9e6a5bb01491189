// "How to play" in the settings: every mode's card again, in order, and
// nothing written.

#include <content/scenes.hpp>
#include <gtest/gtest.h>
#include <settings/einstellungen.hpp>
#include <support/test_game.hpp>

namespace {

// Opens the settings and runs a frame, so a test can tap at once.
struct HowTo : testing_support::TestGame {
    HowTo() {
        start(content::scene::settings.index);
        frame();
    }
    settings::Einstellungen& c() const {
        return controller<settings::Einstellungen>(content::scene::settings.index);
    }
    // Gives the index of the visible card, -1 when none shows and -2 when several do, so
    // overlapping cards can never pass for a page number.
    int shown() const {
        int n = -1, count = 0;
        for (std::size_t i = 0; i < c().HowToCards.size(); ++i)
            if (c().HowToCards[i]->visible()) n = static_cast<int>(i), ++count;
        return count > 1 ? -2 : n;
    }
};

TEST(SettingsHowToPlay, ShowsEveryModesCardInTurnAndWritesNothing) {
    HowTo g;
    // A copy taken after the scene has opened, so only what the taps write would show as a
    // difference.
    const auto before = g.store.values();
    ASSERT_EQ(g.c().HowToCards.size(), 4u);
    EXPECT_EQ(g.shown(), -1);
    ASSERT_TRUE(g.tap("HowToPlay"));
    // Four cards take four taps: those on cards 0 to 2 bring the next one, the tap on card 3
    // closes it.
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(g.shown(), page);
        ASSERT_TRUE(g.tap("HowToNext")) << page;
    }
    EXPECT_EQ(g.shown(), -1) << "the last card closes";
    EXPECT_NE(g.scene(content::scene::settings.index), nullptr);
    EXPECT_EQ(g.store.values(), before);
}

TEST(SettingsHowToPlay, BackClosesTheCardBeforeItLeaves) {
    HowTo g;
    ASSERT_TRUE(g.tap("HowToPlay"));
    ASSERT_EQ(g.shown(), 0);
    g.game->input().press_back();
    g.frames(2);
    ASSERT_NE(g.scene(content::scene::settings.index), nullptr) << "still in the settings";
    EXPECT_EQ(g.shown(), -1);
    // With no card open, the same key now leaves the scene.
    g.game->input().press_back();
    g.frames(2);
    EXPECT_EQ(g.scene(content::scene::settings.index), nullptr);
}

} // namespace
