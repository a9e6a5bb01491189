#include "engine.hpp"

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
        auto order = (*it)->draw_order();
        for (auto o = order.rbegin(); o != order.rend(); ++o) {
            Object* obj = *o;
            if (obj->space() != Space::UI || !obj->visible() || !contains(*obj, p)) continue;
            if (obj->kind() == Kind::Button) {
                auto* b = static_cast<Button*>(obj);
                if (b->interactable) return b;
                return nullptr;
            }
            if (obj->kind() == Kind::Image && static_cast<Image*>(obj)->blocks_input)
                return nullptr;
        }
    }
    return nullptr;
}

Button* Engine::find_button(std::string_view operation) const {
    const auto& loaded = scenes_.loaded();
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
        auto order = (*it)->draw_order();
        for (auto o = order.rbegin(); o != order.rend(); ++o) {
            if ((*o)->kind() != Kind::Button || !(*o)->visible()) continue;
            auto* b = static_cast<Button*>(*o);
            if (b->interactable && b->operation == operation && button_at(b->world_position()) == b)
                return b;
        }
    }
    return nullptr;
}

} // namespace platform
