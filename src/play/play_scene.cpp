#include "play_scene.hpp"

#include "controll.hpp"

#include <content/daily.hpp>
#include <content/intro.hpp>
#include <content/look.hpp>
#include <content/modes.hpp>
#include <content/scenes.hpp>
#include <content/ui.hpp>
#include <profile/encodings.hpp>
#include <profile/keys.hpp>
#include <profile/options_reader.hpp>

namespace play {

using platform::Align;
using platform::Color;
using platform::Picture;
using platform::Shape;
using platform::Space;
using platform::Vec3;
namespace theme = look::theme;

namespace {

constexpr Vec3 hidden{0, 0, 0};

// The revive panel is shown at scale 3, so everything inside it is laid out
// in a third of canvas units.
constexpr float panel_scale = 3;

} // namespace

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    auto scene = content::new_scene(content::scene::play);
    auto& s = *scene;
    auto c = std::make_unique<Controll>(ctx);
    Controll& k = *c;
    content::SceneBuilder ui{s, content::text_scale(ctx.store)};

    // Materials: the twelve backgrounds and the five palettes.
    for (int n = 0; n < 12; ++n)
        k.*Controll::background_fields()[static_cast<std::size_t>(n)] =
            &s.add_material(look::background(n));
    for (int p = 0; p < 5; ++p)
        for (int colour = 0; colour < 4; ++colour)
            for (int second = 0; second < 2; ++second)
                k.*Controll::palette_fields()[static_cast<std::size_t>(p)]
                                             [static_cast<std::size_t>(colour + 4 * second)] =
                    &s.add_material(look::palette_material(p, colour, second == 1));

    // Front ends tint a picture by its element's colour, so shapes that take
    // their colour from the element are white.
    const Picture& rounded =
        ui.picture("Rounded", Shape::RoundRect, Color::white(), Color::white());
    const Picture& panel = ui.picture("Panel", Shape::RoundRect, Color::white(), theme::accent);
    const Picture& go = ui.picture("ButtonGo", Shape::RoundRect, Color::white(), theme::ink);
    const Picture& coin =
        ui.picture("Coin", Shape::Disc, theme::coin, theme::coin_rim, theme::coin_mark);
    const Picture& diamond =
        ui.picture("Diamond", Shape::Gem, theme::diamond, platform::rgb(0x2a8fb0));
    const Picture& colour_pill = ui.picture("ColourPill", Shape::RoundRect, theme::accent,
                                            theme::coin, "", platform::Look::Gradient);

    // ---- world: background, time bar, edges, task card ----
    auto& bg = s.add<platform::MeshRenderer>("Hintergrund");
    bg.local_position = {0, 0, 10};
    bg.size = {2 * platform::world_half_width + 0.1f, 2 * platform::world_half_height + 0.1f};
    bg.material = k.Background1;
    k.Hintergrund = &bg;

    auto& track = s.add<platform::SpriteRenderer>("TimeTrack");
    track.local_position = {0, 4.86f, -0.9f};
    // Twice the old thickness, so the time reads at a glance.
    track.size = {4.2f, 0.26f};
    track.color = theme::panel_light;
    track.picture = &rounded;

    // 3 units wide at scale 1, so the bar's left end stays put as it shrinks.
    auto& bar = s.add<platform::SpriteRenderer>("ZEITBALKEN");
    bar.size = {3, 0.26f / 0.09f};
    bar.local_scale = {1.4f, 0.09f, 1};
    bar.local_position = {0, 4.86f, -1};
    bar.color = theme::accent;
    bar.picture = &rounded;
    k.ZEITBALKEN = &bar;

