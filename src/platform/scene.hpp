#pragma once

#include "behaviour.hpp"
#include "object.hpp"

#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

// The fixed portrait canvas every scene's UI is laid out in.
inline constexpr float canvas_width = 800;
inline constexpr float canvas_height = 1422;
// Half the world height the orthographic camera shows; the width follows the canvas.
inline constexpr float world_half_height = 5;
inline constexpr float world_half_width = world_half_height * canvas_width / canvas_height;

class Scene {
public:
    Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int build_index() const { return build_index_; }

    template <class T, class... Args>
    T& add(std::string name, Object* parent = nullptr, Args&&... args) {
        auto obj = std::make_unique<T>(std::move(name), std::forward<Args>(args)...);
        T& ref = *obj;
        if (parent) ref.set_parent(parent);
        objects_.push_back(std::move(obj));
        if constexpr (std::is_base_of_v<Button, T>) buttons_.push_back(&ref);
        return ref;
    }

    Material& add_material(Material m) { return materials_.emplace_back(std::move(m)); }
    Picture& add_picture(Picture p) { return pictures_.emplace_back(std::move(p)); }

    // Objects in draw order: roots in creation order, each followed by its subtree.
    std::vector<Object*> draw_order() const;
    // The first object, from the last drawn back to the first (the order a
    // tap meets them), for which stop(object) holds; nullptr if none. Walks
    // the tree in place: hit tests run every frame and must not allocate.
    template <class F> Object* topmost(F&& stop) const {
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
            if (!(*it)->parent())
                if (Object* o = topmost_in(it->get(), stop)) return o;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
    // Every button, in creation order: a search for one need not visit the rest.
    const std::vector<Button*>& buttons() const { return buttons_; }
    Object* find(std::string_view name) const;

    Behaviour* controller() const { return controller_.get(); }
    void set_controller(std::unique_ptr<Behaviour> c) { controller_ = std::move(c); }

    Color clear_color = Color::black();
    bool started = false;
    // Unique per load, so a stale pointer can never be taken for a new scene.
    unsigned long serial = 0;

private:
    template <class F> static Object* topmost_in(Object* o, F& stop) {
        const auto& children = o->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Object* found = topmost_in(*it, stop)) return found;
        return stop(*o) ? o : nullptr;
    }

    std::string name_;
    int build_index_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Button*> buttons_;
    // deques keep element addresses stable, since objects point at them
    std::deque<Material> materials_;
    std::deque<Picture> pictures_;
    std::unique_ptr<Behaviour> controller_;
};

} // namespace platform
