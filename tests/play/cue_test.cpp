/*
 * Plays seeded games and compares the symbols drawn on the four edges and the card with the swipe
 * that the task accepts. CueGame prepares the store, seed and mode before the scene starts, cue_at
 * turns a swipe name into that edge's symbol, and right_swipe supplies the expected answer. One
 * test leaves the game out and checks the symbol table across the palettes. The last two switch
 * the cue off, or play maths, to show that the symbols disappear and that the cue has no influence
 * on score or stored values.
 */
#include "play_support.hpp"

#include <content/look.hpp>
#include <gtest/gtest.h>
#include <profile/options.hpp>
#include <set>

namespace {

using play_testing::PlayGame;
using play_testing::right_swipe;

// Any name other than up, down or right falls through to the left edge, so a misspelled swipe
// would quietly read the left symbol.
const platform::Text3D& cue_at(const play::Controll& c, const std::string& swipe) {
    if (swipe == "up") return *c.Cue_TOP;
    if (swipe == "down") return *c.Cue_DOWN;
    if (swipe == "right") return *c.Cue_RIGHT;
    return *c.Cue_LEFT;
}

// Starts a game with the cue on and a seed, in the chosen mode and palette.
struct CueGame : PlayGame {
    // The options, last mode and seed go in before play(), because the first task is already dealt
    // when the constructor returns. Setting them later would leave that task without the chosen
    // seed.
    CueGame(int mode, int palette, std::uint64_t s, bool cue = true) {
        store.set_int(profile::opt_cue, cue ? 1 : 0);
        store.set_int(profile::SelectetColor, palette);
        store.set_string(profile::LASTMODE, "00"); // not a first game
        seed(s);
        play(mode);
    }
};

TEST(ColourCue, TheCardsSymbolIsTheSymbolOfTheRightEdgeInEveryColourModeAndPalette) {
    for (int mode : {profile::ColorMode, profile::FontOrColorMode, profile::ColorRememberMode})
        for (int palette = 0; palette < profile::palette_count; ++palette)
            for (std::uint64_t seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << " palette " << palette << " seed " << seed);
                // A fresh game for each combination keeps one seed's tasks and stored values out
                // of the next.
                CueGame g(mode, palette, seed);
                std::string previous_card;
                for (int task = 0; task < 6; ++task) {
                    const play::Controll& c = g.c();
                    // A set drops duplicates, so its size is 4 only when no two edges share a
                    // symbol.
                    std::set<std::string> edge_symbols;
                    for (const platform::Text3D* e :
                         {c.Cue_TOP, c.Cue_DOWN, c.Cue_LEFT, c.Cue_RIGHT}) {
                        ASSERT_TRUE(e->active);
                        edge_symbols.insert(e->text);
                    }
                    EXPECT_EQ(edge_symbols.size(), 4u) << "every edge tells itself apart";

                    // The answer has to be read before the swipe below, which brings up another
                    // task with other edges.
                    std::string swipe = right_swipe(c);
                    const std::string& right_cue = cue_at(c, swipe).text;
                    // A word on the card in this mode means that the word decides and not its ink.
                    // A symbol for the ink would then point to a wrong edge, so the card must show
                    // none.
                    bool word_counts = mode == profile::FontOrColorMode && !c.ABCtext->text.empty();
                    bool previous =
                        mode == profile::ColorRememberMode && c.ABCtext->text == "the previous";
                    // Three rules apply here: a word hides the card's symbol, "the previous" asks
                    // for the symbol of the card before, and otherwise the card's own symbol must
                    // match the right edge.
                    if (word_counts) {
                        EXPECT_FALSE(c.Cue_Card->active) << "the ink is not the answer";
                    } else if (previous) {
                        EXPECT_EQ(previous_card, right_cue) << "the remembered colour's symbol";
                    } else {
                        ASSERT_TRUE(c.Cue_Card->active);
                        EXPECT_EQ(c.Cue_Card->text, right_cue);
                    }
                    // Stored after the checks and before the swipe, so the next round compares
                    // with this card and not with itself.
                    previous_card = c.Cue_Card->text;
                    g.driver->swipe(swipe);
                    g.fly_out();
                    // A lost game deals no further task, so the rest of the loop would check
                    // nothing useful; the assertion stops here.
                    ASSERT_FALSE(c.play_face()->lost);
                }
            }
}

