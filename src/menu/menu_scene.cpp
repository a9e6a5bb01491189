/*
 * Builds the menu: one function makes the pictures, texts and buttons, hands the controller
 * pointers to those it changes later, and binds the buttons to the controller's methods. The
 * controller is created first and moved into the scene last, so the texts and scales set here are
 * a start state, which its scene_start then brings in line with the store. What is hidden stays in
 * the scene at scale zero, and the controller reads some of these scales as state. Later additions
 * lie over earlier ones, so the order of the blocks matters.
 */
#include "menu_scene.hpp"

#include "menue.hpp"

#include <content/look.hpp>
#include <content/modes.hpp>
#include <content/scenes.hpp>
#include <content/ui.hpp>
#include <platform/text.hpp>
#include <profile/encodings.hpp>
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
// A locked mode keeps its colour, darker and greyer, so it reads as waiting.
Color dimmed(Color c) {
    // The weights add up to 1, so a grey stays grey and is just halved. Pure red (1, 0, 0) has
    // grey 0.3: its red becomes (0.55 + 0.135) * 0.5 = 0.3425, its green and blue 0.135 * 0.5 =
    // 0.0675. The result is opaque whatever alpha came in.
    float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    auto mix = [&](float v) { return (v * 0.55f + grey * 0.45f) * 0.5f; };
    return {mix(c.r), mix(c.g), mix(c.b), 1};
}

constexpr Color dim_veil = platform::rgb(0x000000, 0.62f);

