/*
 * Finds the edge with the right answer by comparing what the edges show with the controller's
 * answer: texts against Solution in the math mode, sprite colours against AntwortFarbe otherwise.
 * The first match in the order up, down, right, left wins.
 */
#include "answer_edge.hpp"

#include "controll.hpp"

#include <array>
#include <platform/text.hpp>
#include <profile/keys.hpp>

namespace play {

int answer_edge(const Controll& c) {
    if (c.Modus == profile::MathMode) {
        // The order gives the result: index 2, the right edge, returns 3.
        const std::array<const platform::Text*, 4> texts{c.TopText, c.DownText, c.RightText,
                                                         c.LeftText};
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // An edge without a text object is passed over.
            if (!texts[i]) continue;
            try {
                if (platform::parse_int(texts[i]->text) == c.Solution)
                    return static_cast<int>(i) + 1;
            } catch (const platform::FormatError&) {
                // Not a number: not the answer.
            }
        }
        return 0;
    }
    const std::array<const platform::SpriteRenderer*, 4> edges{
        c.spriteRenderer_TOP, c.spriteRenderer_DOWN, c.spriteRenderer_RIGHT, c.spriteRenderer_LEFT};
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i] && edges[i]->color == c.AntwortFarbe) return static_cast<int>(i) + 1;
    return 0;
}

} // namespace play