    auto edge = [&](const char* name, Vec3 at, Vec3 size) -> platform::SpriteRenderer& {
        auto& e = s.add<platform::SpriteRenderer>(name);
        e.local_position = at;
        e.size = size;
        e.picture = &rounded;
        return e;
    };
    // With the colour cue on, a light outline lies behind each edge bar, so
    // dark colours stand apart from dark backgrounds too.
    const std::array<std::pair<Vec3, Vec3>, 4> edge_places{{{{0, 4.4f, 0}, {4.6f, 0.34f}},
                                                            {{0, -4.4f, 0}, {4.6f, 0.34f}},
                                                            {{-2.55f, 0, 0}, {0.34f, 6.6f}},
                                                            {{2.55f, 0, 0}, {0.34f, 6.6f}}}};
    constexpr std::array<const char*, 4> edge_names{"TOP", "DOWN", "LEFT", "RIGHT"};
    for (std::size_t i = 0; i < 4; ++i) {
        auto& outline =
            s.add<platform::SpriteRenderer>(std::string("EdgeOutline_") + edge_names[i]);
        outline.local_position = edge_places[i].first + Vec3{0, 0, 0.05f};
        outline.size = edge_places[i].second + Vec3{0.12f, 0.12f, 0};
        outline.color = platform::rgb(0xf4f1ea);
        outline.picture = &rounded;
        outline.active = false;
        k.EdgeOutlines[i] = &outline;
    }
    k.spriteRenderer_TOP = &edge("spriteRenderer_TOP", edge_places[0].first, edge_places[0].second);
    k.spriteRenderer_DOWN =
        &edge("spriteRenderer_DOWN", edge_places[1].first, edge_places[1].second);
    k.spriteRenderer_LEFT =
        &edge("spriteRenderer_LEFT", edge_places[2].first, edge_places[2].second);
    k.spriteRenderer_RIGHT =
        &edge("spriteRenderer_RIGHT", edge_places[3].first, edge_places[3].second);
    const std::array<platform::Text3D**, 4> cue_fields{&k.Cue_TOP, &k.Cue_DOWN, &k.Cue_LEFT,
                                                       &k.Cue_RIGHT};
    const std::array<platform::SpriteRenderer*, 4> edges{
        k.spriteRenderer_TOP, k.spriteRenderer_DOWN, k.spriteRenderer_LEFT, k.spriteRenderer_RIGHT};
    for (std::size_t i = 0; i < 4; ++i) {
        auto& cue = s.add<platform::Text3D>(std::string("Cue_") + edge_names[i], edges[i]);
        cue.local_position = {0, 0, -0.05f};
        cue.size = {0.34f, 0.34f};
        cue.font_size = 0.3f;
        cue.color = platform::Color::white();
        cue.outlined = true;
        cue.active = false;
        *cue_fields[i] = &cue;
    }

    auto& card = s.add<platform::Object>("card", nullptr, platform::Kind::Empty, Space::World);
    // Parked after a wrong upward swipe (y 3.66) the card stays below the time bar.
    card.size = {2.14f, 2.14f};
    k.card = &card;
    auto& frame = s.add<platform::SpriteRenderer>("CardFrame", &card);
    frame.local_position = {0, 0, 0.1f};
    frame.size = {2.14f, 2.14f};
    frame.color = theme::ink;
    frame.picture = &rounded;
    auto& face = s.add<platform::MeshRenderer>("Rend", &card);
    face.size = {1.94f, 1.94f};
    face.material = k.RED;
    k.Rend = &face;
    // The word is written in the face's own colour: a neutral plate and an
    // outline keep light and dark inks alike readable.
    auto& plate = s.add<platform::SpriteRenderer>("WordPlate", &card);
    plate.local_position = {0, 0, -0.05f};
    plate.size = {1.86f, 0.62f};
    plate.color = platform::rgb(0x8a8797);
    plate.picture = &rounded;
    if (profile::read_mode(ctx.store) != profile::FontOrColorMode) plate.local_scale = hidden;
    auto& task = s.add<platform::Text3D>("ColorText", &card);
    task.local_position = {0, 0, -0.1f};
    task.size = {1.82f, 0.56f};
    task.font_size = 0.33f; // "TURQUOISE" fits the plate
    task.color = theme::backdrop;
    task.outlined = profile::read_mode(ctx.store) == profile::FontOrColorMode;
    k.ColorText = &task;
    // The card's colour cue: in the middle of a plain face, above the word
    // in Font-or-Color so the word stays whole.
    auto& card_cue = s.add<platform::Text3D>("Cue_Card", &card);
    const bool word_mode = profile::read_mode(ctx.store) == profile::FontOrColorMode;
    card_cue.local_position = {0, word_mode ? 0.64f : 0, -0.12f};
    card_cue.size = {0.8f, 0.8f};
    card_cue.font_size = word_mode ? 0.46f : 0.7f;
    card_cue.color = platform::Color::white();
    card_cue.outlined = true;
    card_cue.active = false;
    k.Cue_Card = &card_cue;

