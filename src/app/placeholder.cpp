/*
 * Builds a simple scene out of data: a title, then a column of buttons, one per link, each with a
 * label as its child. A press goes through the scene manager taken from the context and unloads
 * this scene, loads the target on top of it, or loads the target. The controller does nothing but
 * count frames and report that count as a field.
 */
#include "placeholder.hpp"

#include "look.hpp"

namespace app {

namespace {
class PlaceholderController final : public platform::Behaviour {
public:
    int frames = 0;
    void frame() override { ++frames; }
    void write_fields(platform::Fields& f) const override { f.add("frames", frames); }
};
} // namespace

std::unique_ptr<platform::Scene> placeholder_scene(platform::Context& ctx, std::string name,
                                                   int index,
                                                   const std::vector<PlaceholderLink>& links) {
    auto scene = std::make_unique<platform::Scene>(name, index);
    scene->clear_color = look::theme::backdrop;
    auto& title = scene->add<platform::Text>("Title");
    title.text = name;
    title.local_position = {0, 400};
    title.size = {700, 80};
    // Buttons run downwards from here in steps of 150: the first at 100, the second at -50, the
    // third at -200.
    float y = 100;
    for (const auto& link : links) {
        auto& b = scene->add<platform::Button>(link.operation);
        b.size = {420, 110};
        b.local_position = {0, y};
        b.color = look::theme::panel_light;
        auto& label = scene->add<platform::Text>(link.operation + "Label", &b);
        label.text = link.operation;
        label.size = {400, 60};
        y -= 150;
        auto& scenes = ctx.scenes;
        // The link is captured by value because a press comes long after the caller's vector may
        // be gone. The scene manager is held by reference, so it must outlive the button. A link
        // with both flags set unloads, since unload_self is tested first.
        b.bind(link.operation, [&scenes, link, index] {
            if (link.unload_self)
                scenes.unload(index);
            else if (link.on_top)
                scenes.load_on_top(link.target);
            else
                scenes.load(link.target);
        });
    }
    scene->set_controller(std::make_unique<PlaceholderController>());
    return scene;
}

} // namespace app
