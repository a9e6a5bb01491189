/*
 * Runs one game from the scene's start to the rewards after it: it shows a task, moves the card
 * the way the player swiped, judges the edge and keeps points, coins, clock and profile.
 * scene_start has to come first, because it loads the mode and colours the task generator works
 * with; from then on frame drives the game. The state they share is RICHTUNG (0 while no swipe is
 * decided), Lost and Gameover. CheckInput sets Lost, and the next frame step turns it into a time
 * penalty, a revive countdown or the end through LOST.
 */
#include "controll.hpp"

#include "rules.hpp"

#include <cmath>
#include <content/daily.hpp>
#include <content/events.hpp>
#include <content/intro.hpp>
#include <content/look.hpp>
#include <content/modes.hpp>
#include <content/requests.hpp>
#include <content/scenes.hpp>
#include <limits>
#include <platform/text.hpp>
#include <profile/encodings.hpp>
#include <profile/keys.hpp>
#include <profile/options_reader.hpp>
#include <stdexcept>
#include <string_view>

namespace play {

using platform::need;

using platform::Color;
using platform::Vec3;

namespace {

// Panels are hidden here by a zero scale, not by their active flag. show_hud relies on this too: a
// zero scale of SummaryPoints tells it that the summary is still to be written.
constexpr Vec3 hidden{0, 0, 0};
constexpr Vec3 shown{1, 1, 1};
constexpr Vec3 revive_panel_scale{3, 3, 1};
// Seconds a tutorial task waits untouched before the hand shows the swipe.
constexpr float hand_after = 4;

std::string colour_text(Color c) {
    return platform::format("{0},{1},{2},{3}", c.r, c.g, c.b, c.a);
}

} // namespace

// This generator serves a normal game; start_daily replaces it before the first task is drawn.
Controll::Controll(platform::Context& c) : ctx(c), RND(c.random.make()), history_(history::of(c)) {}

// Runs however the scene ends, so the history also hears of a game that was left before LOST.
Controll::~Controll() {
    history_.scene_left(); // history
}

// One row of member pointers for each palette, made by expanding the shared palette list with a
// row macro. palette_field_names expands the same list, so a row and column mean the same material
// in both tables. The macro is undefined after use because the other function defines the same
// name with another body.
const std::array<std::array<Controll::MaterialField, 8>, 5>& Controll::palette_fields() {
#define EDGEWISE_PLAY_PALETTE_ROW(a, b, c, d, e, f, g, h)                                          \
    std::array<MaterialField, 8>{&Controll::a, &Controll::b, &Controll::c, &Controll::d,           \
                                 &Controll::e, &Controll::f, &Controll::g, &Controll::h},
    static const std::array<std::array<MaterialField, 8>, 5> all{
        {EDGEWISE_PLAY_PALETTES(EDGEWISE_PLAY_PALETTE_ROW)}};
#undef EDGEWISE_PLAY_PALETTE_ROW
    return all;
}

const std::array<std::array<std::string_view, 8>, 5>& Controll::palette_field_names() {
#define EDGEWISE_PLAY_PALETTE_ROW(a, b, c, d, e, f, g, h)                                          \
    std::array<std::string_view, 8>{#a, #b, #c, #d, #e, #f, #g, #h},
    static const std::array<std::array<std::string_view, 8>, 5> all{
        {EDGEWISE_PLAY_PALETTES(EDGEWISE_PLAY_PALETTE_ROW)}};
#undef EDGEWISE_PLAY_PALETTE_ROW
    return all;
}

// The profile's SELECTEDBACKGROUND is an index into this table, so changing the order would change
// the background of existing profiles.
const std::array<Controll::MaterialField, 12>& Controll::background_fields() {
    static const std::array<MaterialField, 12> all{
        &Controll::Background1,  &Controll::Background2,  &Controll::Background3,
        &Controll::Background4,  &Controll::Background5,  &Controll::Background6,
        &Controll::Background7,  &Controll::Background8,  &Controll::Background9,
        &Controll::Background10, &Controll::Background11, &Controll::Background12};
    return all;
}

// k counts from 1 to 8, as a task's face does. Anything else makes at() throw; a k of 0 turns into
// a huge index through the unsigned cast.
const platform::Material* Controll::ma(int k) const {
    const std::array<const platform::Material*, 8> all{MA1, MA2, MA3, MA4, MA5, MA6, MA7, MA8};
    return all.at(static_cast<std::size_t>(k - 1));
}

// k counts from 1 to 4, in the order in which COLORNEWCOLOR hands the colours to make_task.
Color Controll::col(int k) const {
    const std::array<Color, 4> all{COL1, COL2, COL3, COL4};
    return all.at(static_cast<std::size_t>(k - 1));
}

platform::Object& Controll::the_card() const {
    return need(card, "card");
}

// ---- start-up -------------------------------------------------------------

void Controll::scene_start() {
    try {
        // When a step throws, the steps after it are skipped and the message is kept in the
        // profile; the scene goes on with what was set up so far.
        start_steps();
        // Read after the start steps, because a daily game sets FirstGame back to 0 in them.
        // Tutorial then keeps its value while FirstGame counts down during play.
        Tutorial = FirstGame != 0;
    } catch (const std::exception& e) {
        ctx.store.set_string(profile::Fehler, e.what());
    }
    history_.game_started(Modus, TimeRun); // history
}

void Controll::start_steps() {
    // The order of the steps matters. FirstGame, TimeRun and Modus are settled first so that
    // start_daily can override them, and the palette has to be in place before COLORNEWCOLOR draws
    // the first task.
    auto& store = ctx.store;
    std::string last = store.get_string(profile::LASTMODE, profile::defaults::LASTMODE_play);
    int coins = store.get_int(profile::COINS, 0);
    // A profile whose only history is the first daily bonus has never played.
    if (last == "-1" && coins == 50) {
        // FirstGame counts down: 2 and 1 are the two slow tutorial tasks, 0 is normal play.
        // CheckInput takes it one step on after each answer that did not lose the game.
        FirstGame = 2;
        need(FirstGameInfo1, "FirstGameInfo1").active = true;
    }
    TimeRun = profile::read_time_run(store);
    need(Dias, "Dias").text = platform::to_text(store.get_int(profile::DIA, 0));
    Modus = profile::read_mode(store);
    AusgewählteFarbvariration = profile::read_palette(store);
    // Has to follow the reads of mode and variant, which it overrides, and come before
    // content::mode(Modus) is looked up below.
    start_daily();
    Cue = profile::read_option(store, profile::opt_cue, false);
    need(StatusAnzeige, "StatusAnzeige").text.clear();

    int background = store.get_int(profile::SELECTEDBACKGROUND, 0);
    // An index outside the table leaves the scene's own material in place, and BackgroundShown
    // keeps its earlier value.
    if (background >= 0 && background < profile::background_count) {
        need(Hintergrund, "Hintergrund").material =
            this->*background_fields()[static_cast<std::size_t>(background)];
        BackgroundShown = background;
    }

    const content::Mode& mode = content::mode(Modus);
    Gesammtzeit = TimeLeft = mode.allowance;
    // With numbers at the edges the four edge sprites and the card's face have nothing to show, so
    // they are switched off and the palette is not loaded.
    if (mode.edges == content::Edges::Numbers) {
        need(spriteRenderer_DOWN, "spriteRenderer_DOWN").enabled = false;
        need(spriteRenderer_LEFT, "spriteRenderer_LEFT").enabled = false;
        need(spriteRenderer_RIGHT, "spriteRenderer_RIGHT").enabled = false;
        need(spriteRenderer_TOP, "spriteRenderer_TOP").enabled = false;
        need(Rend, "Rend").enabled = false;
        COLORNEWCOLOR();
    } else {
        // The tutorial's first task gets 20 seconds in place of the mode's allowance. CheckInput
        // brings the allowance down to 3 once both tutorial tasks are solved.
        if (FirstGame != 0) Gesammtzeit = TimeLeft = 20.0f;
        int p = AusgewählteFarbvariration;
        if (p >= 0 && p < profile::palette_count) {
            const auto& fields = palette_fields()[static_cast<std::size_t>(p)];
            // The chosen palette's materials are copied into MA1 to MA8, so that later code can
            // pick them by number through ma without knowing the palette.
            const std::array<const platform::Material**, 8> ma_fields{&MA1, &MA2, &MA3, &MA4,
                                                                      &MA5, &MA6, &MA7, &MA8};
            for (std::size_t i = 0; i < 8; ++i)
                *ma_fields[i] = this->*fields[i];
            // The first four materials supply the answer colours.
            COL1 = need(MA1, "MA1").main;
            COL2 = need(MA2, "MA2").main;
            COL3 = need(MA3, "MA3").main;
            COL4 = need(MA4, "MA4").main;
            // Words and inks come from another table than the materials but are picked by the same
            // index, so both tables have to list the palettes in the same order.
            const auto& palette = look::palettes()[static_cast<std::size_t>(p)];
            for (std::size_t k = 0; k < 4; ++k) {
                ColorNames[k] = palette.colours[k].word;
                Colors[k] = palette.colours[k].ink;
            }
        }
        COLORNEWCOLOR();
    }

    // Comes last because it replaces both the mode's allowance and the tutorial's 20 seconds. In a
    // Time-Run this one clock runs on across the tasks, as CheckInput does not renew it there.
    if (TimeRun) Gesammtzeit = TimeLeft = content::time_run_allowance;
}

// A daily game plays the mode of its date, in the normal variant, from the
// date's seed: the same tasks for every player, whatever the clock or --seed.
void Controll::start_daily() {
    // Without a requested date nothing is changed and the game stays the one the profile asked
    // for.
    auto date = content::daily::requested(ctx.store);
    if (!date) return;
    Daily = true;
    DailyDate = *date;
    Modus = content::daily::mode_of(DailyDate);
    TimeRun = false;
    // The tutorial's scripted tasks would make a first game another game.
    if (FirstGame != 0) {
        FirstGame = 0;
        need(FirstGameInfo1, "FirstGameInfo1").active = false;
    }
    // Replaced before start_steps draws the first task, so that even this task comes from the
    // date's sequence.
    RND = std::make_unique<platform::Pcg32>(content::daily::seed_of(DailyDate));
}

// After the history took the game: the date's result or practice.
void Controll::end_daily() {
    // The history decides whether this game is the day's counted result. Every text and button
    // below follows from DailyFirst, so it is settled first.
    auto outcome = history_.daily_over(DailyDate);
    // Without a history to compare with, the game is its own result.
    DailyFirst = !outcome || outcome->first;
    // The fallback is built from this game's own mode and points and carries no reaction time.
    history::DailyResult day =
        outcome ? outcome->day : history::DailyResult{DailyDate, Modus, Punkte, std::nullopt};
    content::daily::clear_request(ctx.store);
    if (DailyLine) {
        auto points = [](int n) { return platform::to_text(n) + (n == 1 ? " point" : " points"); };
        DailyLine->text = DailyFirst
                              ? "Daily " + day.date + " \u00B7 " +
                                    std::string(content::mode(day.mode).name) + " \u00B7 " +
                                    points(day.points) + " \u00B7 " +
                                    content::daily::reaction_text(day.reaction_ms)
                              : "Practice \u2014 the day's result stands: " + points(day.points);
        platform::show(*DailyLine);
    }
    // Sharing and saving are offered for the counted result, not for practice; DailyShare and
    // DailySaveReplay test the same again when they are called.
    if (Share_B && DailyFirst) platform::show(*Share_B);
    if (SaveReplay_B && DailyFirst) platform::show(*SaveReplay_B);
    // Alone on its row (no Play again after a daily game), Continue stands in the middle.
    if (continue_B) continue_B->local_position.x = 0;
}

void Controll::DailyShare() {
    // DailyFirst is settled by end_daily, so before Gameover it says nothing about this game.
    if (!Gameover || !Daily || !DailyFirst) return;
    content::emit(ctx, content::event::share);
}

void Controll::DailySaveReplay() {
    if (!Gameover || !Daily || !DailyFirst) return;
    content::emit(ctx, content::event::save_replay);
}

// Looks a colour up among the four answer colours by exact comparison. col counts from 1 and
// colour_symbol from 0, so a match at k = 3 asks for symbol 2. An unknown palette or a colour
// outside the four gives an empty text, which show_cues uses to keep the card's cue hidden.
std::string_view Controll::symbol_of(platform::Color c) const {
    int p = AusgewählteFarbvariration;
    if (p < 0 || p >= profile::palette_count) return {};
    for (int k = 1; k <= 4; ++k)
        if (col(k) == c) return look::colour_symbol(p, k - 1);
    return {};
}

void Controll::show_cues() {
    // COLORNEWCOLOR calls this after it has set the edges and the card, because the symbols are
    // derived from the colours found there.
    const bool colours = Cue && Modus != profile::MathMode;
    // The order here is up, down, left, right, unlike the up, down, right, left of the directions.
    // Cues, edges and EdgeOutlines share one index in the loop, so all three have to keep to it.
    const std::array<platform::Text3D*, 4> cues{Cue_TOP, Cue_DOWN, Cue_LEFT, Cue_RIGHT};
    const std::array<platform::SpriteRenderer*, 4> edges{spriteRenderer_TOP, spriteRenderer_DOWN,
                                                         spriteRenderer_LEFT, spriteRenderer_RIGHT};
    for (std::size_t i = 0; i < 4; ++i) {
        if (cues[i]) {
            cues[i]->active = colours;
            if (colours && edges[i]) cues[i]->text = symbol_of(edges[i]->color);
        }
        if (auto* outline = EdgeOutlines[i]) {
            // An outline does not depend on the cue option alone: an edge colour that is hard to
            // tell from the background gets one even with cues off.
            bool colour_edges = Modus != profile::MathMode && edges[i];
            outline->active =
                colour_edges && (Cue || look::edge_needs_outline(edges[i]->color, BackgroundShown));
            outline->color = look::edge_outline(BackgroundShown);
        }
    }
    if (!Cue_Card) return;
    // Switched off first, so that each early return below leaves no symbol from the task before.
    Cue_Card->active = false;
    if (!colours) return;
    const platform::Material* face = Rend ? Rend->material : nullptr;
    // Font-or-Color: only when the colour counts does the ink get its symbol.
    if (Modus == profile::FontOrColorMode && ABCtext && !ABCtext->text.empty()) return;
    if (!face) return;
    Cue_Card->text = symbol_of(face->main);
    Cue_Card->color = Modus == profile::FontOrColorMode && ColorText ? ColorText->color
                                                                     : platform::Color::white();
    // A face whose colour is none of the four answer colours has no symbol, and the cue stays off.
    Cue_Card->active = !Cue_Card->text.empty();
}

// ---- task generator ---------------------------------------------------------

void Controll::COLORNEWCOLOR() {
    // Back to "no swipe decided" and the card to the middle. Both are needed: a card still more
    // than 3 units out would be judged again in the next frame, against the new task.
    RICHTUNG = 0;
    the_card().set_world_position({0, 0, 0});
    // Each task is announced without a value first; a task that sets agree is announced again
    // below with it.
    history_.task_shown(std::nullopt); // history

    // LastColor and AntwortFarbe still belong to the task before at this point. make_task has to
    // get them before they are overwritten further down.
    const TaskSource source{
        {COL1, COL2, COL3, COL4}, FirstGame, firtspoint, LastColor, AntwortFarbe};
    task_ = make_task(Modus, *RND, source);
    const Task& t = task_;

    if (t.numbers) {
        Number1 = t.number1;
        Number2 = t.number2;
        // Solution is the number CheckInput compares with; the other three results take no part in
        // the judging.
        Solution = t.results[0];
        Solution2 = t.results[1];
        Solution3 = t.results[2];
        Solution4 = t.results[3];
        RNDspeicher = t.draw;
        need(ColorText, "ColorText").text = t.sum;
        const auto& n = *t.numbers; // up, down, right, left
        need(LeftText, "LeftText").text = platform::to_text(n[3]);
        need(RightText, "RightText").text = platform::to_text(n[2]);
        need(TopText, "TopText").text = platform::to_text(n[0]);
        need(DownText, "DownText").text = platform::to_text(n[1]);
        show_cues();
        return; // numbers, not colours, sit at the edges
    }

    // shown is the colour that becomes LastColor for the next task. A task without it leaves
    // firtspoint, RNDspeicher2 and LastColor as they were.
    if (t.shown) {
        RNDspeicher2 = t.remember;
        firtspoint = false;
    }
    // Face, ink and word count from 1, and 0 means that the task does not touch this part, so the
    // card keeps the material it had.
    if (t.face != 0) need(Rend, "Rend").material = ma(t.face);
    AntwortFarbe = t.right;
    if (t.ink != 0) {
        auto& text = need(ColorText, "ColorText");
        // Ink and word are chosen apart: word 2 in ink 3 writes ColorNames[1] in Colors[2], which
        // is how a word can stand in another colour than the one it names.
        text.color = Color(Colors[static_cast<std::size_t>(t.ink - 1)]);
        text.text = ColorNames[static_cast<std::size_t>(t.word - 1)];
    }
    if (t.hint) need(ABCtext, "ABCtext").text = *t.hint;
    // framed has three states: without a value the frame is left alone, true shows it and false
    // hides it.
    if (t.framed) need(Rechteck, "Rechteck").local_scale = *t.framed ? shown : hidden;
    if (t.agree) history_.task_shown(*t.agree); // history
    if (t.shown) LastColor = *t.shown;

    RNDspeicher = t.draw;
    const auto& e = *t.colours; // up, down, right, left
    need(spriteRenderer_TOP, "spriteRenderer_TOP").color = e[0];
    need(spriteRenderer_DOWN, "spriteRenderer_DOWN").color = e[1];
    need(spriteRenderer_LEFT, "spriteRenderer_LEFT").color = e[3];
    need(spriteRenderer_RIGHT, "spriteRenderer_RIGHT").color = e[2];
    show_cues();
}

// ---- answers ------------------------------------------------------------------

Vec3 Controll::movement(int direction) const {
    // Units per second; the callers multiply by the frame's time. With a Geschwindigkeit of 1 the
    // card covers the 3 units to the judging line in 0.375 seconds. A direction outside 1 to 4
    // gives no movement.
    float speed = 8 * Geschwindigkeit;
    switch (direction) {
    case 1:
        return {0, speed, 0};
    case 2:
        return {0, -speed, 0};
    case 3:
        return {speed, 0, 0};
    case 4:
        return {-speed, 0, 0};
    }
    return {};
}

void Controll::swipe_input() {
    const auto& input = ctx.input;
    // While exactly one finger is down, its movement is only added up. The swipe is decided in the
    // first frame where that is no longer so, which means on lifting the finger or on adding a
    // second one.
    if (input.touch_count() == 1) {
        touch = input.touch(0);
        if (touch.phase == platform::TouchPhase::Moved) {
            Move_Y += input.axis("Vertical");
            Move_X += input.axis("Horizontal");
        }
        return;
    }
    // A tap without movement decides nothing, and the card stays in the middle.
    if (Move_X == 0 && Move_Y == 0) return;
    int direction = rules::swipe_direction(Move_X, Move_Y);
    auto& c = the_card();
    // The card takes its first step in the frame of the decision; from the next frame on, fly
    // moves it.
    c.set_world_position(c.world_position() + movement(direction) * ctx.time.delta);
    RICHTUNG = direction;
    history_.swipe_decided(); // history
    // Cleared so that the next task's swipe does not start with this one's sums.
    Move_X = 0;
    Move_Y = 0;
}

void Controll::fly() {
    auto& c = the_card();
    c.set_world_position(c.world_position() + movement(RICHTUNG) * ctx.time.delta);
}

void Controll::next_allowance() {
    // Worked out from the last full allowance, not from the time left, so a quick answer saves no
    // time for the next task.
    Gesammtzeit = rules::next_allowance(Gesammtzeit);
    TimeLeft = Gesammtzeit;
}

void Controll::CheckInput() {
    bool known = content::known_mode(Modus);
    // Reached when the time is up as well as when the card passes an edge. If the time ends while
    // the card is flying, the swiped edge is still judged; only an undecided card counts as late.
    bool judged = RICHTUNG >= 1 && RICHTUNG <= 4 && known;
    if (judged) {
        bool right;
        // The answer is read back from the edge itself, its text or its sprite, so what the player
        // sees there is what gets judged.
        if (content::mode(Modus).edges == content::Edges::Numbers) {
            const std::array<platform::Text*, 4> texts{TopText, DownText, RightText, LeftText};
            const std::array<const char*, 4> names{"TopText", "DownText", "RightText", "LeftText"};
            auto i = static_cast<std::size_t>(RICHTUNG - 1);
            right = platform::parse_int(need(texts[i], names[i]).text) == Solution;
        } else {
            const std::array<platform::SpriteRenderer*, 4> edges{
                spriteRenderer_TOP, spriteRenderer_DOWN, spriteRenderer_RIGHT, spriteRenderer_LEFT};
            const std::array<const char*, 4> names{"spriteRenderer_TOP", "spriteRenderer_DOWN",
                                                   "spriteRenderer_RIGHT", "spriteRenderer_LEFT"};
            auto i = static_cast<std::size_t>(RICHTUNG - 1);
            right = need(edges[i], names[i]).color == AntwortFarbe;
        }
        // Reported before a new task is made, while Gesammtzeit is still the allowance this answer
        // was given under.
        history_.answered(right ? history::Outcome::Right : history::Outcome::Wrong,
                          Gesammtzeit); // history
        if (right) {
            content::emit(ctx, content::event::right, RICHTUNG);
            Pointscoins();
        } else {
            if (!TimeRun && !Daily) {
                need(Revive_I, "Revive_I").local_scale = revive_panel_scale;
                // Where the misplaced card rests while the revive is offered, by direction:
                // RICHTUNG 3, the right edge, picks index 2 and puts the card at x = 2.
                static constexpr std::array<Vec3, 4> rest{Vec3{0, 3.66f, 0}, Vec3{0, -4, 0},
                                                          Vec3{2, 0, 0}, Vec3{-2, 0, 0}};
                the_card().local_position = rest[static_cast<std::size_t>(RICHTUNG - 1)];
            }
            // This only marks the loss. The next frame_steps decides between penalty, countdown
            // and game over.
            Lost = true;
            content::emit(ctx, content::event::wrong, task_.answer);
            SetReviveText();
        }
    } else if (RICHTUNG == 0 && known) {
        // The time ran out before a swipe was decided. RICHTUNG stays 0, from which show_loss
        // tells "Too slow" from "Wrong edge".
        history_.answered(history::Outcome::Late, Gesammtzeit); // history
        Lost = true;
        content::emit(ctx, content::event::late, task_.answer);
        if (!TimeRun && !Daily) need(Revive_I, "Revive_I").local_scale = revive_panel_scale;
        SetReviveText();
    }

    // After a loss the task stays as it is, because show_loss still needs its answer and the
    // edges.
    if (Lost) return;
    // State 1 is tested before state 2 so that one answer moves the tutorial one step. The other
    // way round, 2 would become 1 and then 0 in the same call, and the second slow task would be
    // lost.
    if (FirstGame == 1) {
        Gesammtzeit = 3;
        FirstGame = 0;
        need(FirstGameInfo2, "FirstGameInfo2").active = false;
    }
    if (FirstGame == 2) {
        need(FirstGameInfo1, "FirstGameInfo1").active = false;
        need(FirstGameInfo2, "FirstGameInfo2").active = true;
        FirstGame = 1;
    }
    COLORNEWCOLOR();
    // A Time-Run has one clock for the whole game, so a right answer brings a new task but no new
    // time.
    if (TimeRun) return;
    next_allowance();
}

void Controll::Pointscoins() {
    ++Punkte;
    need(PunkteAnzeige, "PunkteAnzeige").text = platform::to_text(Punkte);
    if (!content::known_mode(Modus)) return;
    int coins = content::mode(Modus).coin_rate;
    // Coins reach the profile with each right answer, while the points are added to the total in
    // LOST. EarnedCoins only sums them up for the summary.
    profile::add_int_to_both(ctx.store, profile::COINS, profile::TOTALCOINS, coins);
    EarnedCoins += coins;
    content::emit(ctx, content::event::coins, coins);
}

void Controll::SetReviveText() {
    if (TimeRun || Daily) return;
    need(Revive_BB, "Revive_BB").local_scale = shown;
    std::string label;
    // One leading space from two digits on, two from three: 5 gives "5x", 20 gives " 20x" and 160
    // gives "  160x".
    if (ReviveCost >= 10) label += " ";
    if (ReviveCost >= 100) label += " ";
    need(Revive_B, "Revive_B").text = label + platform::to_text(ReviveCost) + "x";
}

// ---- frame step ---------------------------------------------------------------

bool Controll::holding() const {
    return IntroCard && IntroCard->visible();
}

void Controll::IntroPlay() {
    if (!holding()) return;
    // Hiding the card is what starts the game, because frame asks holding, and holding looks at
    // the card's visibility.
    platform::hide(*IntroCard);
    content::mark_intro_seen(ctx.store, Modus, TimeRun);
}

void Controll::frame() {
    // No game time passes while the intro card shows: no frame step, no HUD,
    // nothing for the history, exactly as when the window is away.
    if (holding()) return;
    // The drawing steps read what frame_steps has left, so they come after it. An exception skips
    // the rest of this frame's steps, but the history below still gets its frame and the next
    // frame runs as usual.
    try {
        frame_steps();
        show_hud();
        show_loss();
        show_tutorial();
    } catch (const std::exception& e) {
        ctx.store.set_string(profile::Fehler2, e.what());
        ctx.log.write("Fehler bei Update");
    }
    history_.frame(ctx.time.delta, ctx.input); // history
}

void Controll::frame_steps() {
    if (Lost && TimeRun) {
        // A wrong edge costs 5 seconds: with 12 left the game goes on with 7 and a new task. With
        // 5 or less, which includes a clock that has run out, the game ends.
        if (TimeLeft > 5) {
            TimeLeft -= 5;
            content::emit(ctx, content::event::penalty, 5);
            Lost = false;
            COLORNEWCOLOR();
            return;
        }
        if (Gameover) return;
        need(Revive_I, "Revive_I").local_scale = hidden;
        need(Revive_BB, "Revive_BB").local_scale = hidden;
        // Set before LOST, not after it. If LOST throws, frame catches it and the next frame stops
        // at the Gameover test, so points and XP are not added a second time.
        Gameover = true;
        LOST();
        return;
    }
    if (Lost && Daily) {
        // No revive: the game ends as when the countdown has run out.
        if (Gameover) return;
        Gameover = true;
        LOST();
        return;
    }
    if (Lost) {
        // The countdown waits while the shop lies over the game.
        if (Gameover || ctx.scenes.count() != 1) return;
        // The revive offer runs on a clock of its own, TimeLeft2, and TimeLeft stands still
        // meanwhile.
        TimeLeft2 -= ctx.time.delta;
        auto& bar = need(Zeitbalken2, "Zeitbalken2");
        // The bar shrinks and moves left together. With 1.25 of 2.5 seconds left it is 0.175 wide
        // and stands at x = -47.5.
        bar.local_scale = {0.35f * TimeLeft2 / 2.5f, 0.1666667f, 1};
        bar.local_position = {-(95 - 95 * TimeLeft2 / 2.5f), 53.6f, 0};
        if (TimeLeft2 <= 0) {
            need(Revive_I, "Revive_I").local_scale = hidden;
            need(Revive_BB, "Revive_BB").local_scale = hidden;
            Gameover = true;
            LOST();
        }
        return;
    }

    TimeLeft -= ctx.time.delta;
    float f = TimeLeft / Gesammtzeit;
    auto& bar = need(ZEITBALKEN, "ZEITBALKEN");
    // Full width is 1.4. At half the time the bar is 0.7 wide and its centre moves to x = -1.05,
    // so that it shrinks towards the left.
    bar.local_scale = {1.4f * f, 0.09f, 1};
    bar.set_world_position({-1.5f * (1.4f - 1.4f * f), 4.86f, -1});
    if (TimeLeft < 0) CheckInput();

    // Read after the time check, because a right answer there has already put the card back in the
    // middle for a new task, and its old position must not be judged again.
    Vec3 p = the_card().world_position();
    if (p.x > 3 || p.x < -3 || p.y > 3 || p.y < -3) CheckInput();

    // fly comes before swipe_input, which moves the card itself when it decides. In the other
    // order the card would take two steps in that frame.
    if (!Lost && RICHTUNG >= 1 && RICHTUNG <= 4) fly();
    if (RICHTUNG == 0 && !Lost) swipe_input();
}

// What the HUD shows of the state the frame step left: the time bar's colour,
// the Time-Run clock and whether the revive is affordable. Drawing only.
void Controll::show_hud() {
    // Texts are made only when what they show changes, not every frame.
    if (int coins = ctx.store.get_int(profile::COINS, 0); PlayCoins && coins != ShownCoins) {
        PlayCoins->text = platform::to_text(coins);
        ShownCoins = coins;
    }
    if (ZEITBALKEN) {
        // An allowance of zero counts as an empty bar instead of being divided by.
        float f = Gesammtzeit > 0 ? TimeLeft / Gesammtzeit : 0;
        ZEITBALKEN->color = f < 0.3f ? look::theme::danger : look::theme::accent;
    }
    if (TimeRunClock) {
        TimeRunClock->active = TimeRun && !Gameover;
        // Rounded up, so 0.2 seconds still show as 0:01 and 0:00 appears only when the time is
        // gone; 64.3 seconds show as 1:05.
        int s = TimeLeft > 0 ? static_cast<int>(std::ceil(TimeLeft)) : 0;
        if (TimeRun && s != ShownSeconds) {
            TimeRunClock->text =
                platform::to_text(s / 60) + (s % 60 < 10 ? ":0" : ":") + platform::to_text(s % 60);
            TimeRunClock->color = TimeLeft < 9 ? look::theme::danger : look::theme::ink;
            ShownSeconds = s;
        }
    }
    if (Gameover && SummaryPoints && SummaryCoins && LevelUpGlow && LEVELUPTEXT) {
        // The game's points and coins are final at game over: written once.
        if (SummaryPoints->local_scale.x == 0) {
            SummaryPoints->text = platform::to_text(Punkte) + (Punkte == 1 ? " point" : " points");
            SummaryCoins->text = "+" + platform::to_text(EarnedCoins);
            platform::show(*SummaryPoints);
            platform::show(*SummaryCoins);
            if (XpHeading) platform::show(*XpHeading);
            // The hint above the card ("ABC", "this") is no part of the
            // summary; Math's line is its solved sum.
            if (ABCtext && Modus != profile::MathMode) platform::hide(*ABCtext);
        }
        // After a daily game the menu's Daily button is the way to practise.
        if (PlayAgain_B && continue_B)
            PlayAgain_B->local_scale = Daily ? hidden : continue_B->local_scale;
        // LevelUP fills LEVELUPTEXT, so the glow stays off after a game that brought no new level.
        platform::show(*LevelUpGlow, LEVELUPTEXT->text.empty() ? 0 : 1);
    }
    if (WordPill && ABCtext)
        platform::show(*WordPill,
                       Modus == profile::FontOrColorMode && !Gameover && ABCtext->text == "ABC");
    if (Revive_BB && Lost && !TimeRun && !Gameover) {
        // Looked up afresh in each frame, so the button's colour follows a change of the diamonds
        // while the offer is open.
        bool short_of_diamonds = ctx.store.get_int(profile::DIA, 0) < ReviveCost;
        Revive_BB->color = short_of_diamonds ? look::theme::locked : look::theme::good;
    }
}

// Why the task was lost, and where the answer was: drawing only. The edges
// keep their colours; the mark above the veil copies the right one's.
void Controll::show_loss() {
    // The marks belong to an open revive offer. Without one, right is 0, which matches no edge,
    // and the loop hides every mark.
    const bool offer = Lost && !Gameover && !TimeRun && !Daily && content::known_mode(Modus);
    const int right = offer ? task_.answer : 0;
    const std::array<platform::SpriteRenderer*, 4> edges{spriteRenderer_TOP, spriteRenderer_DOWN,
                                                         spriteRenderer_RIGHT, spriteRenderer_LEFT};
    const std::array<platform::Text*, 4> numbers{TopText, DownText, RightText, LeftText};
    const bool math = Modus == profile::MathMode;
    for (std::size_t i = 0; i < AnswerMarks.size(); ++i) {
        Mark& m = AnswerMarks[i];
        if (!m.root) continue;
        bool on = right == static_cast<int>(i) + 1;
        on ? platform::show(*m.root) : platform::hide(*m.root);
        if (!on) continue;
        // In the math mode the edges carry no colour, so the mark takes the theme's accent and
        // shows the number instead of a bar.
        Color c = !math && edges[i] ? edges[i]->color : look::theme::accent;
        if (m.glow) m.glow->color = Color{c.r, c.g, c.b, 0.45f};
        if (m.bar) {
            m.bar->color = c;
            m.bar->active = !math;
        }
        if (m.symbol) {
            m.symbol->active = !math && Cue;
            if (m.symbol->active) m.symbol->text = symbol_of(c);
        }
        if (m.number) {
            m.number->active = math;
            if (math && numbers[i]) m.number->text = numbers[i]->text;
        }
    }
    // RICHTUNG stays on the swiped edge after a wrong answer; a late one never had one.
    const char* why = RICHTUNG == 0 ? "Too slow" : "Wrong edge";
    if (ReviveReason && offer && ReviveReason->text != why) ReviveReason->text = why;
    if (SummaryReason && Gameover) {
        // A Time-Run that ran out says so in its status line already.
        std::string line = TimeRun && RICHTUNG == 0 ? "" : why;
        if (SummaryReason->text != line) SummaryReason->text = line;
    }
}

void Controll::show_tutorial() {
    if (!Tutorial) return;
    // The two slow tasks are two points; the first real task follows them.
    if (FirstGameReal) FirstGameReal->active = FirstGame == 0 && Punkte == 2 && !Lost;
    if (!TutorialHand) return;
    bool waiting = FirstGame != 0 && !Lost && RICHTUNG == 0 && !Gameover;
    // A touch, a decided swipe or a loss sets the wait back to zero, so the full delay has to pass
    // again before the hand returns.
    Untouched = waiting && ctx.input.touch_count() == 0 ? Untouched + ctx.time.delta : 0;
    int edge = waiting ? task_.answer : 0;
    if (Untouched < hand_after || edge == 0) {
        platform::hide(*TutorialHand);
        return;
    }
    // From the card to the right edge in a second, again and again.
    static constexpr std::array<Vec3, 4> towards{Vec3{0, 480, 0}, Vec3{0, -480, 0}, Vec3{300, 0, 0},
                                                 Vec3{-300, 0, 0}};
    // The remainder makes the hand start again from the card. With Untouched at 4.6 it is 0.6, so
    // t is 0.5 and a hand moving up stands at y = 240.
    float t = std::fmod(Untouched - hand_after, 1.2f) / 1.2f;
    TutorialHand->local_position = towards[static_cast<std::size_t>(edge - 1)] * std::min(t, 1.0f);
    platform::show(*TutorialHand);
}

// ---- game over, level-up, revive, leaving --------------------------------------

void Controll::LOST() {
    bool mode_known = content::known_mode(Modus);
    // mode has to refer to something even when Modus is unknown, so mode 0 fills in. The steps
    // that reveal an answer, store a record or give XP test mode_known before they use it.
    const content::Mode& mode = content::mode(mode_known ? Modus : 0);
    if (mode_known && mode.reveal == content::Reveal::Sum) {
        std::string sum = need(ColorText, "ColorText").text;
        // The last character of the sum gives way to the solution: a text like "3+4=?" would
        // become "3+4=7".
        if (!sum.empty()) sum.pop_back();
        need(ABCtext, "ABCtext").text = sum + platform::to_text(Solution);
    } else if (mode_known && mode.reveal == content::Reveal::AnswerColour) {
        auto& image = need(AnswerColorImage, "AnswerColorImage");
        image.local_scale = shown;
        image.color = AntwortFarbe;
    }

    auto& store = ctx.store;
    profile::add_int(store, profile::TOTALPOINTS, Punkte);

    if (mode_known) {
        std::string code = profile::mode_code(Modus, TimeRun);
        std::string key = profile::record_key(code);
        // Also marks the profile as played, since start_steps looks for "-1" under this key to
        // recognise a first game.
        store.set_string(profile::LASTMODE, code);
        // Equalling the record is not a new one, and with no record stored 0 points do not make
        // one.
        if (Punkte > store.get_int(key, 0)) {
            need(Highscore, "Highscore").text = "New Highscore☻";
            store.set_int(key, Punkte);
        }
    }

    Lost = true;
    auto& status = need(StatusAnzeige, "StatusAnzeige");
    status.color = Color(1, 0, 0, 1);
    status.text = TimeRun ? "Time Over" : "Lost";

    if (mode_known) {
        rules::GameXp won = rules::game_xp(mode, Punkte);
        GewonneneXP += won.xp;
        hunderter += won.hundreds;
    }

    // Before the profile writes, so a browser's save after them takes the game too.
    history_.game_over(Punkte, GewonneneXP); // history
    if (Daily) end_daily();
    // NBXP counts down the XP missing to the next level while XP counts up, so both move by the
    // same amount. If the game passes the threshold, LevelUP sets NBXP anew.
    profile::write_number(store, profile::NBXP,
                          profile::read_number(store, profile::NBXP, profile::defaults::NBXP) -
                              GewonneneXP);
    profile::write_number(store, profile::XP,
                          profile::read_number(store, profile::XP, 0) + GewonneneXP);

    need(hundreds, "hundreds").text =
        hunderter == 0 ? "Hundreds: -"
                       : platform::format("Hundreds: {0}*{1}XP", hunderter, mode.xp_per_hundred);
    need(single, "single").text =
        GewonneneXP == 0 ? "Singles: -"
                         : platform::format("Singles: {0}*{1}XP", Punkte, mode.xp_per_point);
    need(total, "total").text = platform::format("Total: {0}XP", GewonneneXP);

    need(continue_B, "continue_B").local_scale = shown;
    need(TEXTHINTERGRUND, "TEXTHINTERGRUND").local_scale = {2.224688f, 1.2f, 1};

    // Level is loaded here and kept in the member; ToMenü and PlayAgain compare against it
    // afterwards without reading the profile again.
    Level = profile::read_number(store, profile::LEVEL, profile::defaults::LEVEL);
    // At most one level is given here. If the XP reach further, ToMenü gives the next ones, one
    // for each call.
    if (profile::read_number(store, profile::XP, 0) >= profile::level_threshold(Level)) LevelUP();
}

void Controll::LevelUP() {
    auto& store = ctx.store;
    Level += 1;
    content::emit(ctx, content::event::level_up, static_cast<int>(Level));
    need(LEVELUPTEXT, "LEVELUPTEXT").text = platform::format("↑Level Up({0})↑", Level);
    profile::write_number(store, profile::LEVEL, Level);
    // Set from the new threshold instead of being counted on: with a threshold of 300 and 250 XP
    // it becomes 50. Level has to be raised before this.
    profile::write_number(store, profile::NBXP,
                          profile::level_threshold(Level) -
                              profile::read_number(store, profile::XP, 0));

    rules::Reward reward = rules::level_reward(Level, *RND);
    // A negative draw means that there is no drawn number to keep, and RNDspeicher stays as it
    // was.
    if (reward.draw >= 0) RNDspeicher = reward.draw;
    int diamonds = reward.diamonds, coins = reward.coins;
    // A reward is shown and paid as coins or as diamonds, not both; coins take precedence when
    // there are any.
    if (coins > 0) {
        need(Münzen_I, "Münzen_I").local_scale = shown;
        need(AnzahlText, "AnzahlText").text = platform::to_text(coins);
        profile::add_int(store, profile::COINS, coins);
        profile::add_int(store, profile::TOTALCOINS, coins);
        content::emit(ctx, content::event::coins, coins);
    } else {
        need(Diamanten, "Diamanten").local_scale = shown;
        need(AnzahlText, "AnzahlText").text = platform::to_text(diamonds) + "*";
        profile::add_int(store, profile::DIA, diamonds);
    }
}

void Controll::REVIVE() {
    ctx.log.write("Ja");
    auto& store = ctx.store;
    int dia = store.get_int(profile::DIA, 0);
    if (dia < ReviveCost) {
        // Too few diamonds: the shop opens on top and this scene stays loaded. Nothing has been
        // paid and Lost is still set, so the offer goes on when the shop closes, the countdown
        // having waited for it.
        store.set_string(profile::INGAME, profile::ingame::over_game);
        ctx.scenes.load_on_top(content::scene::shop.index);
        return;
    }
    dia -= ReviveCost;
    store.set_int(profile::DIA, dia);
    // Doubling stops at the int limit: past it the price would wrap to free.
    ReviveCost = ReviveCost > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max()
                                                                  : ReviveCost * 2;
    history_.revived(); // history
    need(Revive_I, "Revive_I").local_scale = hidden;
    need(Revive_BB, "Revive_BB").local_scale = hidden;
    Lost = false;
    need(Dias, "Dias").text = platform::to_text(dia);
    COLORNEWCOLOR();
    // After a late answer TimeLeft is below zero. Without a fresh allowance the revived game would
    // be lost again in the next frame.
    next_allowance();
}

void Controll::ToMenü() {
    // Lost is also the sign that a game has ended, so a call during play does nothing.
    if (!Lost) return;
    if (profile::read_number(ctx.store, profile::XP, 0) >= profile::level_threshold(Level)) {
        // LevelUP shows one of the two reward pictures and leaves the other alone, so both are
        // hidden first; otherwise coins after diamonds would show the two together.
        need(Münzen_I, "Münzen_I").local_scale = hidden;
        need(Diamanten, "Diamanten").local_scale = hidden;
        LevelUP();
        return;
    }
    ctx.scenes.load(content::scene::menu.name);
}

void Controll::PlayAgain() {
    if (!Lost) return;
    // A level-up still due is shown first, one per press, as Continue shows it.
    bool leaves = profile::read_number(ctx.store, profile::XP, 0) < profile::level_threshold(Level);
    // Requested only when ToMenü will really load the menu. Its test is the exact opposite of this
    // one, so the two have to change together, or a request could be left behind by a press that
    // only showed a level-up.
    if (leaves) content::request_play_again(ctx.store);
    ToMenü();
}

// ---- dump -------------------------------------------------------------------------

void Controll::write_fields(platform::Fields& f) const {
    // Gives out the state under the members' own names and changes nothing. Colours go through
    // colour_text so that each takes a single entry.
    f.add("LastColor", colour_text(LastColor));
    f.add("firtspoint", firtspoint);
    f.add("RNDspeicher2", RNDspeicher2);
    f.add("Solution", Solution);
    f.add("Solution2", Solution2);
    f.add("Solution3", Solution3);
    f.add("Solution4", Solution4);
    f.add("Number1", Number1);
    f.add("Number2", Number2);
    f.add("TimeRun", TimeRun);
    f.add("ReviveCost", ReviveCost);
    f.add("Gameover", Gameover);
    f.add("Level", Level);
    f.add("TimeLeft", TimeLeft);
    f.add("TimeLeft2", TimeLeft2);
    f.add("Gesammtzeit", Gesammtzeit);
    f.add("hunderter", hunderter);
    f.add("GewonneneXP", GewonneneXP);
    f.add("Lost", Lost);
    f.add("AusgewählteFarbvariration", AusgewählteFarbvariration);
    f.add("COL1", colour_text(COL1));
    f.add("COL2", colour_text(COL2));
    f.add("COL3", colour_text(COL3));
    f.add("COL4", colour_text(COL4));
    f.add("Move_Y", Move_Y);
    f.add("Move_X", Move_X);
    f.add("Geschwindigkeit", Geschwindigkeit);
    f.add("RICHTUNG", RICHTUNG);
    f.add("Punkte", Punkte);
    f.add("AntwortFarbe", colour_text(AntwortFarbe));
    f.add("RNDspeicher", RNDspeicher);
    f.add("Modus", Modus);
    f.add("Cue", Cue);
    // Each word gets an entry of its own with the index in its name, from ColorNames[0] on.
    for (std::size_t k = 0; k < ColorNames.size(); ++k)
        f.add("ColorNames[" + std::to_string(k) + "]", ColorNames[k]);
    f.add("FirstGame", FirstGame);
    f.add("Daily", Daily);
    f.add("DailyDate", DailyDate);
    f.add("DailyFirst", DailyFirst);
}

} // namespace play