    // ---- UI below the summary: edge numbers, hints, HUD ----
    constexpr Vec3 number_size{220, 100};
    // Gold, so the answers read apart from the white points line.
    k.TopText = &ui.text("TopText", nullptr, {0, 626}, number_size, "", 88, theme::accent, true);
    k.DownText = &ui.text("DownText", nullptr, {0, -626}, number_size, "", 88, theme::accent, true);
    k.LeftText = &ui.text("LeftText", nullptr, {-318, 0}, {160, 100}, "", 80, theme::accent, true);
    k.RightText = &ui.text("RightText", nullptr, {318, 0}, {160, 100}, "", 80, theme::accent, true);

    auto& pill = s.add<platform::Image>("Rechteck");
    pill.local_position = {0, 240};
    pill.size = {250, 86};
    pill.picture = &colour_pill;
    pill.color = Color::white();
    pill.local_scale = hidden;
    ui.text("RechteckLabel", &pill, {0, 0}, {230, 60}, "COLOR", 44, theme::backdrop, true);
    k.Rechteck = &pill;
    // Both hints are pills of one shape, so "ABC" reads as a rule like "COLOR"
    // and not as a word to match; ABCtext itself is drawn on this one.
    const Picture& word_pill_look =
        ui.picture("WordPillLook", Shape::RoundRect, theme::diamond, platform::rgb(0x2a8fb0), "",
                   platform::Look::Gradient);
    auto& word_pill = s.add<platform::Image>("WordPill");
    word_pill.local_position = {0, 240};
    word_pill.size = {250, 86};
    word_pill.picture = &word_pill_look;
    word_pill.color = Color::white();
    word_pill.local_scale = hidden;
    k.WordPill = &word_pill;

    auto hint = [&](const char* name, const char* line1, const char* line2) {
        auto& h = s.add<platform::Image>(name);
        h.local_position = {0, -300};
        h.size = {660, 170};
        h.picture = &panel;
        h.color = theme::panel;
        h.active = false;
        ui.text(std::string(name) + "Line1", &h, {0, 30}, {620, 50}, line1, 38);
        ui.text(std::string(name) + "Line2", &h, {0, -30}, {620, 50}, line2, 38);
        return &h;
    };
    k.FirstGameInfo1 =
        hint("FirstGameInfo1", "Swipe the card toward", "the edge of the same colour");
    k.FirstGameInfo2 = hint("FirstGameInfo2", "Only the colour counts,", "not the pattern. Swipe!");
    k.FirstGameReal = hint("FirstGameReal", "Now for real:", "you have 3 seconds a card");
    // A fingertip that slides from the card to the right edge.
    const Picture& tip = ui.picture("Fingertip", Shape::Disc, Color::white(), theme::accent);
    auto& hand = ui.image("TutorialHand", nullptr, {0, 0}, {86, 86}, tip, Color{1, 1, 1, 0.85f});
    ui.image("TutorialHandRing", &hand, {0, 0}, {130, 130}, ui.picture(Shape::Ring, Color::white()),
             Color{1, 1, 1, 0.5f});
    hand.local_scale = hidden;
    k.TutorialHand = &hand;

    // Points top left and diamonds top right keep the top edge free for its answer.
    // Left of where a card parked at the top can reach.
    auto& points =
        ui.text("PunkteAnzeige", nullptr, {-282, 548}, {200, 90}, "0", 72, theme::ink, true);
    points.align = Align::Left;
    k.PunkteAnzeige = &points;
    auto& dia_icon = s.add<platform::Image>("DiasIcon");
    dia_icon.local_position = {262, 548};
    dia_icon.size = {46, 46};
    dia_icon.picture = &diamond;
    dia_icon.color = Color::white();
    auto& dias = ui.text("Dias", nullptr, {330, 548}, {90, 50}, "0", 40, theme::ink, true);
    // Coins under the diamonds, clear of the right edge bar below them.
    auto& coin_icon = s.add<platform::Image>("PlayCoinsIcon");
    coin_icon.local_position = {262, 494};
    coin_icon.size = {40, 40};
    coin_icon.picture = &coin;
    coin_icon.color = Color::white();
    k.PlayCoins = &ui.text("PlayCoins", nullptr, {336, 494}, {104, 44}, "0", 34, theme::coin, true);
    k.TimeRunClock =
        &ui.text("TimeRunClock", nullptr, {350, 690}, {84, 40}, "", 30, theme::ink, true);
    k.TimeRunClock->align = Align::Right;
    k.TimeRunClock->active = false;
    k.Dias = &dias;

    // Panels over the card are opaque, so the card does not show through.
    constexpr Color solid_panel = platform::rgb(0x221d33);

