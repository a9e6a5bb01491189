/*
 * Decides whether a mode still needs explaining, records that it was explained, and builds the
 * card that does it. The card's examples start as plain Board data from boards(), in palette slots
 * rather than colours, and build_intro_card() turns each into images and texts below one root. The
 * seen marks and the card are independent: building or pressing it writes no mark here, so the
 * caller has to use mark_intro_seen() itself.
 */
#include "intro.hpp"

#include "look.hpp"
#include "modes.hpp"

#include <array>
#include <cctype>
#include <profile/keys.hpp>
#include <profile/options_reader.hpp>

namespace content {

using platform::Color;
using platform::Vec3;
namespace theme = look::theme;

std::string intro_key(int mode) {
    return "opt.intro." + std::to_string(mode);
}

namespace {

// A key that was never written reads as false, so a new profile has seen nothing.
bool seen(const platform::ProfileStore& store, std::string_view key) {
    return profile::read_option(store, key, false);
}

} // namespace

// Two separate reasons make a card due. A player who knows Math but starts a first Time-Run still
// gets one, through the second half of the test. Color mode gives no reason of its own, so it
// brings a card only with Time-Run.
bool intro_due(const platform::ProfileStore& store, int mode, bool time_run) {
    if (!known_mode(mode)) return false;
    bool mode_due = mode != profile::ColorMode && !seen(store, intro_key(mode));
    return mode_due || (time_run && !seen(store, intro_time_run_key));
}

void mark_intro_seen(platform::ProfileStore& store, int mode, bool time_run) {
    // Writes the same keys that intro_due() reads; the conditions in both must stay in step, or a
    // card would come back at every game.
    if (known_mode(mode) && mode != profile::ColorMode) store.set_int(intro_key(mode), 1);
    if (time_run) store.set_int(intro_time_run_key, 1);
}

// The table is indexed by mode number, so its order must follow those numbers. An unknown mode
// gets the Color text. If known_mode() came to accept a mode without an entry here, at() would
// throw.
const IntroText& intro_text(int mode) {
    static const std::array<IntroText, 4> all{{
        {"Color", "Swipe the card to the edge\nof the same colour."},
        {"Font or Color", "A colour word, written in a colour.\nCOLOR: match the card's colour.\n"
                          "ABC: match the colour the word names."},
        {"Math", "Swipe to the edge with the result.\n* means times, \u00F7 means divided by."},
        {"Color Remember", "\"this\": match the colour you see.\n"
                           "\"the previous\": match the card before it."},
    }};
    return all.at(static_cast<std::size_t>(known_mode(mode) ? mode : 0));
}

namespace {

// One example: a small card between four small edges, the right edge
// ringed and pointed at. Colours are palette colours 0..3.
struct Board {
    // Also decides how the edges are drawn: with -1 they can show numbers, otherwise they are
    // coloured bars.
    int face = -1; // -1: the dark Math card
    std::string word;
    int ink = -1;
    std::string hint; // above the card: a pill or a word
    Color hint_fill{0, 0, 0, 0};
    // Left comes before right here, while the arrays in PlayFace have right before left; indices
    // cannot be carried over from one to the other.
    std::array<int, 4> edges{}; // top, bottom, left, right
    std::array<std::string, 4> numbers{};
    int right = 3;   // 2 left or 3 right: the arrow points there
    int before = -1; // Color Remember: the card shown before
    std::string caption;
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The examples are written in slots 0 to 3, so the same data works in each palette, and the
// captions take their colour names from it. In each board the entry at index `right` must be the
// correct answer; nothing checks this when the card is drawn.
std::vector<Board> boards(int mode, int palette) {
    const auto& words = look::palettes()[static_cast<std::size_t>(palette)].colours;
    auto word = [&](int k) { return std::string(words[static_cast<std::size_t>(k)].word); };
    auto name = [&](int k) { return lower(word(k)); };
    switch (mode) {
    case profile::FontOrColorMode:
        // In the first palette the first board is a green card with the word RED. COLOR asks for
        // slot 1, which edges[3], the right edge, holds. The second is a yellow card with the word
        // BLUE. ABC asks for slot 3, which edges[2], the left edge, holds.
        return {{1,
                 word(0),
                 1,
                 "COLOR",
                 theme::accent,
                 {2, 0, 3, 1},
                 {},
                 3,
                 -1,
                 "COLOR: the card's colour\n\u2192 the " + name(1) + " edge"},
                {2,
                 word(3),
                 2,
                 "ABC",
                 theme::diamond,
                 {0, 1, 3, 2},
                 {},
                 2,
                 -1,
                 "ABC: the word\n\u2192 the " + name(3) + " edge"}};
    case profile::MathMode:
        // The edge colours stay at zero and are never drawn, because each edge has a number.
        // numbers[3] is the 6 that solves the task.
        return {{-1,
                 "2*3=?",
                 -1,
                 "",
                 {},
                 {},
                 {"5", "8", "9", "6"},
                 3,
                 -1,
                 "2 times 3 is 6\n\u2192 the right edge"}};
    case profile::ColorRememberMode:
        // The first board asks for its own card, slot 0, found at edges[2] on the left. The second
        // shows slot 3 but asks for the card before it, slot 0, found at edges[3] on the right.
        return {{0,
                 "",
                 -1,
                 "this",
                 {},
                 {1, 2, 0, 3},
                 {},
                 2,
                 -1,
                 "this: the card you see\n\u2192 the " + name(0) + " edge"},
                {3,
                 "",
                 -1,
                 "the previous",
                 {},
                 {1, 2, 3, 0},
                 {},
                 3,
                 0,
                 "the previous: the card before\n\u2192 the " + name(0) + " edge"}};
    default:
        // Slot 1 is both the card and edges[3], so the right edge matches.
        return {{1,
                 "",
                 -1,
                 "",
                 {},
                 {0, 3, 2, 1},
                 {},
                 3,
                 -1,
                 "A " + name(1) + " card\n\u2192 the " + name(1) + " edge"}};
    }
}

} // namespace

// Works from the outside in: root and box, title and rule, one board per example, then the lines
// below and the button. The pieces a caller may want to change later are handed back as pointers
// in IntroCard; they belong to the scene, not to the card.
IntroCard build_intro_card(SceneBuilder& ui, const std::string& name, int mode, int palette,
                           bool cue, bool time_run, std::string operation,
                           std::function<void()> press, std::string_view button_label) {
    // Must come before the first lookup, as the palettes are indexed below without a range check.
    if (palette < 0 || palette >= profile::palette_count) palette = 0;
    auto colour = [&](int k) { return look::palette_material(palette, k, false).main; };
    // These pictures are shared: one white shape serves many elements, because each image passes
    // its own colour along with it.
    const platform::Picture& rounded =
        ui.picture(platform::Shape::RoundRect, Color::white(), Color::white());
    const platform::Picture& ring = ui.picture(platform::Shape::RoundRect, Color{0, 0, 0, 0},
                                               Color::white(), "", platform::Look::Outline);
    const platform::Picture& arrow = ui.picture(platform::Shape::Arrow, Color::white());
    const platform::Picture& box =
        ui.picture(platform::Shape::RoundRect, Color::white(), theme::accent);

    IntroCard card;
    // A veil over the whole canvas takes every touch but the button's.
    auto& root = ui.image(name, nullptr, {0, 0}, {platform::canvas_width, platform::canvas_height},
                          nullptr, Color{0.04f, 0.03f, 0.08f, 0.9f});
    root.blocks_input = true;
    card.root = &root;
    ui.image(name + "Box", &root, {0, 20}, {740, 1060}, box, platform::rgb(0x221d33));
    card.title = &ui.text(name + "Title", &root, {0, 470}, {680, 80},
                          std::string(intro_text(mode).title), 60, theme::accent, true);
    card.rule = &ui.text(name + "Rule", &root, {0, 345}, {700, 130},
                         std::string(intro_text(mode).rule), 32, theme::ink);

    std::vector<Board> all = boards(mode, palette);
    const float board_w = 330;
    // A single board sits in the middle. Two start at -165 - 10 = -175 and 175, each 330 wide,
    // which leaves a gap of 20 between them.
    float first_x = all.size() == 1 ? 0 : -board_w / 2 - 10;
    for (std::size_t b = 0; b < all.size(); ++b) {
        const Board& d = all[b];
        std::string bn = name + "Example[" + std::to_string(b) + "]";
        float x = first_x + static_cast<float>(b) * (board_w + 20);
        auto& board = ui.image(bn, &root, {x, 60}, {board_w, 330}, rounded, theme::panel_light);
        // Top, bottom, left, right, as the game lays them out.
        const std::array<Vec3, 4> at{Vec3{0, 140}, Vec3{0, -140}, Vec3{-140, 0}, Vec3{140, 0}};
        const std::array<Vec3, 4> size{Vec3{230, 16}, Vec3{230, 16}, Vec3{16, 230}, Vec3{16, 230}};
        for (std::size_t e = 0; e < 4; ++e) {
            std::string en = bn + ".Edge[" + std::to_string(e) + "]";
            bool right = static_cast<int>(e) == d.right;
            // The ring has the edge's centre and is 22 larger both ways. It is made before the
            // branch on numbers, so a Math answer is ringed too.
            if (right)
                ui.image(en + ".Mark", &board, at[e], size[e] + Vec3{22, 22}, ring, Color::white());
            // A Math edge is a number instead of a bar, drawn a little further in: 140 * 0.93 is
            // about 130. The continue skips the bar and its symbol.
            if (d.face < 0 && !d.numbers[e].empty()) {
                ui.text(en, &board, at[e] * 0.93f, {70, 46}, d.numbers[e], 36,
                        right ? theme::ink : theme::accent, true);
                continue;
            }
            ui.image(en, &board, at[e], size[e], rounded, colour(d.edges[e]));
            // The symbol moves 26 towards the middle so it stands beside the thin bar, not on it:
            // the top one goes from y 140 to 114, the left one from x -140 to -114.
            if (cue)
                ui.text(en + ".Cue", &board,
                        at[e] + (e < 2 ? Vec3{0, e == 0 ? -26.0f : 26.0f}
                                       : Vec3{e == 2 ? 26.0f : -26.0f, 0}),
                        {40, 34}, std::string(look::colour_symbol(palette, d.edges[e])), 26,
                        Color::white(), true);
        }
        Color face = d.face < 0 ? theme::backdrop : colour(d.face);
        auto& c = ui.image(bn + ".Card", &board, {0, -10}, {110, 110}, rounded, face);
        if (!d.word.empty()) {
            // A word can have the very colour of its card, as in both Font-or-Color examples, and
            // would vanish without this grey plate. The Math card is dark and needs none.
            if (d.face >= 0)
                ui.image(bn + ".Plate", &c, {0, 0}, {104, 36}, rounded, platform::rgb(0x8a8797));
            // An ink of -1 means the neutral text colour, as for the Math task; other values are
            // slots of the palette.
            Color ink = d.ink >= 0 ? Color(look::palettes()[static_cast<std::size_t>(palette)]
                                               .colours[static_cast<std::size_t>(d.ink)]
                                               .ink)
                                   : theme::ink;
            ui.text(bn + ".Word", &c, {0, 0}, {104, 34}, d.word, d.face < 0 ? 30 : 20, ink, true);
        } else if (cue && d.face >= 0) {
            // Only a card without a word carries its symbol, since both would take the same place
            // in the middle.
            ui.text(bn + ".CardCue", &c, {0, 0}, {60, 60},
                    std::string(look::colour_symbol(palette, d.face)), 44, Color::white(), true);
        }
        if (!d.hint.empty()) {
            // The fill's alpha chooses the form: above zero the hint becomes a pill with dark
            // text, otherwise a bare word.
            if (d.hint_fill.a > 0) {
                auto& pill =
                    ui.image(bn + ".Pill", &board, {0, 78}, {120, 34}, rounded, d.hint_fill);
                ui.text(bn + ".PillText", &pill, {0, 0}, {112, 30}, d.hint, 22, theme::backdrop,
                        true);
            } else {
                ui.text(bn + ".Hint", &board, {0, 78}, {220, 34}, d.hint, 24, theme::ink, true);
            }
        }
        // The earlier card is a small square at the lower left, clear of the main card, with its
        // label above it in the board's corner.
        if (d.before >= 0) {
            auto& prev =
                ui.image(bn + ".Before", &board, {-80, -90}, {46, 46}, rounded, colour(d.before));
            ui.text(bn + ".BeforeLabel", &prev, {0, -36}, {90, 26}, "before", 20, theme::ink_dim);
        }
        // An arrow from the card towards the right edge; it points left by itself.
        auto& a = ui.image(bn + ".Arrow", &board, {d.right == 2 ? -90.0f : 90.0f, -10}, {44, 44},
                           arrow, Color::white());
        // Mirrored by a negative x scale, so one arrow picture does for both sides.
        if (d.right == 3) a.local_scale = {-1, 1, 1};
        // A child of the root, not of the board, so it needs the board's x again. The board ends
        // at 60 - 165 = -105, and this text lies just below it.
        ui.text(bn + ".Caption", &root, {x, -165}, {board_w, 80}, d.caption, 26, theme::ink);
    }

    float y = -255;
    // Made for each card and merely hidden outside Time-Run, so card.time_run is never null. The
    // cue line below follows the same idea and stays an empty text when unused.
    card.time_run = &ui.text(name + "TimeRun", &root, {0, y}, {700, 80}, std::string(time_run_rule),
                             28, theme::accent);
    if (!time_run) platform::hide(*card.time_run);
    card.cue_line = &ui.text(name + "Cue", &root, {0, y - 80}, {700, 40}, "", 26, theme::ink_dim);
    // Math has no colours to tell apart, so it gets no legend. In the first palette the line names
    // red, green, yellow and blue, each after its symbol.
    if (cue && mode != profile::MathMode) {
        std::string line = "Symbols name the colours:";
        for (int k = 0; k < 4; ++k)
            line += "  " + std::string(look::colour_symbol(palette, k)) + " " +
                    lower(look::palettes()[static_cast<std::size_t>(palette)]
                              .colours[static_cast<std::size_t>(k)]
                              .word);
        card.cue_line->text = line;
    }

    const platform::Picture& go =
        ui.picture(platform::Shape::RoundRect, Color::white(), theme::ink);
    auto& play = ui.button(name + "Play", &root, {0, -420}, {360, 110}, &go, theme::good);
    // A press runs what the caller gave; this function adds no hiding of the card, so that is for
    // the caller to arrange.
    play.bind(std::move(operation), std::move(press));
    ui.text(name + "PlayLabel", &play, {0, 0}, {340, 70}, std::string(button_label), 48, theme::ink,
            true);
    card.play = &play;
    platform::hide(root);
    return card;
}

} // namespace content
