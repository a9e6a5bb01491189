#include "play_scene.hpp"

#include "controll.hpp"

#include <content/look.hpp>
#include <content/scenes.hpp>
#include <profile/keys.hpp>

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

platform::Text& text(platform::Scene& s, std::string name, Vec3 at, float font, Vec3 size,
                     platform::Object* parent = nullptr, Color colour = theme::ink,
                     bool bold = false) {
    auto& t = s.add<platform::Text>(std::move(name), parent);
    t.local_position = at;
    t.font_size = font;
    t.size = size;
    t.color = colour;
    t.bold = bold;
    return t;
}

} // namespace

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    auto scene = std::make_unique<platform::Scene>(std::string(content::scene::play.name),
                                                   content::scene::play.index);
    auto& s = *scene;
    s.clear_color = theme::backdrop;
    auto c = std::make_unique<Controll>(ctx);
    Controll& k = *c;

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

    auto picture = [&](const char* name, Shape shape, Color fill, Color accent,
                       const char* glyph = "",
                       platform::Look look = platform::Look::Plain) -> const Picture& {
        return s.add_picture({name, shape, fill, accent, glyph, look});
    };
    // Front ends tint a picture by its element's colour, so shapes that take
    // their colour from the element are white.
    const Picture& rounded = picture("Rounded", Shape::RoundRect, Color::white(), Color::white());
    const Picture& panel = picture("Panel", Shape::RoundRect, Color::white(), theme::accent);
    const Picture& go = picture("ButtonGo", Shape::RoundRect, Color::white(), theme::ink);
    const Picture& coin = picture("Coin", Shape::Disc, theme::coin, platform::rgb(0xb8860b), "$");
    const Picture& diamond =
        picture("Diamond", Shape::Gem, theme::diamond, platform::rgb(0x2a8fb0));
    const Picture& colour_pill = picture("ColourPill", Shape::RoundRect, theme::accent, theme::coin,
                                         "", platform::Look::Gradient);

    // ---- world: background, time bar, edges, task card ----
    auto& bg = s.add<platform::MeshRenderer>("Hintergrund");
    bg.local_position = {0, 0, 10};
    bg.size = {2 * platform::world_half_width + 0.1f, 2 * platform::world_half_height + 0.1f};
    bg.material = k.Background1;
    k.Hintergrund = &bg;

    auto& track = s.add<platform::SpriteRenderer>("TimeTrack");
    track.local_position = {0, 4.86f, -0.9f};
    track.size = {4.2f, 0.12f};
    track.color = theme::panel_light;
    track.picture = &rounded;

    // 3 units wide at scale 1, so the bar's left end stays put as it shrinks.
    auto& bar = s.add<platform::SpriteRenderer>("ZEITBALKEN");
    bar.size = {3, 0.12f / 0.09f};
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
    k.spriteRenderer_TOP = &edge("spriteRenderer_TOP", {0, 4.4f, 0}, {4.6f, 0.34f});
    k.spriteRenderer_DOWN = &edge("spriteRenderer_DOWN", {0, -4.4f, 0}, {4.6f, 0.34f});
    k.spriteRenderer_LEFT = &edge("spriteRenderer_LEFT", {-2.55f, 0, 0}, {0.34f, 6.6f});
    k.spriteRenderer_RIGHT = &edge("spriteRenderer_RIGHT", {2.55f, 0, 0}, {0.34f, 6.6f});

    auto& card = s.add<platform::Object>("card", nullptr, platform::Kind::Empty, Space::World);
    card.size = {2.3f, 2.3f};
    k.card = &card;
    auto& frame = s.add<platform::SpriteRenderer>("CardFrame", &card);
    frame.local_position = {0, 0, 0.1f};
    frame.size = {2.3f, 2.3f};
    frame.color = theme::ink;
    frame.picture = &rounded;
    auto& face = s.add<platform::MeshRenderer>("Rend", &card);
    face.size = {2.08f, 2.08f};
    face.material = k.RED;
    k.Rend = &face;
    // The word is written in the face's own colour: a neutral plate and an
    // outline keep light and dark inks alike readable.
    auto& plate = s.add<platform::SpriteRenderer>("WordPlate", &card);
    plate.local_position = {0, 0, -0.05f};
    plate.size = {2.0f, 0.66f};
    plate.color = platform::rgb(0x8a8797);
    plate.picture = &rounded;
    if (ctx.store.get_int(profile::MODUS, 0) != profile::FontOrColorMode)
        plate.local_scale = hidden;
    auto& task = s.add<platform::Text3D>("ColorText", &card);
    task.local_position = {0, 0, -0.1f};
    task.size = {1.95f, 0.6f};
    task.font_size = 0.36f; // "TURQUOISE" fits the plate
    task.color = theme::backdrop;
    task.outlined = ctx.store.get_int(profile::MODUS, 0) == profile::FontOrColorMode;
    k.ColorText = &task;

    // ---- UI below the summary: edge numbers, hints, HUD ----
    constexpr Vec3 number_size{220, 100};
    // Gold, so the answers read apart from the white points line.
    k.TopText = &text(s, "TopText", {0, 626}, 88, number_size, nullptr, theme::accent, true);
    k.DownText = &text(s, "DownText", {0, -626}, 88, number_size, nullptr, theme::accent, true);
    k.LeftText = &text(s, "LeftText", {-318, 0}, 80, {160, 100}, nullptr, theme::accent, true);
    k.RightText = &text(s, "RightText", {318, 0}, 80, {160, 100}, nullptr, theme::accent, true);

    auto& pill = s.add<platform::Image>("Rechteck");
    pill.local_position = {0, 240};
    pill.size = {250, 86};
    pill.picture = &colour_pill;
    pill.color = Color::white();
    pill.local_scale = hidden;
    text(s, "RechteckLabel", {0, 0}, 44, {230, 60}, &pill, theme::backdrop, true).text = "COLOR";
    k.Rechteck = &pill;

    auto hint = [&](const char* name, const char* line1, const char* line2) {
        auto& h = s.add<platform::Image>(name);
        h.local_position = {0, -300};
        h.size = {660, 170};
        h.picture = &panel;
        h.color = theme::panel;
        h.active = false;
        text(s, std::string(name) + "Line1", {0, 30}, 38, {620, 50}, &h).text = line1;
        text(s, std::string(name) + "Line2", {0, -30}, 38, {620, 50}, &h).text = line2;
        return &h;
    };
    k.FirstGameInfo1 =
        hint("FirstGameInfo1", "Swipe the card toward", "the edge of the same colour");
    k.FirstGameInfo2 = hint("FirstGameInfo2", "Only the colour counts,", "not the pattern. Swipe!");

    // Points top left and diamonds top right keep the top edge free for its answer.
    auto& points = text(s, "PunkteAnzeige", {-250, 540}, 72, {220, 90}, nullptr, theme::ink, true);
    points.align = Align::Left;
    points.text = "0";
    k.PunkteAnzeige = &points;
    auto& dia_icon = s.add<platform::Image>("DiasIcon");
    dia_icon.local_position = {262, 540};
    dia_icon.size = {46, 46};
    dia_icon.picture = &diamond;
    dia_icon.color = Color::white();
    auto& dias = text(s, "Dias", {330, 540}, 40, {90, 50}, nullptr, theme::ink, true);
    dias.text = "0";
    k.Dias = &dias;

    // Panels over the card are opaque, so the card does not show through.
    constexpr Color solid_panel = platform::rgb(0x221d33);

    // ---- revive offer ----
    auto& revive = s.add<platform::Image>("Revive_I");
    revive.size = {720 / panel_scale, 420 / panel_scale};
    revive.picture = &panel;
    revive.color = solid_panel;
    revive.blocks_input = true;
    revive.local_scale = hidden;
    k.Revive_I = &revive;
    text(s, "ReviveTitle", {0, 25}, 60 / panel_scale, {220, 25}, &revive, theme::ink, true).text =
        "Continue?";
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
    auto& price = text(s, "Revive_B", {35, 0}, 48, {200, 70}, &revive_button, theme::ink, true);
    price.text = "1x";
    k.Revive_B = &price;

    // ---- game-over summary ----
    auto& backdrop = s.add<platform::SpriteRenderer>("TEXTHINTERGRUND", nullptr, Space::UI);
    backdrop.size = {720 / 2.224688f, 912 / 1.2f};
    backdrop.color = solid_panel;
    backdrop.picture = &panel;
    backdrop.local_scale = hidden;
    k.TEXTHINTERGRUND = &backdrop;

    k.StatusAnzeige =
        &text(s, "StatusAnzeige", {0, 380}, 80, {680, 100}, nullptr, theme::danger, true);
    k.Highscore = &text(s, "Highscore", {0, 300}, 44, {680, 60}, nullptr, theme::accent, true);
    k.ABCtext = &text(s, "ABCtext", {0, 240}, 56, {680, 70}, nullptr, theme::ink, true);

    auto& answer = s.add<platform::Image>("AnswerColorImage");
    answer.local_position = {0, 140};
    answer.size = {130, 130};
    answer.picture = &rounded;
    answer.local_scale = hidden;
    k.AnswerColorImage = &answer;

    k.hundreds = &text(s, "hundreds", {0, 40}, 40, {680, 56});
    k.single = &text(s, "single", {0, -20}, 40, {680, 56});
    k.total = &text(s, "total", {0, -90}, 52, {680, 66}, nullptr, theme::ink, true);
    k.LEVELUPTEXT = &text(s, "LEVELUPTEXT", {0, -180}, 56, {680, 70}, nullptr, theme::accent, true);

    auto reward = [&](const char* name, const Picture& pic, Color colour) {
        auto& r = s.add<platform::Image>(name);
        r.local_position = {-80, -270};
        r.size = {80, 80};
        r.picture = &pic;
        r.color = colour;
        r.local_scale = hidden;
        return &r;
    };
    k.Münzen_I = reward("Münzen_I", coin, Color::white());
    k.Diamanten = reward("Diamanten", diamond, Color::white());
    k.AnzahlText = &text(s, "AnzahlText", {40, -270}, 56, {200, 70}, nullptr, theme::ink, true);

    auto& next = s.add<platform::Button>("continue_B");
    next.local_position = {0, -380};
    next.size = {420, 110};
    next.picture = &go;
    next.color = theme::good;
    next.local_scale = hidden;
    next.bind("ToMenü", [&k] { k.ToMenü(); });
    k.continue_B = &next;
    text(s, "continueLabel", {0, 0}, 46, {400, 60}, &next, theme::ink, true).text = "Continue";

    scene->set_controller(std::move(c));
    return scene;
}

} // namespace play