    // ---- revive offer ----
    // The panel element is only the frame its parts scale with: a veil over the
    // whole canvas first, so the parked card and the edges sink back, then the box.
    constexpr Color veil = {0.04f, 0.03f, 0.08f, 0.72f};
    auto& revive = s.add<platform::Image>("Revive_I");
    revive.size = {720 / panel_scale, 420 / panel_scale};
    revive.color = Color{0, 0, 0, 0};
    revive.blocks_input = true;
    revive.local_scale = hidden;
    k.Revive_I = &revive;
    auto& revive_veil = s.add<platform::Image>("ReviveVeil", &revive);
    revive_veil.size = {2 * platform::canvas_width / panel_scale,
                        2 * platform::canvas_height / panel_scale};
    revive_veil.color = veil;
    auto& revive_box = s.add<platform::Image>("ReviveBox", &revive);
    revive_box.size = revive.size;
    revive_box.picture = &panel;
    revive_box.color = solid_panel;
    ui.text("ReviveTitle", &revive, {0, 33}, {220, 25}, "Continue?", 60 / panel_scale, theme::ink,
            true);
    auto& revive_track = s.add<platform::Image>("ReviveTrack", &revive);
    revive_track.local_position = {0, 53.6f};
    revive_track.size = {190, 12};
    revive_track.picture = &rounded;
    revive_track.color = theme::panel_light;
    // At x scale 0.35 the bar is 190 panel units wide, 95 each side of its centre.
    auto& countdown = s.add<platform::Image>("Zeitbalken2", &revive);
    countdown.size = {190 / 0.35f, 12 / 0.1666667f};
    countdown.local_scale = {0.35f, 0.1666667f, 1};
    countdown.local_position = {0, 53.6f};
    countdown.picture = &rounded;
    countdown.color = theme::accent;
    k.Zeitbalken2 = &countdown;

    k.ReviveReason = &ui.text("ReviveReason", &revive, {0, 8}, {220, 18}, "", 44 / panel_scale,
                              theme::danger, true);

