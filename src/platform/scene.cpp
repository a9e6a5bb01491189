/*
 * Flattens the object tree into draw order, parents before children, and looks objects up by name.
 */
#include "scene.hpp"

namespace platform {

namespace {
void walk(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (Object* c : o->children())
        walk(c, out);
}
} // namespace

std::vector<Object*> Scene::draw_order() const {
    std::vector<Object*> out;
    out.reserve(objects_.size());
    // Only roots start a walk; children are reached through their parents and would otherwise be
    // listed twice.
    for (const auto& o : objects_)
        if (!o->parent()) walk(o.get(), out);
    return out;
}

Object* Scene::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name() == name) return o.get();
    return nullptr;
}

} // namespace platform
