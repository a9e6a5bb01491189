#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using FieldValue = std::variant<bool, int, float, std::string>;

// A controller's scalar state, listed for dumps and tools.
struct Fields {
    std::vector<std::pair<std::string, FieldValue>> items;
    void add(std::string name, FieldValue v) { items.emplace_back(std::move(name), std::move(v)); }
};

// What a controller publishes for readers that must never reach it (effects,
// front ends). The game says what a face holds; the platform only passes it on.
class Face {
public:
    virtual ~Face() = default;
};

// A scene's controller. The engine calls scene_start once before the first
// frame, frame every frame and fixed_step at the fixed rate.
class Behaviour {
public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;

    virtual void scene_start() {}
    virtual void frame() {}
    virtual void fixed_step() {}
    virtual void write_fields(Fields&) const {}
    // Found without RTTI, which the browser build leaves out for its size.
    virtual const Face* face() const { return nullptr; }
};

// A scene reference the scene builder left empty raises an error that names
// the field, so a controller's guard can record it instead of crashing.
template <class T> T& need(T* p, std::string_view field) {
    if (!p) throw std::runtime_error("scene reference " + std::string(field) + " is not set");
    return *p;
}

} // namespace platform