    // ---- the right answer's mark, above the veil ----
    {
        const bool math = profile::read_mode(ctx.store) == profile::MathMode;
        const Picture& ring = ui.picture("AnswerRing", Shape::RoundRect, Color{0, 0, 0, 0},
                                         Color::white(), "", platform::Look::Outline);
        const float u = platform::canvas_height / (2 * platform::world_half_height);
        // Up, down, right, left: where the edge (or its number) is, and its size.
        const std::array<std::pair<Vec3, Vec3>, 4> colour_places{
            {{{0, 4.4f * u}, {4.6f * u, 0.34f * u}},
             {{0, -4.4f * u}, {4.6f * u, 0.34f * u}},
             {{2.55f * u, 0}, {0.34f * u, 6.6f * u}},
             {{-2.55f * u, 0}, {0.34f * u, 6.6f * u}}}};
        const std::array<std::pair<Vec3, Vec3>, 4> number_places{{{{0, 626}, {220, 100}},
                                                                  {{0, -626}, {220, 100}},
                                                                  {{318, 0}, {160, 100}},
                                                                  {{-318, 0}, {160, 100}}}};
        constexpr std::array<const char*, 4> names{"Up", "Down", "Right", "Left"};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& [at, size] = math ? number_places[i] : colour_places[i];
            std::string n = std::string("AnswerMark_") + names[i];
            auto& root = ui.image(n, nullptr, at, size, nullptr, Color{0, 0, 0, 0});
            Controll::Mark& m = k.AnswerMarks[i];
            m.root = &root;
            m.glow = &ui.image(n + ".Glow", &root, {}, size + Vec3{44, 44}, rounded);
            m.bar = &ui.image(n + ".Bar", &root, {}, size, rounded);
            ui.image(n + ".Ring", &root, {}, size + Vec3{18, 18}, ring, Color::white());
            m.symbol = &ui.text(n + ".Symbol", &root, {}, {48, 48}, "", 40, Color::white(), true);
            m.symbol->active = false;
            m.number =
                &ui.text(n + ".Number", &root, {}, size, "", i < 2 ? 88 : 80, theme::ink, true);
            m.number->active = false;
            root.local_scale = hidden;
        }
    }

    auto& revive_button = s.add<platform::Button>("Revive_BB");
    revive_button.local_position = {0, -100};
    revive_button.size = {380, 120};
    revive_button.picture = &go;
    revive_button.color = theme::good;
    revive_button.local_scale = hidden;
    revive_button.bind("REVIVE", [&k] { k.REVIVE(); });
    k.Revive_BB = &revive_button;
    auto& price_icon = s.add<platform::Image>("ReviveDiamond", &revive_button);
    price_icon.local_position = {-95, 0};
    price_icon.size = {60, 60};
    price_icon.picture = &diamond;
    price_icon.color = Color::white();
    auto& price =
        ui.text("Revive_B", &revive_button, {35, 0}, {200, 70}, "1x", 48, theme::ink, true);
    k.Revive_B = &price;

    // ---- game-over summary ----
    auto& backdrop = s.add<platform::SpriteRenderer>("TEXTHINTERGRUND", nullptr, Space::UI);
    // Tall enough to cover a card parked at the top: the summary stands alone.
    backdrop.size = {720 / 2.224688f, 1340 / 1.2f};
    backdrop.color = Color{0, 0, 0, 0};
    backdrop.local_scale = hidden;
    k.TEXTHINTERGRUND = &backdrop;
    auto& summary_veil = s.add<platform::SpriteRenderer>("SummaryVeil", &backdrop, Space::UI);
    summary_veil.size = {2 * platform::canvas_width / 2.224688f,
                         2 * platform::canvas_height / 1.2f};
    summary_veil.color = veil;
    auto& summary_box = s.add<platform::SpriteRenderer>("SummaryBox", &backdrop, Space::UI);
    summary_box.size = backdrop.size;
    summary_box.color = solid_panel;
    summary_box.picture = &panel;

    // One column, top down: what happened, the points, what the game reveals
    // (Math and Color Remember), the record, the XP, then the buttons; no
    // band is left empty for a reveal the mode does not have.
    // A daily game plays its date's mode, in the normal variant.
    const auto daily_date = content::daily::requested(ctx.store);
    const int played_mode =
        daily_date ? content::daily::mode_of(*daily_date) : profile::read_mode(ctx.store);
    const content::Mode& shown_mode =
        content::mode(content::known_mode(played_mode) ? played_mode : 0);
    const bool reveals = shown_mode.reveal != content::Reveal::Nothing;
    const float record_y = reveals ? 225 : 335;
    k.StatusAnzeige =
        &ui.text("StatusAnzeige", nullptr, {0, 560}, {680, 80}, "", 64, theme::danger, true);
    k.SummaryReason =
        &ui.text("SummaryReason", nullptr, {0, 496}, {680, 50}, "", 40, theme::ink_dim, true);
    k.Highscore =
        &ui.text("Highscore", nullptr, {0, record_y}, {680, 56}, "", 40, theme::accent, true);
    // Points end left of the middle and the coins start right of it, so large
    // text grows apart instead of into each other.
    k.SummaryPoints =
        &ui.text("SummaryPoints", nullptr, {-100, 420}, {420, 90}, "", 72, theme::ink, true);
    k.SummaryPoints->align = Align::Right;
    k.SummaryCoins =
        &ui.text("SummaryCoins", nullptr, {290, 420}, {170, 80}, "", 56, theme::coin, true);
    k.SummaryCoins->align = Align::Left;
    auto& earned_icon = s.add<platform::Image>("SummaryCoinIcon", k.SummaryCoins);
    earned_icon.local_position = {-120, 0};
    earned_icon.size = {50, 50};
    earned_icon.picture = &coin;
    earned_icon.color = Color::white();
    k.SummaryPoints->local_scale = hidden;
    k.SummaryCoins->local_scale = hidden;
    // The hint line above the card in play; in Math only the solved sum uses it.
    const bool math_summary = shown_mode.reveal == content::Reveal::Sum;
    k.ABCtext = &ui.text("ABCtext", nullptr, {0, math_summary ? 315.0f : 240.0f}, {680, 70}, "", 56,
                         theme::ink, true);

    auto& answer = s.add<platform::Image>("AnswerColorImage");
    answer.local_position = {0, 305};
    answer.size = {100, 100};
    answer.picture = &rounded;
    answer.local_scale = hidden;
    k.AnswerColorImage = &answer;

    k.XpHeading = &ui.text("XpHeading", nullptr, {0, record_y - 72}, {680, 46},
                           "Experience (XP) from this game", 32, theme::ink_dim, true);
    k.XpHeading->local_scale = hidden;
    k.hundreds = &ui.text("hundreds", nullptr, {0, record_y - 124}, {680, 52}, "", 38);
    k.single = &ui.text("single", nullptr, {0, record_y - 174}, {680, 52}, "", 38);
    k.total = &ui.text("total", nullptr, {0, record_y - 234}, {680, 64}, "", 50, theme::ink, true);
    // A pill behind the level-up line, so it stands out from the XP lines.
    const float level_y = record_y - 322;
    auto& glow = s.add<platform::Image>("LevelUpGlow");
    glow.local_position = {0, level_y};
    glow.size = {560, 84};
    glow.picture = &colour_pill;
    glow.color = Color::white();
    glow.local_scale = hidden;
    k.LevelUpGlow = &glow;
    k.LEVELUPTEXT =
        &ui.text("LEVELUPTEXT", nullptr, {0, level_y}, {540, 70}, "", 52, theme::backdrop, true);

    auto reward = [&](const char* name, const Picture& pic, Color colour) {
        auto& r = s.add<platform::Image>(name);
        r.local_position = {-80, level_y - 80};
        r.size = {80, 80};
        r.picture = &pic;
        r.color = colour;
        r.local_scale = hidden;
        return &r;
    };
    k.Münzen_I = reward("Münzen_I", coin, Color::white());
    k.Diamanten = reward("Diamanten", diamond, Color::white());
    k.AnzahlText =
        &ui.text("AnzahlText", nullptr, {40, level_y - 80}, {200, 70}, "", 56, theme::ink, true);

    // Continue stays where recorded games tap it; Play again sits below it.
    auto& next = s.add<platform::Button>("continue_B");
    next.local_position = {0, -380};
    next.size = {420, 110};
    next.picture = &go;
    next.color = theme::good;
    next.local_scale = hidden;
    next.bind("ToMenü", [&k] { k.ToMenü(); });
    k.continue_B = &next;
    ui.text("continueLabel", &next, {0, 0}, {400, 60}, "Continue", 46, theme::ink, true);
    auto& again = s.add<platform::Button>("PlayAgain_B");
    again.local_position = {0, -510};
    again.size = {420, 110};
    again.picture = &go;
    again.color = theme::accent;
    again.local_scale = hidden;
    again.bind("PlayAgain", [&k] { k.PlayAgain(); });
    k.PlayAgain_B = &again;
    ui.text("PlayAgainLabel", &again, {0, 0}, {400, 60}, "Play again", 46, theme::backdrop, true);

    // A daily game's Share and its replay where Play again would be (it has
    // none), and its result under them; hidden until the game over of a
    // daily game.
    auto& share = s.add<platform::Button>("Share_B");
    share.local_position = {-145, -510};
    share.size = {270, 110};
    share.picture = &go;
    share.color = theme::diamond;
    share.local_scale = hidden;
    share.bind("DailyShare", [&k] { k.DailyShare(); });
    k.Share_B = &share;
    ui.text("ShareLabel", &share, {0, 0}, {250, 60}, "Share", 46, theme::backdrop, true);
    auto& keep = s.add<platform::Button>("SaveReplay_B");
    keep.local_position = {145, -510};
    keep.size = {270, 110};
    keep.picture = &go;
    keep.color = theme::panel_light;
    keep.local_scale = hidden;
    keep.bind("DailySaveReplay", [&k] { k.DailySaveReplay(); });
    k.SaveReplay_B = &keep;
    ui.text("SaveReplayLabel", &keep, {0, 0}, {250, 60}, "Save replay", 38, theme::ink, true);
    k.DailyLine = &ui.text("DailyLine", nullptr, {0, -605}, {720, 56}, "", 26, theme::ink, true);
    k.DailyLine->local_scale = hidden;

    // ---- the intro card, over everything ----
    {
        int mode = played_mode;
        bool time_run = false;
        try {
            time_run = !daily_date && profile::read_time_run(ctx.store);
        } catch (const std::exception&) {
            // The start-up reports a bad value; the card is not worth a second report.
        }
        content::IntroCard card =
            content::build_intro_card(ui, "IntroCard", mode, profile::read_palette(ctx.store),
                                      profile::read_option(ctx.store, profile::opt_cue, false),
                                      time_run, "IntroPlay", [&k] { k.IntroPlay(); });
        if (content::intro_due(ctx.store, mode, time_run)) platform::show(*card.root);
        k.IntroCard = card.root;
    }

    scene->set_controller(std::move(c));
    return scene;
}

} // namespace play
