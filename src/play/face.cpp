#include "controll.hpp"

namespace play {

std::optional<content::PlayFace> Controll::play_face() const {
    content::PlayFace f;
    f.mode = Modus;
    f.time_run = TimeRun;
    f.holding = holding();
    f.lost = Lost;
    f.over = Gameover;
    f.card_away = RICHTUNG != 0;
    f.time_left = TimeLeft;
    f.solution = Solution;
    f.answer_colour = AntwortFarbe;
    if (Cue) f.answer_symbol = std::string(symbol_of(AntwortFarbe));
    f.card = card;
    f.colour_edges = {spriteRenderer_TOP, spriteRenderer_DOWN, spriteRenderer_RIGHT,
                      spriteRenderer_LEFT};
    f.number_edges = {TopText, DownText, RightText, LeftText};
    f.bar = ZEITBALKEN;
    f.points = PunkteAnzeige;
    f.level_text = LEVELUPTEXT;
    f.coins = PlayCoins;
    return f;
}

} // namespace play
