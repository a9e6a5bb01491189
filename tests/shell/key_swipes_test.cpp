// Keys make the touches a finger makes: the same game as the script's swipe.
#include <gtest/gtest.h>
#include <shell/key_swipes.hpp>
#include <support/test_game.hpp>

namespace {

using Direction = shell::KeySwipes::Direction;

// A colour game a few frames in, so a task waits for its answer.
struct InPlay : testing_support::TestGame {
    // Goes from the menu through the daily bonus to a running colour game. ADD_FAILURE stands in
    // for ASSERT because a fatal assertion returns from its function, which a constructor does not
    // allow; the failure is recorded and the set-up goes on. Two InPlay objects take identical
    // steps, which is what lets the tests compare their dumps.
    InPlay() {
        start(content::scene::menu.index);
        frames(5);
        if (!tap("ContinuePressed")) ADD_FAILURE() << "no daily bonus to dismiss";
        frames(20);
        if (!tap("ColorPlay")) ADD_FAILURE() << "no ColorPlay button";
        frames(30);
    }
    std::string dump() const { return shell::dump_json(game->scenes()); }
    void script(const std::string& text) {
        auto commands = shell::parse_script(text);
        // A fatal assertion leaves only this helper, not the test that called it. An empty string
        // from run means that every command went through.
        ASSERT_TRUE(std::holds_alternative<std::vector<shell::Command>>(commands));
        EXPECT_EQ(driver->run(std::get<std::vector<shell::Command>>(commands)), "");
    }
};

TEST(KeySwipes, AnswerATaskAsTheScriptsSwipeDoes) {
    for (auto [name, d] :
         {std::pair{"up", Direction::Up}, std::pair{"down", Direction::Down},
          std::pair{"left", Direction::Left}, std::pair{"right", Direction::Right}}) {
        InPlay scripted, keyed;
        std::string before = keyed.dump();
        scripted.script(std::string("swipe ") + name + "\n");
        shell::KeySwipes keys;
        keys.press(d);
        // The step comes before the frame, so the frame sees the touch just made. One swipe takes
        // six frames, and both games must have run equally long for their dumps to match.
        for (int i = 0; i < 6; ++i) {
            keys.step(keyed.game->input());
            keyed.frame();
        }
        EXPECT_FALSE(keys.busy()) << name;
        EXPECT_NE(keyed.dump(), before) << name << ": the swipe changed nothing";
        EXPECT_EQ(keyed.dump(), scripted.dump()) << name;
    }
}

// All four presses come before the first step: Left is taken up, Right waits, and Up and Down are
// dropped. Two swipes of six frames make the 12 expected below, and the limit of 100 ends the loop
// if busy never clears.
TEST(KeySwipes, KeepOneWaitingSwipeAndDropTheRest) {
    InPlay keyed, scripted;
    shell::KeySwipes keys;
    for (Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down})
        keys.press(d);
    int frames = 0;
    while (keys.busy() && frames < 100) {
        keys.step(keyed.game->input());
        keyed.frame();
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    scripted.script("swipe left\nswipe right\n");
    EXPECT_EQ(keyed.dump(), scripted.dump());
}

// After one step the finger is down for Left and Right still waits. Cancel has to end both: the
// finger is up after the next frame, and busy is false because the waiting swipe went too.
TEST(KeySwipes, CancelLiftsTheFinger) {
    InPlay keyed;
    shell::KeySwipes keys;
    keys.press(Direction::Left);
    keys.press(Direction::Right);
    keys.step(keyed.game->input());
    keyed.frame();
    EXPECT_TRUE(keyed.game->input().finger_down(shell::KeySwipes::pointer));
    keys.cancel(keyed.game->input());
    keyed.frame();
    EXPECT_FALSE(keyed.game->input().finger_down(shell::KeySwipes::pointer));
    EXPECT_FALSE(keys.busy());
}

// Keys name where the player goes: Right is the next page of the shop, not
// the finger's swipe to the right that brings back the previous one.
TEST(KeySwipes, RightTurnsToTheNextShopPageAndLeftBack) {
    testing_support::TestGame g;
    g.start(content::scene::shop.index);
    g.frames(3);
    shell::KeySwipes keys;
    auto press = [&](Direction key) {
        keys.press(shell::key_swipe(key, g.game->scenes()));
        // Eight frames are more than the six a swipe takes, so each press starts with no swipe
        // under way.
        for (int i = 0; i < 8; ++i) {
            keys.step(g.game->input());
            g.frame();
        }
    };
    // Each pair is a key and the page expected after it, counted from page 0. Up leaves page 1
    // alone, and the second Left at page 0 stays there.
    const std::pair<Direction, int> steps[]{{Direction::Right, 1}, {Direction::Right, 2},
                                            {Direction::Left, 1},  {Direction::Up, 1},
                                            {Direction::Left, 0},  {Direction::Left, 0}};
    for (auto [key, page] : steps) {
        press(key);
        EXPECT_EQ(g.field<int>(content::scene::shop.index, "Seite"), page);
    }
    // In a game the keys swipe the way they point.
    EXPECT_EQ(shell::key_swipe(Direction::Right, InPlay().game->scenes()), Direction::Right);
}

} // namespace
