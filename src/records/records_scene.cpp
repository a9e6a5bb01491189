#include "records_scene.hpp"

#include "scores.hpp"

#include <content/look.hpp>
#include <content/scenes.hpp>
#include <content/ui.hpp>
#include <string>

namespace records {

namespace {

using platform::Color;
using platform::Picture;
using platform::Shape;
using platform::Vec3;
namespace theme = look::theme;

using content::add_text;

const Picture& add_picture(platform::Scene& scene, Shape shape, Color fill,
                           Color accent = theme::ink) {
    return scene.add_picture(Picture{"", shape, fill, accent, {}, platform::Look::Plain});
}

} // namespace

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    auto scene = std::make_unique<platform::Scene>(std::string(content::scene::records.name),
                                                   content::scene::records.index);
    scene->clear_color = theme::backdrop;
    auto controller = std::make_unique<scoreS>(ctx);
    scoreS* c = controller.get();

    const Picture& rounded_panel = add_picture(*scene, Shape::RoundRect, theme::panel);
    auto& backdrop = scene->add<platform::Image>("Backdrop");
    backdrop.size = {platform::canvas_width, platform::canvas_height};
    backdrop.color = Color::white();
    backdrop.picture = &scene->add_picture(Picture{
        "", Shape::Rect, theme::backdrop, theme::panel_light, {}, platform::Look::Gradient});

    auto& back = scene->add<platform::Button>("BackButton");
    back.local_position = {-325, 650};
    back.size = {110, 96};
    back.color = Color::white();
    back.picture = &add_picture(*scene, Shape::RoundRect, theme::panel_light);
    back.bind("backpressed", [c] { c->backpressed(); });
    c->Back = &add_text(*scene, "Back", &back, {0, 0}, {100, 80}, "Back", 56, theme::ink, true);
    add_text(*scene, "Title", nullptr, {0, 650}, {460, 90}, "Records", 72, theme::accent, true);

    // Each line's scene text is the label the controller appends its value to.
    auto line = [&](platform::Object* parent, const char* name, float y, const char* label) {
        return &add_text(*scene, name, parent, {0, y}, {640, 52}, label, 36, theme::ink, false,
                         platform::Align::Left);
    };

    auto& best = scene->add<platform::Button>("RecordsPanel");
    best.local_position = {0, 250};
    best.size = {720, 600};
    best.color = Color::white();
    best.picture = &rounded_panel;
    best.bind("ValueChange", [c] { c->ValueChange(); });
    add_text(*scene, "BestHeading", &best, {0, 240}, {640, 60}, "Best scores", 44, theme::accent,
             true, platform::Align::Left);
    c->Rekord00 = line(&best, "Rekord00", 176, "Color: ");
    c->Rekord10 = line(&best, "Rekord10", 118, "Font or Color: ");
    c->Rekord20 = line(&best, "Rekord20", 60, "Math: ");
    c->Rekord30 = line(&best, "Rekord30", 2, "Color Remember: ");
    c->Rekord01 = line(&best, "Rekord01", -68, "Color Time-Run: ");
    c->Rekord11 = line(&best, "Rekord11", -126, "Font or Color Time-Run: ");
    c->Rekord21 = line(&best, "Rekord21", -184, "Math Time-Run: ");
    c->Rekord31 = line(&best, "Rekord31", -242, "Color Remember Time-Run: ");

    auto& totals = scene->add<platform::Image>("TotalsPanel");
    totals.local_position = {0, -330};
    totals.size = {720, 440};
    totals.color = Color::white();
    totals.picture = &rounded_panel;
    totals.blocks_input = true;
    add_text(*scene, "TotalsHeading", &totals, {0, 160}, {640, 60}, "Lifetime", 44, theme::accent,
             true, platform::Align::Left);
    c->total = line(&totals, "total", 92, "Total points: ");
    c->totalCoins = line(&totals, "totalCoins", 24, "Total coins: ");
    c->XP = line(&totals, "XP", -44, "XP: ");
    c->Level = line(&totals, "Level", -112, "Level: ");
    c->Level->bold = true;
    auto& star = scene->add<platform::Image>("LevelStar", &totals);
    star.local_position = {290, -112};
    star.size = {60, 60};
    star.color = Color::white();
    star.picture = &add_picture(*scene, Shape::Star, theme::accent);

    // Statistics: below the totals.
    auto& stats = scene->add<platform::Button>("StatsButton");
    stats.local_position = {0, -625};
    stats.size = {440, 100};
    stats.color = Color::white();
    stats.picture = &add_picture(*scene, Shape::RoundRect, theme::accent);
    stats.bind("statspressed", [c] { c->statspressed(); });
    add_text(*scene, "StatsLabel", &stats, {0, 0}, {420, 80}, "Statistics", 44, theme::backdrop,
             true);

    scene->set_controller(std::move(controller));
    return scene;
}

} // namespace records
