/*
 * Builds the settings scene from top to bottom and wires it to its controller. The controller is
 * created first, so that each widget can be bound to it or stored in its fields as it is added,
 * and it is handed to the scene at the end. Rows are registered in the order they are created, and
 * the controller later stacks the visible ones in that order. Text scale, palette and colour cue
 * are read from the store during the build, so a later change to them reaches these widgets only
 * through a new build.
 */
#include "settings_scene.hpp"

#include "einstellungen.hpp"

#include <content/intro.hpp>
#include <content/look.hpp>
#include <content/modes.hpp>
#include <content/scenes.hpp>
#include <content/settings.hpp>
#include <content/ui.hpp>
#include <profile/encodings.hpp>
#include <profile/options_reader.hpp>

namespace settings {

namespace {

using platform::Color;
using platform::Picture;
using platform::Shape;
namespace theme = look::theme;

constexpr float row_width = 680;
// A step of 100 with rows 92 high leaves a gap of 8 between neighbours.
constexpr float row_height = 92;
constexpr float row_step = 100;

} // namespace

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    auto scene = content::new_scene(content::scene::settings);
    auto controller = std::make_unique<Einstellungen>(ctx, content::option_defaults(ctx.settings));
    // The raw pointer stays good after the unique_ptr is moved into the scene below, since the
    // object itself does not move. The button callbacks capture it, so they must not be run once
    // the controller is gone.
    Einstellungen* c = controller.get();

    content::SceneBuilder ui{*scene, content::text_scale(ctx.store)};
    // Buttons keep the address of a picture, so many rows share one; what these references name
    // must outlive the buttons.
    const Picture& row_look = ui.picture(Shape::RoundRect, theme::panel);
    const Picture& button_look = ui.picture(Shape::RoundRect, theme::panel_light);
    const Picture& danger_look = ui.picture(Shape::RoundRect, theme::danger);

    ui.image(
        "Backdrop", nullptr, {0, 0}, {platform::canvas_width, platform::canvas_height},
        ui.picture(Shape::Rect, theme::backdrop, theme::panel_light, {}, platform::Look::Gradient));

    auto& back = scene->add<platform::Button>("BackButton");
    back.local_position = {-325, 650};
    back.size = {110, 96};
    back.picture = &button_look;
    back.bind("backpressed", [c] { c->backpressed(); });
    c->Back = &ui.text("Back", &back, {0, 0}, {100, 80}, "Back", 56, theme::ink, true);
    ui.text("Title", nullptr, {0, 650}, {460, 90}, "Settings", 72, theme::accent, true);

    // One row: the whole row is the button, the label on the left, the value on the right.
    auto toggle_row = [&](platform::Object* parent, const char* name, float y, const char* label,
                          const char* op, void (Einstellungen::*press)()) -> platform::Button& {
        auto& row = scene->add<platform::Button>(std::string(name) + "Row", parent);
        row.local_position = {0, y};
        row.size = {row_width, row_height};
        row.picture = &row_look;
        // `press` is captured by value because the lambda outlives this call; `op` is the name the
        // button is looked up by.
        row.bind(op, [c, press] { (c->*press)(); });
        // Creation order becomes stacking order, and the last visible entry is where the status
        // message hangs. A row added out of turn would show up in the wrong place.
        c->Rows.push_back(&row);
        // The box is centred at -30 and 580 wide, so it starts at -320, which is 20 units inside
        // the row's left edge at -340.
        ui.text(std::string(name) + "Label", &row, {-30, 0}, {580, 60}, label, 40, theme::ink,
                false, platform::Align::Left);
        return row;
    };
    auto value_text = [&](platform::Object& row, const char* name) {
        // The text starts empty and is filled by show_values. The box ends at 225 + 85 = 310, 30
        // units short of the row's right edge.
        return &ui.text(name, &row, {225, 0}, {170, 60}, "", 40, theme::accent, true,
                        platform::Align::Right);
    };