TEST(ColourCue, ASymbolBelongsToAColourWordInEveryPalette) {
    std::map<std::string, std::string> symbol_of_word;
    for (int p = 0; p < profile::palette_count; ++p) {
        std::set<std::string_view> in_palette;
        for (int k = 0; k < 4; ++k) {
            std::string word = look::palettes()[static_cast<std::size_t>(p)]
                                   .colours[static_cast<std::size_t>(k)]
                                   .word;
            std::string symbol(look::colour_symbol(p, k));
            EXPECT_NE(symbol, "?") << word << " has no symbol";
            // emplace keeps an entry that already exists. The first palette to use a word fixes
            // its symbol, and later palettes are compared with that one through it->second.
            auto [it, fresh] = symbol_of_word.emplace(word, symbol);
            EXPECT_EQ(it->second, symbol) << word << " changes its symbol between palettes";
            in_palette.insert(look::colour_symbol(p, k));
        }
        EXPECT_EQ(in_palette.size(), 4u) << "palette " << p;
    }
    std::set<std::string> symbols;
    for (const auto& [word, symbol] : symbol_of_word)
        symbols.insert(symbol);
    // The sizes match only if each word has a symbol of its own. With five words and one shared
    // pair, the set would hold four symbols against five map entries.
    EXPECT_EQ(symbols.size(), symbol_of_word.size()) << "two colours share a symbol";
}

TEST(ColourCue, OffOrInMathNothingOfTheCueShowsAndOutlinesOnlyWhereAColourNeedsOne) {
    struct Case {
        int mode;
        bool cue;
    };
    // Three cases switch the cue off in the colour modes; the fourth leaves it on in maths, where
    // the answers are not colours.
    for (Case k : {Case{profile::ColorMode, false}, Case{profile::FontOrColorMode, false},
                   Case{profile::ColorRememberMode, false}, Case{profile::MathMode, true}}) {
        CueGame g(k.mode, 0, 3, k.cue);
        const play::Controll& c = g.c();
        for (const platform::Text3D* e :
             {c.Cue_TOP, c.Cue_DOWN, c.Cue_LEFT, c.Cue_RIGHT, c.Cue_Card})
            EXPECT_FALSE(e->active) << "mode " << k.mode;
        // The order must be that of EdgeOutlines, since both arrays are read with the same index
        // below.
        const std::array<const platform::SpriteRenderer*, 4> edges{
            c.spriteRenderer_TOP, c.spriteRenderer_DOWN, c.spriteRenderer_LEFT,
            c.spriteRenderer_RIGHT};
        for (std::size_t i = 0; i < 4; ++i) {
            // Outlines do not follow the cue option: in a colour mode they depend on how the
            // edge's colour stands against the background, while maths expects none.
            bool needed = k.mode != profile::MathMode &&
                          look::edge_needs_outline(edges[i]->color, c.BackgroundShown);
            EXPECT_EQ(c.EdgeOutlines[i]->active, needed) << "mode " << k.mode << " edge " << i;
        }
    }
}

// The cue is drawing only: the same seed and the same swipes give the same
// game, the same profile and the same judgement with the cue on or off.
TEST(ColourCue, ChangesNoRule) {
    for (int mode : {profile::ColorMode, profile::FontOrColorMode, profile::ColorRememberMode}) {
        CueGame on(mode, 2, 9, true), off(mode, 2, 9, false);
        for (int task = 0; task < 8; ++task) {
            // The swipe is worked out from the first game and given to both, so a difference in
            // the tasks dealt would show up as a different score. The eighth swipe is wrong, so a
            // loss is compared as well.
            std::string swipe = task == 7 ? play_testing::wrong_swipe(on.c()) : right_swipe(on.c());
            on.driver->swipe(swipe);
            off.driver->swipe(swipe);
            // Both games advance by the same fixed number of frames, which keeps their clocks in
            // step.
            on.frames(200);
            off.frames(200);
        }
        EXPECT_EQ(on.play_face().score, off.play_face().score);
        auto values = on.store.values();
        // The option is the one value that was deliberately stored differently, so it is taken out
        // of both copies before they are compared.
        values.erase(std::string(profile::opt_cue));
        auto other = off.store.values();
        other.erase(std::string(profile::opt_cue));
        EXPECT_EQ(values, other) << "mode " << mode;
    }
}

} // namespace
