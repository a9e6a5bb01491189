#include "ui.hpp"

namespace content {

using platform::Color;
using platform::Vec3;

const platform::Picture& SceneBuilder::picture(std::string name, platform::Shape shape, Color fill,
                                               Color accent, std::string glyph,
                                               platform::Look look) {
    return scene.add_picture({std::move(name), shape, fill, accent, std::move(glyph), look});
}

const platform::Picture& SceneBuilder::picture(platform::Shape shape, Color fill, Color accent,
                                               std::string glyph, platform::Look look) {
    return picture(std::string(), shape, fill, accent, std::move(glyph), look);
}

platform::Text& SceneBuilder::text(std::string name, platform::Object* parent, Vec3 at, Vec3 size,
                                   std::string value, float font, Color colour, bool bold,
                                   platform::Align align) {
    auto& t = scene.add<platform::Text>(std::move(name), parent);
    t.local_position = at;
    t.size = size.x > 0 ? size
                        : Vec3{font * 0.62f * static_cast<float>(value.size()) + font, font * 1.3f};
    t.text = std::move(value);
    t.font_size = font;
    t.color = colour;
    t.bold = bold;
    t.align = align;
    return t;
}

platform::Image& SceneBuilder::image(std::string name, platform::Object* parent, Vec3 at, Vec3 size,
                                     const platform::Picture* pic, Color colour) {
    auto& im = scene.add<platform::Image>(std::move(name), parent);
    im.local_position = at;
    im.size = size;
    im.color = colour;
    im.picture = pic;
    return im;
}

platform::Button& SceneBuilder::button(std::string name, platform::Object* parent, Vec3 at,
                                       Vec3 size, const platform::Picture* pic, Color colour) {
    auto& b = scene.add<platform::Button>(std::move(name), parent);
    b.local_position = at;
    b.size = size;
    b.color = colour;
    b.picture = pic;
    return b;
}

} // namespace content
