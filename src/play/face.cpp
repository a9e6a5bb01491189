/*
 * Gathers the controller's current fields into one PlayFace and reads the colours and texts off
 * the four edge elements at the moment of the call. The method is const, and it returns a filled
 * value on every path.
 */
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
    f.direction = RICHTUNG;
    f.time_left = TimeLeft;
    f.allowance = Gesammtzeit;
    f.score = Punkte;
    f.palette = AusgewählteFarbvariration;
    f.answer_edge = task().answer;
    f.solution = Solution;
    f.answer_colour = AntwortFarbe;
    if (Cue) f.answer_symbol = std::string(symbol_of(AntwortFarbe));
    f.card = card;
    // Top, down, right, left follows codes 1 to 4 of swipe_direction, so entry i belongs to
    // direction i + 1; the arrays below must keep this order.
    f.colour_edges = {spriteRenderer_TOP, spriteRenderer_DOWN, spriteRenderer_RIGHT,
                      spriteRenderer_LEFT};
    f.number_edges = {TopText, DownText, RightText, LeftText};
    const std::array<const platform::SpriteRenderer*, 4> colours{
        spriteRenderer_TOP, spriteRenderer_DOWN, spriteRenderer_RIGHT, spriteRenderer_LEFT};
    const std::array<const platform::Text*, 4> numbers{TopText, DownText, RightText, LeftText};
    for (std::size_t i = 0; i < 4; ++i) {
        // A null element leaves its entry as PlayFace initialised it.
        if (colours[i]) f.edge_colours[i] = colours[i]->color;
        if (numbers[i]) f.edge_numbers[i] = numbers[i]->text;
    }
    f.bar = ZEITBALKEN;
    f.points = PunkteAnzeige;
    f.level_text = LEVELUPTEXT;
    f.coins = PlayCoins;
    return f;
}

} // namespace play
