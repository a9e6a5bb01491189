#pragma once

#include "math.hpp"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// World objects are placed in world units through an orthographic camera; UI
// objects in canvas units. Both have y pointing up and the origin in the centre.
enum class Space { World, UI };

enum class Kind { Empty, Sprite, Mesh, Text3D, Text, Image, Button };

// How a material or a picture is painted. Front ends turn these into pixels.
enum class Look {
    Plain,
    Stripes,
    Dots,
    Checker,
    Outline,
    Rings,
    Diagonal,
    Grid,
    Gradient,
    Radial,
    Waves,
    Triangles,
    Bricks,
    Stars,
    Sunburst,
    Hexagons
};

// A surface look: main colour plus a pattern in a second colour.
struct Material {
    std::string name;
    Color main = Color::white();
    Look look = Look::Plain;
    Color accent = Color::white();
};

// Plain figures and a few common icons; what they stand for is the content's
// business. Disc: a rimmed disc lit from the upper left; Gem: a cut stone
// seen from the side; Padlock: a closed padlock.
enum class Shape { Rect, RoundRect, Circle, Ring, Check, Padlock, Star, Gem, Disc, Arrow };

// A picture of a UI image or button, drawn procedurally by the front ends.
struct Picture {
    std::string name;
    Shape shape = Shape::RoundRect;
    Color fill = Color::white();
    Color accent = Color::black();
    std::string glyph; // drawn in the middle, may be empty
    Look look = Look::Plain;
};

enum class Align { Center, Left, Right };

class Object {
public:
    Object(std::string name, Kind kind, Space space)
        : name_(std::move(name)), kind_(kind), space_(space) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    Space space() const { return space_; }

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    void set_parent(Object* parent);

    Vec3 local_position;
    Vec3 local_scale = Vec3::one();
    bool active = true;
    // Extent at scale 1, in the units of the object's space.
    Vec3 size{1, 1, 0};

    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    Vec3 world_scale() const;
    bool active_in_hierarchy() const;
    // Drawn and hit-testable: active all the way up and not scaled to nothing.
    bool visible() const;

private:
    std::string name_;
    Kind kind_;
    Space space_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
};

// Elements are shown at a uniform scale (1 unless it carries a meaning) and
// hidden at scale 0.
inline void show(Object& o, float scale = 1) {
    o.local_scale = {scale, scale, scale};
}
inline void hide(Object& o) {
    o.local_scale = Vec3::zero();
}

// A coloured sprite in the world (edge bars, time bar, summary backdrop).
class SpriteRenderer : public Object {
public:
    explicit SpriteRenderer(std::string name, Space space = Space::World)
        : Object(std::move(name), Kind::Sprite, space) {}
    Color color = Color::white();
    const Picture* picture = nullptr; // nullptr: a plain rectangle
    bool enabled = true;
};

// A surface drawn with a swappable material (task card face, background plane).
class MeshRenderer : public Object {
public:
    explicit MeshRenderer(std::string name) : Object(std::move(name), Kind::Mesh, Space::World) {}
    const Material* material = nullptr;
    bool enabled = true;
};

// Text placed in the world, sized in world units.
class Text3D : public Object {
public:
    explicit Text3D(std::string name) : Object(std::move(name), Kind::Text3D, Space::World) {}
    std::string text;
    Color color = Color::white();
    float font_size = 0.5f;
    // Drawn with a thin edge of the opposite lightness, so any ink reads on any face.
    bool outlined = false;
};

class Text : public Object {
public:
    explicit Text(std::string name) : Object(std::move(name), Kind::Text, Space::UI) {}
    std::string text;
    Color color = Color::white();
    float font_size = 40;
    Align align = Align::Center;
    bool bold = false;
};

class Image : public Object {
public:
    explicit Image(std::string name, Kind kind = Kind::Image)
        : Object(std::move(name), kind, Space::UI) {}
    Color color = Color::white();
    const Picture* picture = nullptr; // nullptr: a plain rectangle
    // A visible image that blocks input keeps taps from buttons below it.
    bool blocks_input = false;
};

class Button : public Image {
public:
    explicit Button(std::string name) : Image(std::move(name), Kind::Button) {
        blocks_input = true;
    }
    // Name of the public operation the press calls, for scripts and tools.
    std::string operation;
    std::function<void()> on_press;
    bool interactable = true;

    void bind(std::string op, std::function<void()> fn) {
        operation = std::move(op);
        on_press = std::move(fn);
    }
};

} // namespace platform
