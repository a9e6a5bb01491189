/*
 * Builds the records screen: a panel with one line per mode and variant, a panel of lifetime
 * totals, and buttons for going back and for the statistics. The texts made here hold only labels;
 * pointers to them are handed to the scoreS controller, which appends the stored values in
 * scene_start. The controller is created first, so that buttons can be bound to it, and given to
 * the scene last.
 */
#include "records_scene.hpp"

#include "scores.hpp"

#include <content/look.hpp>
#include <content/modes.hpp>
#include <content/scenes.hpp>
#include <content/ui.hpp>
#include <profile/encodings.hpp>
#include <string>

namespace records {

namespace {

using platform::Picture;
using platform::Shape;
using platform::Vec3;
namespace theme = look::theme;

} // namespace

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    auto scene = content::new_scene(content::scene::records);
    auto controller = std::make_unique<scoreS>(ctx);
    // The button handlers and the field assignments use this plain pointer. It stays valid after
    // the move at the end, since moving a unique_ptr changes the owner and not the object's
    // address, but the handlers must not outlive the scene's controller.
    scoreS* c = controller.get();

    content::SceneBuilder ui{*scene, content::text_scale(ctx.store)};
    const Picture& rounded_panel = ui.picture(Shape::RoundRect, theme::panel);
    ui.image(
        "Backdrop", nullptr, {0, 0}, {platform::canvas_width, platform::canvas_height},
        ui.picture(Shape::Rect, theme::backdrop, theme::panel_light, {}, platform::Look::Gradient));

    auto& back = ui.button("BackButton", nullptr, {-325, 650}, {110, 96},
                           &ui.picture(Shape::RoundRect, theme::panel_light));
    back.bind("backpressed", [c] { c->backpressed(); });
    // The word is a placeholder that scene_start replaces with an arrow.
    c->Back = &ui.text("Back", &back, {0, 0}, {100, 80}, "Back", 56, theme::ink, true);
    ui.text("Title", nullptr, {0, 650}, {460, 90}, "Records", 72, theme::accent, true);

    // Each line's scene text is the label the controller appends its value to.
    auto line = [&](platform::Object* parent, const char* name, float y, const char* label) {
        // Since values are appended, a label must bring its own separator: "Total points: "
        // becomes "Total points: 120". The y is passed on with the parent, so each panel has its
        // own run of line positions.
        return &ui.text(name, parent, {20, y}, {600, 52}, label, 36, theme::ink, false,
                        platform::Align::Left);
    };

    auto& best = ui.button("RecordsPanel", nullptr, {0, 250}, {720, 600}, &rounded_panel);
    best.bind("ValueChange", [c] { c->ValueChange(); });
    ui.text("BestHeading", &best, {0, 240}, {640, 60}, "Best scores", 44, theme::accent, true,
            platform::Align::Left);
    // The plain records first, then the Time-Run ones, a little apart.
    for (bool time_run : {false, true})
        for (const content::Mode& mode : content::modes) {
            float row = static_cast<float>(mode.digit + (time_run ? content::mode_count : 0));
            // Lines are 58 apart. With four modes, rows 0 to 3 sit at 176 down to 2 and rows 4 to
            // 7 at -68 down to -242, so the extra 12 widens the gap between the two groups to 70.
            float y = 176 - 58 * row - (time_run ? 12 : 0);
            std::string name = "Rekord" + profile::mode_code(mode.digit, time_run);
            // The digit serves as array index as well as row, so it must stay below mode_count.
            // The second index is 0 for plain and 1 for Time-Run, the same order scene_start uses
            // when it fills the lines.
            c->record_lines[static_cast<std::size_t>(mode.digit)][time_run ? 1 : 0] =
                line(&best, name.c_str(), y, content::record_label(mode, time_run).c_str());
            // The mode's own icon and colour, as on its menu tile and in the shop.
            ui.image(name + "Icon", &best, {-318, y}, {46, 46},
                     ui.picture(Shape::RoundRect, platform::rgb(mode.fill), theme::ink,
                                std::string(mode.glyph)));
        }
    // These named pointers are copies, so they can be set only after the loop has filled the
    // table. In each name the first digit is the mode and the second the variant: Rekord21 is
    // lines[2][1].
    const auto& lines = c->record_lines;
    c->Rekord00 = lines[0][0];
    c->Rekord10 = lines[1][0];
    c->Rekord20 = lines[2][0];
    c->Rekord30 = lines[3][0];
    c->Rekord01 = lines[0][1];
    c->Rekord11 = lines[1][1];
    c->Rekord21 = lines[2][1];
    c->Rekord31 = lines[3][1];

    auto& totals = ui.image("TotalsPanel", nullptr, {0, -330}, {720, 440}, rounded_panel);
    totals.blocks_input = true;
    ui.text("TotalsHeading", &totals, {0, 160}, {640, 60}, "Lifetime", 44, theme::accent, true,
            platform::Align::Left);
    c->total = line(&totals, "total", 92, "Total points: ");
    c->totalCoins = line(&totals, "totalCoins", 24, "Total coins: ");
    c->XP = line(&totals, "XP", -44, "XP: ");
    // This line receives two values, the level itself and then the progress within it in brackets.
    c->Level = line(&totals, "Level", -112, "Level: ");
    c->Level->bold = true;
    ui.image("LevelStar", &totals, {290, -112}, {60, 60}, ui.picture(Shape::Star, theme::accent));

    // Statistics: below the totals.
    auto& stats = ui.button("StatsButton", nullptr, {0, -625}, {440, 100},
                            &ui.picture(Shape::RoundRect, theme::accent));
    stats.bind("statspressed", [c] { c->statspressed(); });
    ui.text("StatsLabel", &stats, {0, 0}, {420, 80}, "Statistics", 44, theme::backdrop, true);

    scene->set_controller(std::move(controller));
    return scene;
}

} // namespace records
