#include "engine.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

bool contains(const Object& o, Vec3 p) {
    Vec3 c = o.world_position();
    Vec3 s = o.world_scale();
    float hw = std::fabs(o.size.x * s.x) / 2, hh = std::fabs(o.size.y * s.y) / 2;
    return p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh;
}

template <class F> void Engine::each_scene(F&& f) {
    // The list is taken first: a callback may load or unload scenes.
    serials_.clear();
    for (const auto& s : scenes_.loaded())
        serials_.push_back(s->serial);
    for (unsigned long serial : serials_) {
        Scene* s = scenes_.find_serial(serial);
        if (!s) continue;
        f(*s);
        scenes_.apply_pending();
    }
}

void Engine::tick(float dt) {
    time_.delta = dt;
    input_.begin_frame();
    scenes_.apply_pending();

    each_scene([](Scene& s) {
        if (s.started) return;
        s.started = true;
        if (s.controller()) s.controller()->scene_start();
    });

    // The whole steps due are counted before any runs, and capped: a float
    // accumulator stops shrinking once it is large, so a huge frame time
    // would otherwise spin here for ever. Below the cap the steps fall on
    // exactly the frames they always have.
    if (std::isfinite(dt)) fixed_acc_ += dt;
    int steps = 0;
    while (fixed_acc_ >= fixed_dt && steps < max_fixed_steps) {
        fixed_acc_ -= fixed_dt;
        ++steps;
    }
    if (steps == max_fixed_steps) fixed_acc_ = std::fmod(fixed_acc_, fixed_dt);
    if (!std::isfinite(fixed_acc_)) fixed_acc_ = 0;
    for (int i = 0; i < steps; ++i)
        each_scene([](Scene& s) {
            if (s.started && s.controller()) s.controller()->fixed_step();
        });

    for (const Tap& tap : input_.taps()) {
        Button* b = button_at(tap.down);
        if (b && b == button_at(tap.up) && b->on_press) {
            if (pressed) pressed(*b);
            b->on_press();
            scenes_.apply_pending();
        }
    }

    each_scene([](Scene& s) {
        if (s.started && s.controller()) s.controller()->frame();
    });
    ++frames_;
}

Button* Engine::button_at(Vec3 p) const {
    const auto& loaded = scenes_.loaded();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        // Stops at the first visible UI element under the point that decides
        // the tap: a button, or an image that blocks input.
        Object* hit = (*it)->topmost([&](const Object& o) {
            if (o.space() != Space::UI) return false;
            bool decides = o.kind() == Kind::Button ||
                           (o.kind() == Kind::Image && static_cast<const Image&>(o).blocks_input);
            return decides && o.visible() && contains(o, p);
        });
        if (!hit) continue;
        auto* b = hit->kind() == Kind::Button ? static_cast<Button*>(hit) : nullptr;
        return b && b->interactable ? b : nullptr;
    }
    return nullptr;
}

Button* Engine::find_button(std::string_view operation) const {
    const auto& loaded = scenes_.loaded();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        // Most searches are for a button that is not there or not shown
        // (the bot asks every frame): the flat list settles those without a
        // walk through the tree, which only orders the candidates.
        const auto& buttons = (*it)->buttons();
        if (std::none_of(buttons.begin(), buttons.end(), [&](const Button* b) {
                return b->operation == operation && b->interactable && b->visible();
            }))
            continue;
        // The name is compared first: most buttons differ there, and it is
        // the cheapest test.
        Object* found = (*it)->topmost([&](const Object& o) {
            if (o.kind() != Kind::Button) return false;
            const auto& b = static_cast<const Button&>(o);
            return b.operation == operation && b.interactable && b.visible() &&
                   button_at(b.world_position()) == &b;
        });
        if (found) return static_cast<Button*>(found);
    }
    return nullptr;
}

} // namespace platform