    float y = 540;
    // The controller restacks from this same start and step, so the y values below hold only until
    // scene_start has run.
    c->RowTop = y;
    c->RowStep = row_step;
    c->SoundValue = value_text(
        toggle_row(nullptr, "Sound", y, "Sound", "SoundToggle", &Einstellungen::SoundToggle),
        "SoundValue");
    y -= row_step;
    auto& haptics = toggle_row(nullptr, "Haptics", y, "Vibration", "HapticsToggle",
                               &Einstellungen::HapticsToggle);
    // Kept so that scene_start can hide the row on a device without a motor; the row below then
    // moves up into its slot.
    c->HapticsRow = &haptics;
    c->HapticsValue = value_text(haptics, "HapticsValue");
    y -= row_step;
    c->MotionValue = value_text(
        toggle_row(nullptr, "Motion", y, "Motion", "MotionToggle", &Einstellungen::MotionToggle),
        "MotionValue");
    y -= row_step;
    c->CueValue = value_text(
        toggle_row(nullptr, "Cue", y, "Colour symbols", "CueToggle", &Einstellungen::CueToggle),
        "CueValue");
    y -= row_step;
    c->TextSizeValue = value_text(toggle_row(nullptr, "TextSize", y, "Text size", "TextSizeToggle",
                                             &Einstellungen::TextSizeToggle),
                                  "TextSizeValue");
    y -= row_step;
    toggle_row(nullptr, "HowTo", y, "How to play", "HowToPlay", &Einstellungen::HowToPlay);
    y -= row_step;
    toggle_row(nullptr, "Privacy", y, "Privacy policy", "PrivacyPress",
               &Einstellungen::PrivacyPress);

    // The profile as a whole; hidden where the profile is not a file.
    auto& profile_rows = scene->add<platform::Object>("ProfileRows", nullptr, platform::Kind::Empty,
                                                      platform::Space::UI);
    // The three profile rows hang from this one object, so hiding it takes them all away together.
    c->ProfileRows = &profile_rows;
    y -= row_step + 30;
    toggle_row(&profile_rows, "Export", y, "Export profile", "ExportPress",
               &Einstellungen::ExportPress);
    y -= row_step;
    toggle_row(&profile_rows, "Import", y, "Import profile", "ImportPress",
               &Einstellungen::ImportPress);
    y -= row_step;
    auto& reset = toggle_row(&profile_rows, "Reset", y, "Reset progress", "ResetPress",
                             &Einstellungen::ResetPress);
    reset.picture = &row_look;
    // The confirmation sits below the reset row, so the same tap twice can't hit it.
    auto& confirm = scene->add<platform::Button>("ResetConfirmButton", &reset);
    // As a child of the reset row it follows when the rows are stacked again, staying one step
    // below. It is not in Rows, so it takes no slot, and place_status has to ask for it
    // separately.
    confirm.local_position = {0, -row_step};
    confirm.size = {row_width, row_height};
    confirm.picture = &danger_look;
    confirm.bind("ResetConfirm", [c] { c->ResetConfirm(); });
    ui.text("ResetConfirmLabel", &confirm, {0, 0}, {600, 60}, "Erase progress", 42, theme::ink,
            true);
    c->ResetConfirmButton = &confirm;

    // The position and height are only a start: place_status sets both once there is a message.
    c->Status = &ui.text("Status", nullptr, {0, -640}, {720, 60}, "", 32, theme::ink_dim);
    // Unseen, over the message while it names a path to copy.
    auto& copy = scene->add<platform::Button>("StatusButton");
    // place_status gives the button the message's position and size, so the area to tap grows with
    // the number of lines.
    copy.size = {720, 60};
    copy.color = {0, 0, 0, 0};
    copy.bind("CopyPathPress", [c] { c->CopyPathPress(); });
    c->StatusButton = &copy;

    // How to play: each mode's intro card as the game shows it, with the
    // Time-Run's rule, drawn over everything.
    for (const content::Mode& mode : content::modes) {
        // The label goes by digit, while HowToNext goes by position in HowToCards. The two agree
        // as long as the mode with the highest digit comes last in content::modes.
        bool last = mode.digit == content::mode_count - 1;
        content::IntroCard card = content::build_intro_card(
            ui, "HowToCard[" + std::to_string(mode.digit) + "]", mode.digit,
            profile::read_palette(ctx.store),
            profile::read_option(ctx.store, profile::opt_cue, false), true, "HowToNext",
            [c] { c->HowToNext(); }, last ? "Close" : "Next");
        c->HowToCards.push_back(card.root);
    }

    scene->set_controller(std::move(controller));
    return scene;
}

} // namespace settings