// One row of the table behind the bottom buttons. The action is a member pointer, so a single loop
// can bind them all to different controller methods.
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
    auto scene = content::new_scene(content::scene::menu);
    auto controller = std::make_unique<Menue>(ctx);
    // The button actions capture this raw pointer. It stays good after the move at the end,
    // because moving a unique_ptr hands over ownership and leaves the object where it is.
    Menue* m = controller.get();
    content::SceneBuilder ui{*scene, content::text_scale(ctx.store)};

    const Picture& backdrop = ui.picture("MenuBackdrop", Shape::Rect, theme::backdrop,
                                         platform::rgb(0x2a2142), {}, platform::Look::Gradient);
    const Picture& pill = ui.picture("Pill", Shape::RoundRect, theme::panel, theme::panel_light);
    // The coin and diamond pictures serve twice: beside the balances here and as reward icons in
    // the bonus panel.
    const Picture& coin =
        ui.picture("Coin", Shape::Disc, theme::coin, theme::coin_rim, theme::coin_mark);
    const Picture& diamond =
        ui.picture("Diamond", Shape::Gem, theme::diamond, platform::rgb(0x2a8fb0));

    // Added first, so that everything else is drawn over it.
    ui.image("Backdrop", nullptr, {0, 0}, {platform::canvas_width, platform::canvas_height},
             &backdrop);

    // Balances.
    auto& coin_pill = ui.image("CoinPill", nullptr, {-215, 650}, {320, 84}, &pill);
    ui.image("CoinIcon", &coin_pill, {-118, 0}, {56, 56}, &coin);
    // The zeros here and the level's "1" below are placeholders; progression_display writes the
    // stored values over them when the scene starts.
    m->COINS = &ui.text("COINS", &coin_pill, {22, 0}, {220, 60}, "0", 44, theme::coin, true);
    auto& dia_pill = ui.image("DiamondPill", nullptr, {215, 650}, {320, 84}, &pill);
    ui.image("DiamondIcon", &dia_pill, {-118, 0}, {56, 56}, &diamond);
    m->DIA = &ui.text("DIA", &dia_pill, {22, 0}, {220, 60}, "0", 44, theme::diamond, true);

    // Level badge and bar. The bar's frame is stretched twice in x, so its
    // 248-unit bar grows rightwards from a fixed left edge as it fills.
    const Picture& badge = ui.picture("LevelBadge", Shape::Circle, theme::accent, dark_ink);
    auto& level_badge = ui.image("LevelBadge", nullptr, {-290, 545}, {124, 124}, &badge);
    ui.text("LevelCaption", &level_badge, {0, 30}, {104, 34}, "LEVEL", 28, dark_ink, true);
    m->Level = &ui.text("Level", &level_badge, {0, -10}, {100, 56}, "1", 48, dark_ink, true);
    auto& bar_frame =
        scene->add<Object>("LevelBarFrame", nullptr, platform::Kind::Empty, platform::Space::UI);
    bar_frame.local_position = {-420, 545};
    bar_frame.local_scale = {2, 1, 1};
    const Picture& track =
        ui.picture("LevelTrack", Shape::RoundRect, theme::panel_light, theme::panel);
    // The track runs from 245 - 128 = 117 to 373 in the frame's units, the full bar from 121 to
    // 369, which leaves a rim of 4 at both ends. Change one of the two and the other has to
    // follow.
    ui.image("LevelTrack", &bar_frame, {245, 0}, {256, 40}, &track);
    const Picture& fill = ui.picture("LevelFill", Shape::RoundRect, theme::good,
                                     platform::rgb(0x7ff0bf), {}, platform::Look::Gradient);
    // At fill f the bar is 248 * f wide and centred at 121 + 124 * f, so its left edge is 121 for
    // every f. This is the position for f = 0, matching the zero scale set next;
    // progression_display repeats the same numbers and the same depth of -1.
    m->LevelBalken = &ui.image("LevelBalken", &bar_frame, {121, 0, -1}, {248, 30}, &fill);
    m->LevelBalken->local_scale = {0, 1, 1};

    // Settings, beside the title where no other control is.
    const Picture& gear =
        ui.picture("SettingsPicture", Shape::Circle, theme::panel_light, theme::ink, "\u2699");
    Button& settings = ui.button("SettingsButton", nullptr, {338, 425}, {92, 92}, &gear);
    settings.bind("OpenSettings", [m] { m->OpenSettings(); });

    // Title and the record of the last mode played.
    // A little left of the middle, so grown by large text it keeps clear of the gear.
    ui.text("Title", nullptr, {-10, 425}, {560, 100}, "Edgewise", 84, theme::ink, true);
    // progression_display appends the record to this text, so it has to end with the blank, or
    // clears it when no mode has been played yet.
    m->HighscoreText =
        &ui.text("HighscoreText", nullptr, {0, 345}, {600, 50}, "Best: ", 38, theme::accent, true);

    // Mode tiles. Locked, a tile keeps its mode's colour, dimmed, with the
    // price in the middle and a padlock above it.
    const Picture& padlock_look = ui.picture("Padlock", Shape::Padlock, theme::ink, theme::ink_dim);
    for (const content::Mode& t : content::modes) {
        // A picture's mark is drawn in its second colour: on a gradient that
        // colour is half the face, so the tile is flat, halfway between the
        // mode's two colours, and its mark in ink stands out at least 3:1.
        Color a = platform::rgb(t.fill), z = platform::rgb(t.shade);
        Color face{(a.r + z.r) / 2, (a.g + z.g) / 2, (a.b + z.b) / 2, 1};
        const Picture& normal = ui.picture(std::string(t.tile) + "Picture", Shape::RoundRect, face,
                                           theme::ink, std::string(t.glyph), platform::Look::Plain);
        // This picture is the unlocked look. The controller replaces it only for a mode that is
        // still locked and does not put it back, so a bought mode gets its normal face when the
        // menu is built again.
        Button& b = ui.button(std::string(t.tile), nullptr, t.tile_at, {340, 210}, &normal);
        ui.text(std::string(t.tile) + "Label", &b, {0, -76}, {312, 42}, std::string(t.name), 30,
                theme::ink, true);
        // Copied so that the action holds a plain number of its own.
        int digit = t.digit;
        b.bind(std::string(t.operation), [m, digit] { m->launch(digit); });
        // Filed under the mode's digit and not under its place in the list, since the controller
        // and the lines below look tiles up by digit. The digit must therefore be a valid index
        // here.
        m->mode_tiles[static_cast<std::size_t>(digit)] = &b;
    }
    // Prepares the locked look of the modes that have to be bought; a negative lock position marks
    // a mode that is free from the start. Nothing is switched over yet: lock_tile does that once
    // the store has been read. The first loop must be done by then, because the padlock hangs on
    // the tile it made.
    for (const content::Mode& t : content::modes) {
        if (t.unlock.lock < 0) continue;
        auto d = static_cast<std::size_t>(t.digit);
        m->mode_locked[d] =
            &ui.picture(std::string(t.locked_tile), Shape::RoundRect, dimmed(platform::rgb(t.fill)),
                        theme::ink, content::price_text(t.unlock), platform::Look::Plain);
        Image& padlock = ui.image(std::string(t.tile) + "Padlock", m->mode_tiles[d], {0, 52},
                                  {46, 46}, &padlock_look);
        // Hidden until lock_tile finds that the mode has not been bought.
        padlock.local_scale = Vec3::zero();
        // Filed under the lock position, while tiles and locked pictures go by the mode's digit.
        // The two numbers need not agree, so an index for one array must not be used in the other.
        m->LockIcons[static_cast<std::size_t>(t.unlock.lock)] = &padlock;
    }
    // These are second names for entries of the two arrays, not further objects. Locking works
    // through the arrays.
    m->FontColor = m->mode_tiles[profile::FontOrColorMode];
    m->Math = m->mode_tiles[profile::MathMode];
    m->ColorRemeber = m->mode_tiles[profile::ColorRememberMode];
    m->MathLocked = m->mode_locked[profile::MathMode];
    m->FontOrColorLocked = m->mode_locked[profile::FontOrColorMode];
    m->ColorRememberLocked = m->mode_locked[profile::ColorRememberMode];

    // Time-Run switch: the indicator covers the switch while it is on.
    auto& tr_row = ui.image("TimeRunRow", nullptr, {0, -245}, {720, 112}, &pill);
    m->TimeRun_T =
        &ui.text("TimeRun_T", &tr_row, {-120, 14}, {440, 56}, "Time-Run off", 42, theme::ink, true);
    ui.text("TimeRunHint", &tr_row, {-120, -30}, {440, 34}, "30 seconds for the whole run", 28,
            theme::ink_dim, false);
    const Picture& switch_off =
        ui.picture("TimeRunPicture", Shape::RoundRect, theme::panel_light, theme::ink_dim, "OFF");
    // The button's own picture says OFF. The ON picture is its child with the same size, so
    // showing or hiding the child is enough to turn the switch over.
    Button& tr_button = ui.button("TimeRun_B", &tr_row, {240, 0}, {200, 84}, &switch_off);
    tr_button.bind("TimeRunToggel", [m] { m->TimeRunToggel(); });
    m->TimeRun_B = &tr_button;
    const Picture& switch_on =
        ui.picture("TimeRunOn", Shape::RoundRect, theme::good, dark_ink, "ON");
    m->TimeRun_I = &ui.image("TimeRun_I", &tr_button, {0, 0}, {200, 84}, &switch_on);
    // Zero scale means off, and not just to the eye: launch reads this very scale to decide
    // whether a game may keep the stored Time-Run setting.
    m->TimeRun_I->local_scale = Vec3::zero();
    // Takes the place of the OFF picture while Time-Run is not bought, so the price is shown on
    // the switch itself. It has no padlock of its own here.
    m->TimeRunLocked = &ui.picture("TimeRunLocked", Shape::RoundRect, theme::locked, theme::ink,
                                   content::price_text(content::time_run), platform::Look::Plain);

    // Replay the last game's settings.
    const Picture& replay = ui.picture("AgainPlayPicture", Shape::RoundRect, theme::accent,
                                       platform::rgb(0xffd36b), {}, platform::Look::Gradient);
    Button& again = ui.button("AgainPlayButton", nullptr, {0, -380}, {720, 100}, &replay);
    // Before any game it starts the mode the replay would: say which.
    std::string again_label = "\u21BB  Play again";
    if (!ctx.store.has(profile::LASTMODE)) {
        // The stored mode may be one the game does not know. It is then replaced by 0, so that the
        // lookup of the name gets a known mode.
        int mode = profile::read_mode(ctx.store);
        again_label =
            "\u25B6  Play " + std::string(content::mode(content::known_mode(mode) ? mode : 0).name);
    }
    ui.text("AgainPlayLabel", &again, {0, 0}, {}, again_label, 44, dark_ink, true);
    // The action is the same with either label; the label alone depends on whether a last mode is
    // stored.
    again.bind("AgainPlay", [m] { m->AgainPlay(); });

    // Shop, records and the bonus panel.
    const Picture& nav =
        ui.picture("NavPicture", Shape::RoundRect, theme::panel_light, theme::panel);
    // The object name is also the stem for the names of the icon and label made in the loop.
    const NavButton navs[] = {
        {"ShopButton", "\u2666", "Shop", theme::diamond, "OpenShop", &Menue::OpenShop, -250},
        {"RecordsButton", "\u2605", "Records", theme::accent, "OpenScore", &Menue::OpenScore, 0},
        {"DailyBonusButton", "\u2600", "Bonus", theme::coin, "ShowDaiylyBonus",
         &Menue::ShowDaiylyBonus, 250},
    };
    for (const NavButton& n : navs) {
        Button& b = ui.button(n.object, nullptr, {n.x, -525}, {220, 130}, &nav);
        ui.text(std::string(n.object) + "Icon", &b, {0, 20}, {}, n.icon, 48, n.icon_color, true);
        ui.text(std::string(n.object) + "Label", &b, {0, -36}, {}, n.label, 30, theme::ink, true);
        // Copied out of the row, because the table is gone when this function returns while the
        // action lives on with the button. A reference to the row would dangle.
        auto press = n.press;
        b.bind(n.operation, [m, press] { (m->*press)(); });
    }

    // The daily game, in the free corner under the shop and the records.
    const Picture& daily_look =
        ui.picture("DailyPicture", Shape::RoundRect, theme::panel_light, theme::accent);
    // Spans x from -390 to 120. The countdown at the right is 420 wide at half scale, so it starts
    // at 250 - 105 = 145 and the two stay 25 apart.
    Button& daily = ui.button("Daily_B", nullptr, {-135, -652}, {510, 94}, &daily_look);
    // Both lines get their real text from daily_display, which works out the date, the mode and
    // the result.
    m->DailyTitle =
        &ui.text("DailyTitle", &daily, {0, 18}, {490, 40}, "Daily", 30, theme::accent, true);
    m->DailyResult =
        &ui.text("DailyResult", &daily, {0, -22}, {490, 34}, "", 26, theme::ink, false);
    daily.bind("DailyPlay", [m] { m->DailyPlay(); });
    m->Daily_B = &daily;

    // Countdown to the next bonus, under the bonus button; drawn at half scale.
    m->NextdailyBonosText = &ui.text("NextdailyBonosText", nullptr, {250, -626}, {420, 64},
                                     "Next bonus", 56, theme::ink_dim, false);
    // Whoever shows the countdown lines again has to pass 0.5 as well, as ContinuePressed does; at
    // full scale they would be twice as large and run into the daily button.
    m->NextdailyBonosText->local_scale = {0.5f, 0.5f, 0.5f};
    m->NextBonus =
        &ui.text("NextBonus", nullptr, {250, -666}, {420, 80}, "", 68, theme::coin, true);
    m->NextBonus->local_scale = {0.5f, 0.5f, 0.5f};
    // Stands in the countdown's place, so the controller hides NextBonus whenever it shows this
    // one.
    m->NOdailyBonus = &ui.text("NOdailyBonus", nullptr, {250, -668}, {300, 40}, "switched off", 28,
                               theme::danger, true);
    m->NOdailyBonus->local_scale = Vec3::zero();

    // The bonus panel, last so it lies over everything. Its veil covers the
    // whole canvas at the panel's scale and keeps taps off the menu below.
    constexpr float s = Menue::panel_scale;
    auto& panel =
        ui.image("DailyBonus", nullptr, {0, 0},
                 {platform::canvas_width / s, platform::canvas_height / s}, nullptr, dim_veil);
    panel.blocks_input = true;
    // Closed at the start. A scale other than zero tells scene_start that a bonus has just been
    // granted, so nothing else may open the panel before that check.
    panel.local_scale = Vec3::zero();
    m->DailyBonus = &panel;
    const Picture& card_look =
        ui.picture("BonusCard", Shape::RoundRect, platform::rgb(0x221d33), theme::accent);
    auto& card = ui.image("DailyBonusCard", &panel, {0, 0}, {224, 400}, &card_look);
    card.blocks_input = true;
    ui.text("DailyBonusTitle", &card, {0, 172}, {}, "Daily Bonus", 22, theme::accent, true);
    // Shares its place with the status line below, so one of them has to be hidden. The greeting
    // stands when the panel opens with a grant, the status when the player opens it.
    m->BonusGreeting =
        &ui.text("DailyBonusHint", &card, {0, 148}, {}, "Come back every day!", 9, theme::ink_dim);
    // Sized for its longest line, then left for the controller to fill.
    m->BonusStatus = &ui.text("DailyBonusStatus", &card, {0, 148}, {216, 16},
                              "Collected today \u2014 next in 23h 59min", 9, theme::ink, true);
    m->BonusStatus->text.clear();
    m->BonusStatus->local_scale = Vec3::zero();

    const Picture& mark =
        ui.picture("DayMark", Shape::RoundRect, theme::panel_light, theme::accent);
    // Lays the days out in rows of three, 68 apart across and 70 down. For i = 7 the column is 7 %
    // 3 = 1, so x = 0, and the row is 7 / 3 = 2, so y = 100 - 140 = -40. Each tile reads the
    // reward with its own index, so there must not be more tiles than rewards.
    for (std::size_t i = 0; i < m->DayCheck.size(); ++i) {
        const std::string name = "DayCheck[" + std::to_string(i) + "]";
        const float x = -68.0f + 68.0f * static_cast<float>(i % 3);
        const float y = 100.0f - 70.0f * static_cast<float>(i / 3);
        Image& day = ui.image(name, &card, {x, y}, {52, 54}, &mark);
        // A day not reached yet keeps this smaller size; mark_days changes the scale of those up
        // to the current day.
        day.local_scale = {0.8f, 0.8f, 0.8f};
        ui.text(name + "Day", &day, {0, 14}, {}, "Day " + std::to_string(i + 1), 10, theme::ink_dim,
                true);
        // Read from the table that grant pays from, so the panel cannot promise something else. A
        // tile has room for one currency and coins come first: a day that gave both would show its
        // coins alone.
        const Menue::Reward& r = Menue::rewards[i];
        const bool coins = r.coins > 0;
        ui.image(name + "Icon", &day, {-12, -10}, {14, 14}, coins ? &coin : &diamond);
        ui.text(name + "Reward", &day, {9, -10}, {},
                platform::to_text(coins ? r.coins : r.diamonds), 11,
                coins ? theme::coin : theme::diamond, true);
        m->DayCheck[i] = &day;
    }

    const Picture& cont =
        ui.picture("ContinuePicture", Shape::RoundRect, theme::accent, platform::rgb(0xffd36b));
    Button& cont_button = ui.button("ContinueButton", &card, {0, -172}, {150, 36}, &cont);
    ui.text("ContinueLabel", &cont_button, {0, 0}, {}, "Continue", 13, dark_ink, true);
    cont_button.bind("ContinuePressed", [m] { m->ContinuePressed(); });

    // The scene owns the controller from here on. The local unique_ptr is empty afterwards.
    scene->set_controller(std::move(controller));
    return scene;
}

} // namespace menu
