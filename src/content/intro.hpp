#pragma once

#include "ui.hpp"

#include <functional>
#include <platform/scene.hpp>
#include <platform/store.hpp>
#include <string>
#include <string_view>

// How the game explains a mode the first time it is played: a card with the
// rule, a small example drawn with the game's own pieces and a Play button.
// Whether a card was seen lives beside the settings, under "opt.intro.*";
// no rule reads it.
namespace content {

inline constexpr std::string_view intro_time_run_key = "opt.intro.timerun";
// "opt.intro.1" for Font-or-Color, and so on; Color mode has its tutorial.
std::string intro_key(int mode);

// The card is due before the first task of a mode never explained, and of
// the first Time-Run.
bool intro_due(const platform::ProfileStore& store, int mode, bool time_run);
void mark_intro_seen(platform::ProfileStore& store, int mode, bool time_run);

// The texts of a mode's card.
struct IntroText {
    std::string_view title;
    std::string_view rule; // one or two sentences, lines split by '\n'
};
const IntroText& intro_text(int mode);
inline constexpr std::string_view time_run_rule =
    "Time-Run: 30 seconds for the whole run.\nA wrong edge costs 5 seconds, not the game.";

// What a card is made of, for the scene that shows it.
struct IntroCard {
    platform::Image* root = nullptr; // hidden and shown as one
    platform::Text* title = nullptr;
    platform::Text* rule = nullptr;
    platform::Text* time_run = nullptr;
    platform::Text* cue_line = nullptr;
    platform::Button* play = nullptr;
};

// A card for `mode` in palette `palette`, hidden; with the colour cue its
// colours carry their symbols. `name` prefixes every element; the button
// calls `operation`.
IntroCard build_intro_card(SceneBuilder& ui, const std::string& name, int mode, int palette,
                           bool cue, bool time_run, std::string operation,
                           std::function<void()> press, std::string_view button_label = "Play");

} // namespace content
