#include "menu_scene.hpp"

#include "menue.hpp"

#include <content/look.hpp>
#include <content/scenes.hpp>
#include <platform/text.hpp>
#include <string>

namespace menu {

namespace {

using platform::Button;
using platform::Color;
using platform::Image;
using platform::Object;
using platform::Picture;
using platform::Scene;
using platform::Shape;
using platform::Text;
using platform::Vec3;
namespace theme = look::theme;

constexpr Color dark_ink = platform::rgb(0x1a1626);
constexpr Color dim_veil = platform::rgb(0x000000, 0.62f);

struct Builder {
    Scene& scene;

    const Picture& picture(std::string name, Shape shape, Color fill, Color accent,
                           std::string glyph = {}, platform::Look look = platform::Look::Plain) {
        return scene.add_picture({std::move(name), shape, fill, accent, std::move(glyph), look});
    }

    Text& text(std::string name, Object* parent, std::string value, Vec3 at, float font,
               Color color = theme::ink, bool bold = false, Vec3 size = {}) {
        auto& t = scene.add<Text>(std::move(name), parent);
        t.text = std::move(value);
        t.local_position = at;
        t.font_size = font;
        t.color = color;
        t.bold = bold;
        t.size = size.x > 0
                     ? size
                     : Vec3{font * 0.62f * static_cast<float>(t.text.size()) + font, font * 1.3f};
        return t;
    }

    Image& image(std::string name, Object* parent, const Picture* pic, Vec3 at, Vec3 size,
                 Color color = Color::white()) {
        auto& im = scene.add<Image>(std::move(name), parent);
        im.picture = pic;
        im.local_position = at;
        im.size = size;
        im.color = color;
        return im;
    }

    Button& button(std::string name, Object* parent, const Picture* pic, Vec3 at, Vec3 size) {
        auto& b = scene.add<Button>(std::move(name), parent);
        b.picture = pic;
        b.local_position = at;
        b.size = size;
        return b;
    }
};

struct ModeTile {
    const char* object;
    const char* label;
    const char* glyph;
    std::uint32_t fill;
    std::uint32_t shade;
    const char* operation;
    void (Menue::*press)();
    Vec3 at;
};

struct NavButton {
    const char* object;
    const char* icon;
    const char* label;
    Color icon_color;
    const char* operation;
    void (Menue::*press)();
    float x;
};

} // namespace

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    auto scene =
        std::make_unique<Scene>(std::string(content::scene::menu.name), content::scene::menu.index);
    scene->clear_color = theme::backdrop;
    auto controller = std::make_unique<Menue>(ctx);
    Menue* m = controller.get();
    Builder ui{*scene};

    const Picture& backdrop = ui.picture("MenuBackdrop", Shape::Rect, theme::backdrop,
                                         platform::rgb(0x2a2142), {}, platform::Look::Gradient);
    const Picture& pill = ui.picture("Pill", Shape::RoundRect, theme::panel, theme::panel_light);
    const Picture& coin = ui.picture("Coin", Shape::Disc, theme::coin, platform::rgb(0xb8860b));
    const Picture& diamond =
        ui.picture("Diamond", Shape::Gem, theme::diamond, platform::rgb(0x2a8fb0));
    const Picture& lock_look = ui.picture("LockedTile", Shape::RoundRect, theme::locked,
                                          theme::ink_dim, "LOCKED", platform::Look::Diagonal);

    ui.image("Backdrop", nullptr, &backdrop, {0, 0},
             {platform::canvas_width, platform::canvas_height});

    // Balances.
    auto& coin_pill = ui.image("CoinPill", nullptr, &pill, {-215, 650}, {320, 84});
    ui.image("CoinIcon", &coin_pill, &coin, {-118, 0}, {56, 56});
    m->COINS = &ui.text("COINS", &coin_pill, "0", {22, 0}, 44, theme::coin, true, {220, 60});
    auto& dia_pill = ui.image("DiamondPill", nullptr, &pill, {215, 650}, {320, 84});
    ui.image("DiamondIcon", &dia_pill, &diamond, {-118, 0}, {56, 56});
    m->DIA = &ui.text("DIA", &dia_pill, "0", {22, 0}, 44, theme::diamond, true, {220, 60});

