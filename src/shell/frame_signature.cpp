/*
 * Folds what the loaded scenes show into one running 64-bit hash. frame_signature() walks the
 * scenes and their draw order with a single Hash, and object() adds the fields that matter for
 * each kind. The order of the add() calls is part of the result, so the same objects drawn in
 * another order give another number.
 */
#include "frame_signature.hpp"

#include <cstring>
#include <string>

namespace shell {

using namespace platform;

namespace {

// FNV-1a, 64 bits.
struct Hash {
    std::uint64_t h = 14695981039346656037ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    // Takes the raw bytes of a value, so a type with padding or owned memory needs its own
    // overload. A pointer without one counts by its address.
    template <class T> void add(const T& v) { bytes(&v, sizeof v); }
    void add(const std::string& s) {
        // The length goes in first, so "ab" then "c" differs from "a" then "bc".
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(Color c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(const Picture* p) {
        add(p != nullptr);
        if (!p) return;
        add(p->shape);
        add(p->fill);
        add(p->accent);
        add(p->glyph);
        add(p->look);
    }
    void add(const Material* m) {
        add(m != nullptr);
        if (!m) return;
        add(m->main);
        add(m->look);
        add(m->accent);
    }
};

void object(Hash& h, const Object& o) {
    h.add(&o);
    h.add(o.visible());
    // Changes to a hidden object leave the number alone until it is shown.
    if (!o.visible()) return;
    h.add(o.world_position());
    h.add(o.world_scale());
    h.add(o.size);
    // A field that changes the picture must be added under its kind, or a front end may keep a
    // stale frame.
    switch (o.kind()) {
    case Kind::Empty:
        break;
    case Kind::Sprite: {
        const auto& s = static_cast<const SpriteRenderer&>(o);
        h.add(s.enabled);
        h.add(s.color);
        h.add(s.picture);
        break;
    }
    case Kind::Mesh: {
        const auto& m = static_cast<const MeshRenderer&>(o);
        h.add(m.enabled);
        h.add(m.material);
        break;
    }
    case Kind::Text3D: {
        const auto& t = static_cast<const Text3D&>(o);
        h.add(t.text);
        h.add(t.color);
        h.add(t.font_size);
        h.add(t.outlined);
        break;
    }
    case Kind::Text: {
        const auto& t = static_cast<const Text&>(o);
        h.add(t.text);
        h.add(t.color);
        h.add(t.font_size);
        h.add(t.align);
        h.add(t.bold);
        break;
    }
    case Kind::Image:
    case Kind::Button: {
        const auto& im = static_cast<const Image&>(o);
        h.add(im.color);
        h.add(im.picture);
        break;
    }
    }
}

} // namespace

std::uint64_t frame_signature(const SceneManager& scenes) {
    Hash h;
    for (const auto& scene : scenes.loaded()) {
        h.add(scene.get());
        h.add(scene->clear_color);
        for (const Object* o : scene->draw_order())
            object(h, *o);
    }
    return h.h;
}

} // namespace shell
