#pragma once

#include "look.hpp"

#include <platform/scene.hpp>
#include <string>

namespace content {

// How every scene builder makes its pictures and UI elements. Images and
// buttons are white: front ends tint a picture by its element's colour.
struct SceneBuilder {
    platform::Scene& scene;

    const platform::Picture& picture(std::string name, platform::Shape shape, platform::Color fill,
                                     platform::Color accent = look::theme::ink,
                                     std::string glyph = {},
                                     platform::Look look = platform::Look::Plain);
    const platform::Picture& picture(platform::Shape shape, platform::Color fill,
                                     platform::Color accent = look::theme::ink,
                                     std::string glyph = {},
                                     platform::Look look = platform::Look::Plain);

    // A size of zero fits the value at this font size.
    platform::Text& text(std::string name, platform::Object* parent, platform::Vec3 at,
                         platform::Vec3 size, std::string value, float font,
                         platform::Color colour = look::theme::ink, bool bold = false,
                         platform::Align align = platform::Align::Center);

    platform::Image& image(std::string name, platform::Object* parent, platform::Vec3 at,
                           platform::Vec3 size, const platform::Picture* picture,
                           platform::Color colour = platform::Color::white());

    platform::Image& image(std::string name, platform::Object* parent, platform::Vec3 at,
                           platform::Vec3 size, const platform::Picture& picture,
                           platform::Color colour = platform::Color::white()) {
        return image(std::move(name), parent, at, size, &picture, colour);
    }

    platform::Button& button(std::string name, platform::Object* parent, platform::Vec3 at,
                             platform::Vec3 size, const platform::Picture* picture,
                             platform::Color colour = platform::Color::white());
};

} // namespace content