    // Level badge and bar. The bar's frame is stretched twice in x, so its
    // 248-unit bar grows rightwards from a fixed left edge as it fills.
    const Picture& badge = ui.picture("LevelBadge", Shape::Circle, theme::accent, dark_ink);
    auto& level_badge = ui.image("LevelBadge", nullptr, &badge, {-290, 545}, {112, 112});
    ui.text("LevelCaption", &level_badge, "LEVEL", {0, 28}, 20, dark_ink, true);
    m->Level = &ui.text("Level", &level_badge, "1", {0, -10}, 48, dark_ink, true, {100, 56});
    auto& bar_frame =
        scene->add<Object>("LevelBarFrame", nullptr, platform::Kind::Empty, platform::Space::UI);
    bar_frame.local_position = {-420, 545};
    bar_frame.local_scale = {2, 1, 1};
    const Picture& track =
        ui.picture("LevelTrack", Shape::RoundRect, theme::panel_light, theme::panel);
    ui.image("LevelTrack", &bar_frame, &track, {245, 0}, {256, 40});
    const Picture& fill = ui.picture("LevelFill", Shape::RoundRect, theme::good,
                                     platform::rgb(0x7ff0bf), {}, platform::Look::Gradient);
    m->LevelBalken = &ui.image("LevelBalken", &bar_frame, &fill, {121, 0, -1}, {248, 30});
    m->LevelBalken->local_scale = {0, 1, 1};

    // Title and the record of the last mode played.
    ui.text("Title", nullptr, "Edgewise", {0, 425}, 84, theme::ink, true, {700, 100});
    m->HighscoreText =
        &ui.text("HighscoreText", nullptr, "Best: ", {0, 345}, 38, theme::accent, true, {600, 50});

    // Mode tiles.
    const ModeTile tiles[] = {
        {"Color",
         "Color",
         "\u25CF",
         0x3e8ef7,
         0x1c4fa8,
         "ColorPlay",
         &Menue::ColorPlay,
         {-185, 175}},
        {"FontColor",
         "Font or Color",
         "Aa",
         0x9b5de5,
         0x5b2a9e,
         "FontColorPlay",
         &Menue::FontColorPlay,
         {185, 175}},
        {"Math", "Math", "\u00F7", 0x00b894, 0x006b56, "MathPlay", &Menue::MathPlay, {-185, -55}},
        {"ColorRemeber",
         "Color Remember",
         "\u21BA",
         0xf3722c,
         0xa13e0c,
         "ColorRemeberPlay",
         &Menue::ColorRemeberPlay,
         {185, -55}},
    };
    for (const ModeTile& t : tiles) {
        const Picture& normal =
            ui.picture(std::string(t.object) + "Picture", Shape::RoundRect, platform::rgb(t.fill),
                       platform::rgb(t.shade), t.glyph, platform::Look::Gradient);
        Button& b = ui.button(t.object, nullptr, &normal, t.at, {340, 210});
        ui.text(std::string(t.object) + "Label", &b, t.label, {0, -76}, 34, theme::ink, true);
        auto press = t.press;
        b.bind(t.operation, [m, press] { (m->*press)(); });
        if (std::string_view(t.object) == "FontColor") m->FontColor = &b;
        if (std::string_view(t.object) == "Math") m->Math = &b;
        if (std::string_view(t.object) == "ColorRemeber") m->ColorRemeber = &b;
    }
    auto locked_copy = [&](const char* name) {
        Picture p = lock_look;
        p.name = name;
        return &scene->add_picture(std::move(p));
    };
    m->MathLocked = locked_copy("MathLocked");
    m->FontOrColorLocked = locked_copy("FontOrColorLocked");
    m->ColorRememberLocked = locked_copy("ColorRememberLocked");

    // Time-Run switch: the indicator covers the switch while it is on.
    auto& tr_row = ui.image("TimeRunRow", nullptr, &pill, {0, -245}, {720, 112});
    m->TimeRun_T =
        &ui.text("TimeRun_T", &tr_row, "Time-Run off", {-120, 14}, 42, theme::ink, true, {440, 56});
    ui.text("TimeRunHint", &tr_row, "30 seconds for the whole run", {-120, -28}, 24, theme::ink_dim,
            false, {440, 32});
    const Picture& switch_off =
        ui.picture("TimeRunPicture", Shape::RoundRect, theme::panel_light, theme::ink_dim, "OFF");
    Button& tr_button = ui.button("TimeRun_B", &tr_row, &switch_off, {240, 0}, {200, 84});
    tr_button.bind("TimeRunToggel", [m] { m->TimeRunToggel(); });
    m->TimeRun_B = &tr_button;
    const Picture& switch_on =
        ui.picture("TimeRunOn", Shape::RoundRect, theme::good, dark_ink, "ON");
    m->TimeRun_I = &ui.image("TimeRun_I", &tr_button, &switch_on, {0, 0}, {200, 84});
    m->TimeRun_I->local_scale = Vec3::zero();
    m->TimeRunLocked = locked_copy("TimeRunLocked");

    // Replay the last game's settings.
    const Picture& replay = ui.picture("AgainPlayPicture", Shape::RoundRect, theme::accent,
                                       platform::rgb(0xffd36b), {}, platform::Look::Gradient);
    Button& again = ui.button("AgainPlayButton", nullptr, &replay, {0, -380}, {720, 100});
    ui.text("AgainPlayLabel", &again, "\u21BB  Play again", {0, 0}, 44, dark_ink, true);
    again.bind("AgainPlay", [m] { m->AgainPlay(); });

