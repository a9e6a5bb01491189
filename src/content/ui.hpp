#pragma once

#include "look.hpp"
#include "scenes.hpp"

#include <memory>
#include <platform/scene.hpp>
#include <platform/store.hpp>
#include <string>

namespace content {

// A fresh scene under its name and build index from the scene table, on the
// game's backdrop colour.
std::unique_ptr<platform::Scene> new_scene(const SceneId& id);

// How every scene builder makes its pictures and UI elements. Images and
// buttons are white: front ends tint a picture by its element's colour.
struct SceneBuilder {
    platform::Scene& scene;
    // Large text: fonts grow by this much where the text's box leaves room.
    float text_scale = 1;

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

// The player's text size, as a factor for SceneBuilder::text_scale.
float text_scale(const platform::ProfileStore& store);

// A font grown by `scale` as far as `value` still fits a box `width` wide and
// `height` high, and never smaller than `font`.
float grown_font(float font, float scale, const std::string& value, float width, float height,
                 bool bold);

// `value` broken into lines that fit a box `width` wide at `font`: at blanks,
// and a word longer than a line (a file name) after a '-', '.', '/' or '_',
// else anywhere. Lines already broken stay broken.
std::string wrapped(const std::string& value, float font, float width, bool bold);

} // namespace content
