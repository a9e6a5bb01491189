/*
 * Builds the statistics screen as a tree of images, buttons and texts, and wires it to a
 * Statistics controller. build_scene makes the controller first, so that button callbacks can
 * reach it and the parts that change can be recorded in it as they are added. build_chart does the
 * same for each of the two charts through its Chart record. No figures are worked out here: the
 * value texts start empty and the marks unplaced. The scene takes the controller at the end, which
 * keeps the callbacks' raw pointer valid.
 */
#include "stats_scene.hpp"

#include "statistics.hpp"

#include <algorithm>
#include <array>
#include <content/look.hpp>
#include <content/modes.hpp>
#include <content/scenes.hpp>
#include <content/ui.hpp>
#include <string>

namespace stats {

namespace {

using platform::Align;
using platform::Color;
using platform::Picture;
using platform::Shape;
namespace theme = look::theme;

// Gives a plain coloured rectangle; a caller wanting a shape sets the picture on the returned
// reference, as build_chart does for its marks.
platform::Image& add_rect(platform::Scene& scene, const std::string& name, platform::Object* parent,
                          platform::Vec3 pos, platform::Vec3 size, Color colour) {
    auto& r = scene.add<platform::Image>(name, parent);
    r.local_position = pos;
    r.size = size;
    r.color = colour;
    return r;
}

// A chart's panel, axes, labels and the pool of marks and dots it draws with.
void build_chart(content::SceneBuilder& ui, Chart& c, const std::string& name, float y,
                 const std::string& title, Color line, const Picture& panel, const Picture& mark) {
    platform::Scene& scene = ui.scene;
    auto& p = scene.add<platform::Image>(name, nullptr);
    p.local_position = {0, y};
    p.size = {740, 330};
    p.color = Color::white();
    p.picture = &panel;
    c.Panel = &p;
    c.Line = line;
    ui.text(name + ".Title", &p, {0, 140}, {680, 44}, title, 32, theme::accent, true, Align::Left);
    // Positions are centres relative to the panel, so a bar that spans the plot sits at its
    // midpoint.
    float mid_x = plot_left + plot_width / 2, mid_y = plot_bottom + plot_height / 2;
    add_rect(scene, name + ".Grid", &p, {mid_x, plot_bottom + plot_height}, {plot_width, 2},
             theme::panel_light);
    // The extra 6 carries each axis 3 units past both ends of the plot, which closes the corner
    // where the two 4-thick bars cross.
    add_rect(scene, name + ".XAxis", &p, {mid_x, plot_bottom}, {plot_width + 6, 4}, theme::ink_dim);
    add_rect(scene, name + ".YAxis", &p, {plot_left, mid_y}, {4, plot_height + 6}, theme::ink_dim);
    auto label = [&](const char* field, platform::Vec3 pos, float w, Align a) {
        return &ui.text(name + "." + field, &p, pos, {w, 34}, "", 28, theme::ink_dim, false, a);
    };
    // The box is 90 wide and centred 50 left of the axis, so right-aligned text ends 5 units short
    // of it.
    c.YTop = label("YTop", {plot_left - 50, plot_bottom + plot_height}, 90, Align::Right);
    // The corner holds the bottom value and the first game's number: one
    // beside the axis above the corner, the other under the axis right of it.
    c.YBottom = label("YBottom", {plot_left - 50, plot_bottom + 12}, 90, Align::Right);
    c.XFirst = label("XFirst", {plot_left + 34, plot_bottom - 30}, 60, Align::Left);
    // Centred 30 in from the end with a width of 60, so the text ends level with the plot's right
    // edge.
    c.XLast = label("XLast", {plot_left + plot_width - 30, plot_bottom - 30}, 60, Align::Right);
    c.XCaption = label("XCaption", {mid_x, plot_bottom - 28}, 460, Align::Center);
    // The pool's size is fixed by the Chart's own array, and each slot gets its pointer here. Dots
    // and marks all start at the panel's centre, stacked until something places them.
    for (std::size_t i = 0; i < c.Dots.size(); ++i)
        c.Dots[i] =
            &add_rect(scene, name + ".Dots[" + std::to_string(i) + "]", &p, {}, {6, 6}, line);
    for (std::size_t i = 0; i < c.Marks.size(); ++i) {
        auto& m =
            add_rect(scene, name + ".Marks[" + std::to_string(i) + "]", &p, {}, {13, 13}, line);
        m.picture = &mark;
        c.Marks[i] = &m;
    }
}

} // namespace

std::unique_ptr<platform::Scene> build_scene(platform::Context& ctx) {
    auto scene = content::new_scene(content::scene::stats);
    auto controller = std::make_unique<Statistics>(ctx);
    // Taken before the unique_ptr is moved away: the move leaves the object where it is, so this
    // pointer still serves the callbacks afterwards.
    Statistics* c = controller.get();
    content::SceneBuilder ui{*scene, content::text_scale(ctx.store)};

    const Picture& rounded_panel = ui.picture(Shape::RoundRect, theme::panel);
    auto& backdrop = scene->add<platform::Image>("Backdrop");
    backdrop.size = {platform::canvas_width, platform::canvas_height};
    backdrop.color = Color::white();
    backdrop.picture = &scene->add_picture(Picture{
        "", Shape::Rect, theme::backdrop, theme::panel_light, {}, platform::Look::Gradient});

    auto& back = scene->add<platform::Button>("BackButton");
    back.local_position = {-325, 650};
    back.size = {110, 96};
    back.color = Color::white();
    back.picture = &ui.picture(Shape::RoundRect, theme::panel_light);
    back.bind("backpressed", [c] { c->backpressed(); });
    ui.text("Back", &back, {0, 0}, {100, 80}, "←", 56, theme::ink, true);
    ui.text("Title", nullptr, {40, 650}, {520, 90}, "Statistics", 72, theme::accent, true);

    // The chosen tab: a gold rim, so its white label reads as well as the others.
    c->TabOn = &scene->add_picture(Picture{
        "", Shape::RoundRect, theme::panel_light, theme::accent, {}, platform::Look::Outline});
    // Must be set before the first call to tab, which gives each button this picture to start
    // with.
    c->TabOff = &ui.picture(Shape::RoundRect, theme::panel_light);
    auto tab = [&](const std::string& name, platform::Vec3 pos, platform::Vec3 size,
                   const char* label, std::string op, std::function<void()> press) {
        auto& b = scene->add<platform::Button>(name);
        b.local_position = pos;
        b.size = size;
        b.color = Color::white();
        b.picture = c->TabOff;
        // The callback outlives this function, so what it captures must be held by value: the
        // controller pointer and, for modes, the digit.
        b.bind(std::move(op), std::move(press));
        ui.text(name + ".Label", &b, {0, 0}, {size.x - 10, size.y - 10}, label, 28, theme::ink,
                true);
        return &b;
    };
    // Two by two, so every mode keeps the name it has on the menu.
    for (const content::Mode& mode : content::modes) {
        // The digit picks both the slot and the place: 0 and 1 fill the upper row, 2 and 3 the
        // lower, even ones on the left. So 3 lands at (190, 496). A digit of 4 or more would fall
        // on top of the lower row.
        int m = mode.digit;
        float x = m % 2 == 0 ? -190.0f : 190.0f, y = m < 2 ? 570.0f : 496.0f;
        c->ModeTabs[static_cast<std::size_t>(m)] =
            tab("ModeTabs[" + std::to_string(m) + "]", {x, y}, {370, 64},
                std::string(mode.name).c_str(), "ShowMode" + std::to_string(m),
                [c, m] { c->ShowMode(m); });
    }
    c->NormalTab =
        tab("NormalTab", {-190, 412}, {370, 64}, "Normal", "ShowNormal", [c] { c->ShowNormal(); });
    c->TimeRunTab = tab("TimeRunTab", {190, 412}, {370, 64}, "Time-Run", "ShowTimeRun",
                        [c] { c->ShowTimeRun(); });

    // Lies within the figures panel's area, which runs from y 62 to 362, so the two must not be
    // visible together. The hint is a child and moves with this text.
    c->Empty = &ui.text("Empty", nullptr, {0, 160}, {700, 60}, "No games in this mode yet.", 40,
                        theme::ink, true);
    ui.text("EmptyHint", c->Empty, {0, -64}, {700, 50}, "Finish one and your progress shows here.",
            32, theme::ink_dim);

    auto& figures = scene->add<platform::Image>("FiguresPanel");
    figures.local_position = {0, 212};
    figures.size = {740, 300};
    figures.color = Color::white();
    figures.picture = &rounded_panel;
    c->FiguresPanel = &figures;
    // Each line is sized for the longest text it takes, so large text grows
    // only as far as that still fits beside its neighbour.
    auto line = [&](const char* name, float x, float y, float w, const char* longest,
                    bool bold = false) {
        auto* t = &ui.text(name, &figures, {x, y}, {w, 48}, longest, 32,
                           bold ? theme::accent : theme::ink, bold, Align::Left);
        // The sample has done its work once the font size is chosen; cleared, it can't show as if
        // it were a real figure.
        t->text.clear();
        return t;
    };
    c->Games = line("Games", -175, 112, 330, "Games played: 0000");
    c->Best = line("Best", 180, 112, 330, "Best: 0000");
    c->MedianPoints = line("MedianPoints", 0, 68, 680, "Typical score (last 20 games): 000.5");
    c->Accuracy = line("Accuracy", 0, 24, 680, "Right answers: 100%");
    c->ReactionHeading =
        line("ReactionHeading", 0, -20, 680, "Your reaction (last 50 games)", true);
    // Spans x -340 to -80, and its neighbour -70 to 340, so the pair keeps the 680 width of the
    // lines above with a gap of 10.
    c->ReactionMedian = line("ReactionMedian", -210, -64, 260, "Typical: 0.00 s");
    c->Reaction90 = line("Reaction90", 135, -64, 410, "9 in 10 faster than 0.00 s");
    c->Interference = line("Interference", 0, -108, 680, "When word and ink differ: 0.00 s slower");

    // One size for the whole panel: the one its tightest line allows.
    const std::array<platform::Text*, 8> all{
        c->Games,           c->Best,           c->MedianPoints, c->Accuracy,
        c->ReactionHeading, c->ReactionMedian, c->Reaction90,   c->Interference};
    // Every line takes the smallest size found: with 32, 32 and 29 among them, all become 29. A
    // line added to the panel must join this array too, or it keeps its own size.
    float font = all[0]->font_size;
    for (platform::Text* t : all)
        font = std::min(font, t->font_size);
    for (platform::Text* t : all)
        t->font_size = font;

    // One white circle serves both charts, since each mark carries its chart's line colour.
    const Picture& mark = ui.picture(Shape::Circle, Color::white());
    build_chart(ui, c->PointsChart, "PointsChart", -118, "Points per game", theme::accent,
                rounded_panel, mark);
    build_chart(ui, c->ReactionChart, "ReactionChart", -470, "Typical reaction per game, ms",
                theme::diamond, rounded_panel, mark);

    // Its top edge is at -640, just 5 below the reaction chart's panel, so that chart can't grow
    // downwards without moving this line.
    c->DailyResults =
        &ui.text("DailyResults", nullptr, {0, -665}, {740, 50}, "", 26, theme::ink, true);

    // Comes last because it empties the local unique_ptr; from here on only c would still reach
    // the controller.
    scene->set_controller(std::move(controller));
    return scene;
}

} // namespace stats
