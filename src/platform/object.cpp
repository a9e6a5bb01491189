/*
 * Keeps parent and child links in step and works out world placement by walking up the parents on
 * each call, with nothing cached.
 */
#include "object.hpp"

#include <algorithm>

namespace platform {

void Object::set_parent(Object* parent) {
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    // Goes last among its siblings, even if the parent is unchanged.
    if (parent_) parent_->children_.push_back(this);
}

Vec3 Object::world_scale() const {
    return parent_ ? scaled(parent_->world_scale(), local_scale) : local_scale;
}

Vec3 Object::world_position() const {
    if (!parent_) return local_position;
    // Along one axis, a parent at 10 with scale 2 puts a local 3 at 16.
    return parent_->world_position() + scaled(parent_->world_scale(), local_position);
}

void Object::set_world_position(Vec3 p) {
    if (!parent_) {
        local_position = p;
        return;
    }
    Vec3 base = parent_->world_position();
    Vec3 s = parent_->world_scale();
    // A zero scale has no inverse; 0 leaves the object at the parent's position on that axis.
    auto div = [](float v, float by) { return by == 0 ? 0.0f : v / by; };
    Vec3 d = p - base;
    local_position = {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

bool Object::active_in_hierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active) return false;
    return true;
}

bool Object::visible() const {
    if (!active_in_hierarchy()) return false;
    Vec3 s = world_scale();
    return s.x != 0 && s.y != 0;
}

} // namespace platform