    // Shop, records and the bonus panel.
    const Picture& nav =
        ui.picture("NavPicture", Shape::RoundRect, theme::panel_light, theme::panel);
    const NavButton navs[] = {
        {"ShopButton", "\u2666", "Shop", theme::diamond, "OpenShop", &Menue::OpenShop, -250},
        {"RecordsButton", "\u2605", "Records", theme::accent, "OpenScore", &Menue::OpenScore, 0},
        {"DailyBonusButton", "\u2600", "Bonus", theme::coin, "ShowDaiylyBonus",
         &Menue::ShowDaiylyBonus, 250},
    };
    for (const NavButton& n : navs) {
        Button& b = ui.button(n.object, nullptr, &nav, {n.x, -525}, {220, 130});
        ui.text(std::string(n.object) + "Icon", &b, n.icon, {0, 20}, 48, n.icon_color, true);
        ui.text(std::string(n.object) + "Label", &b, n.label, {0, -36}, 30, theme::ink, true);
        auto press = n.press;
        b.bind(n.operation, [m, press] { (m->*press)(); });
    }

    // Countdown to the next bonus, under the bonus button; drawn at half scale.
    m->NextdailyBonosText = &ui.text("NextdailyBonosText", nullptr, "Next bonus", {250, -626}, 52,
                                     theme::ink_dim, false, {420, 64});
    m->NextdailyBonosText->local_scale = {0.5f, 0.5f, 0.5f};
    m->NextBonus =
        &ui.text("NextBonus", nullptr, "", {250, -666}, 68, theme::coin, true, {420, 80});
    m->NextBonus->local_scale = {0.5f, 0.5f, 0.5f};
    m->NOdailyBonus = &ui.text("NOdailyBonus", nullptr, "switched off", {250, -668}, 28,
                               theme::danger, true, {300, 40});
    m->NOdailyBonus->local_scale = Vec3::zero();

    // The bonus panel, last so it lies over everything. Its veil covers the
    // whole canvas at the panel's scale and keeps taps off the menu below.
    constexpr float s = Menue::panel_scale;
    auto& panel = ui.image("DailyBonus", nullptr, nullptr, {0, 0},
                           {platform::canvas_width / s, platform::canvas_height / s}, dim_veil);
    panel.blocks_input = true;
    panel.local_scale = Vec3::zero();
    m->DailyBonus = &panel;
    const Picture& card_look =
        ui.picture("BonusCard", Shape::RoundRect, platform::rgb(0x221d33), theme::accent);
    auto& card = ui.image("DailyBonusCard", &panel, &card_look, {0, 0}, {224, 400});
    card.blocks_input = true;
    ui.text("DailyBonusTitle", &card, "Daily Bonus", {0, 172}, 22, theme::accent, true);
    ui.text("DailyBonusHint", &card, "Come back every day!", {0, 148}, 9, theme::ink_dim);

    const Picture& mark =
        ui.picture("DayMark", Shape::RoundRect, theme::panel_light, theme::accent);
    for (std::size_t i = 0; i < m->DayCheck.size(); ++i) {
        const std::string name = "DayCheck[" + std::to_string(i) + "]";
        const float x = -68.0f + 68.0f * static_cast<float>(i % 3);
        const float y = 100.0f - 70.0f * static_cast<float>(i / 3);
        Image& day = ui.image(name, &card, &mark, {x, y}, {52, 54});
        day.local_scale = {0.8f, 0.8f, 0.8f};
        ui.text(name + "Day", &day, "Day " + std::to_string(i + 1), {0, 14}, 10, theme::ink_dim,
                true);
        const Menue::Reward& r = Menue::rewards[i];
        const bool coins = r.coins > 0;
        ui.image(name + "Icon", &day, coins ? &coin : &diamond, {-12, -10}, {14, 14});
        ui.text(name + "Reward", &day, platform::to_text(coins ? r.coins : r.diamonds), {9, -10},
                11, coins ? theme::coin : theme::diamond, true);
        m->DayCheck[i] = &day;
    }

    const Picture& cont =
        ui.picture("ContinuePicture", Shape::RoundRect, theme::accent, platform::rgb(0xffd36b));
    Button& cont_button = ui.button("ContinueButton", &card, &cont, {0, -172}, {150, 36});
    ui.text("ContinueLabel", &cont_button, "Continue", {0, 0}, 13, dark_ink, true);
    cont_button.bind("ContinuePressed", [m] { m->ContinuePressed(); });

    scene->set_controller(std::move(controller));
    return scene;
}

} // namespace menu
