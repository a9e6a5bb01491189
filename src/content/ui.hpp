#pragma once

#include "look.hpp"

#include <platform/scene.hpp>
#include <string>

namespace content {

// A UI text element as the scene builders lay them out.
inline platform::Text& add_text(platform::Scene& scene, const std::string& name,
                                platform::Object* parent, platform::Vec3 pos, platform::Vec3 size,
                                std::string value, float font,
                                platform::Color colour = look::theme::ink, bool bold = false,
                                platform::Align align = platform::Align::Center) {
    auto& t = scene.add<platform::Text>(name, parent);
    t.local_position = pos;
    t.size = size;
    t.text = std::move(value);
    t.font_size = font;
    t.color = colour;
    t.bold = bold;
    t.align = align;
    return t;
}

} // namespace content
