#pragma once

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <menu/menue.hpp>
#include <platform/clock.hpp>
#include <profile/keys.hpp>
#include <stdexcept>
#include <support/test_game.hpp>

namespace menu_testing {

using platform::DateTime;
using platform::TimeSpan;
using platform::Vec3;

inline DateTime t0() {
    return DateTime::from_civil(2026, 12, 23, 12, 0, 0);
}

// The menu on the test platform, started so that its start step sees an
// exact time.
struct MenuGame : testing_support::TestGame {
    // Scales and pictures as the scene built them, before the start step.
    std::array<Vec3, 12> scene_mark_scales{};
    Vec3 scene_bar_position;
    std::string scene_highscore_label;
    std::array<const platform::Picture*, 4> scene_lock_pictures{};
    Vec3 scene_countdown_scale;
    // Runs on the built scene before the start step, to rearrange it.
    std::function<void(menu::Menue&)> before_start;

    void start_menu_at(DateTime when) {
        clock.set(when - TimeSpan::seconds(dt));
        start(content::scene::menu.index);
        menu::Menue& m = menu();
        for (std::size_t i = 0; i < 12; ++i)
            scene_mark_scales[i] = m.DayCheck[i]->local_scale;
        scene_bar_position = m.LevelBalken->local_position;
        scene_highscore_label = m.HighscoreText->text;
        scene_lock_pictures = {m.FontColor->picture, m.Math->picture, m.TimeRun_B->picture,
                               m.ColorRemeber->picture};
        scene_countdown_scale = m.NextBonus->local_scale;
        if (before_start) before_start(m);
        frame();
        if (clock.now() != when) throw std::logic_error("menu did not start at the given time");
    }
    // A menu start that is not due a bonus, for tests of everything else.
    void start_menu_without_bonus() {
        store.set_string(profile::LastBonus, platform::to_text(t0() - TimeSpan::hours(1)));
        start_menu_at(t0());
    }

    menu::Menue& menu() const { return controller<menu::Menue>(content::scene::menu.index); }
    // A value the menu lists of its state for the dump, by name.
    template <class T> T listed(std::string_view name) const {
        return field<T>(content::scene::menu.index, name);
    }
    bool in_menu() const { return scene(content::scene::menu.index) != nullptr; }
};

inline Vec3 uniform(float s) {
    return {s, s, s};
}

} // namespace menu_testing
