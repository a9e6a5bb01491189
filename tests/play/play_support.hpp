#pragma once

#include <content/intro.hpp>
#include <initializer_list>
#include <platform/text.hpp>
#include <play/controll.hpp>
#include <profile/keys.hpp>
#include <shell/registry.hpp>
#include <string>
#include <support/test_game.hpp>

namespace play_testing {

// A play scene started directly on the test platform.
struct PlayGame : testing_support::TestGame {
    play::Controll& c() const { return controller<play::Controll>(content::scene::play.index); }
    platform::Scene& s() const { return *scene(content::scene::play.index); }

    // Every mode's card seen, so the game runs from its first frame; a test
    // of the cards sets it false.
    bool explained = true;

    // Loads the play scene and runs its first frame (start-up included).
    void play(int mode = 0, bool time_run = false) {
        if (explained)
            for (int m = 0; m < profile::mode_count; ++m)
                content::mark_intro_seen(store, m, true);
        store.set_int(profile::MODUS, mode);
        store.set_string(profile::TIMERUN, time_run ? "true" : "false");
        start(content::scene::play.index);
        frame();
    }
    void push(std::initializer_list<int> draws) {
        for (int d : draws)
            random.push(d);
    }
    // 2*3=?, wrong results 1, 2 and 3, the right one at the left edge. Math
    // tasks need real draws: an empty script would redraw equal wrong results
    // for ever.
    void push_math_task() { push({3, 2, 3, 1, 2, 3, 0}); }

    // One finger put down, moved by (dx, dy) axis units in a single frame, lifted.
    void raw_swipe(float dx, float dy) {
        game->input().pointer_down(0, {0, 0});
        frame();
        game->input().pointer_move(
            0, {dx * platform::Input::axis_unit, dy * platform::Input::axis_unit});
        frame();
        game->input().pointer_up(0);
        frame();
        frame();
    }

    // Frames until the current task has been judged (or the game stopped).
    void fly_out() {
        for (int i = 0; i < 20 && play_face().direction != 0 && !play_face().lost; ++i)
            frame();
    }

    // The loss without a swipe, then the whole revive countdown.
    void run_out() {
        c().TimeLeft = 0.001f;
        frame();
        c().TimeLeft2 = 0.001f;
        frame();
    }
};

// The swipe that answers the current task right, read off the edges as a
// player would see them: the edge with the right colour, or the right number.
inline std::string right_swipe(const content::PlayFace& f) {
    static const char* const swipes[] = {"up", "down", "right", "left"};
    std::string number = platform::to_text(f.solution);
    for (std::size_t i = 0; i < 3; ++i)
        if (f.mode == profile::MathMode ? f.edge_numbers[i] == number
                                        : f.edge_colours[i] == f.answer_colour)
            return swipes[i];
    return "left";
}
inline std::string right_swipe(const play::Controll& c) {
    return right_swipe(*c.play_face());
}

// Any swipe that answers the current task wrong.
inline std::string wrong_swipe(const content::PlayFace& f) {
    for (const char* d : {"up", "down", "right", "left"})
        if (d != right_swipe(f)) return d;
    return "up";
}
inline std::string wrong_swipe(const play::Controll& c) {
    return wrong_swipe(*c.play_face());
}

inline int direction_number(const std::string& swipe) {
    return swipe == "up" ? 1 : swipe == "down" ? 2 : swipe == "right" ? 3 : 4;
}

} // namespace play_testing
