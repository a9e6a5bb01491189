/*
 * Creates scenes and their elements, and fits text to its box by estimated letter widths.
 * SceneBuilder::text() settles the box, then asks grown_font() how far text_scale may enlarge the
 * font. It breaks no lines itself, so a long value has to go through wrapped() first. Both
 * estimates use average_char() and count code points.
 */
#include "ui.hpp"

#include <algorithm>
#include <profile/options_reader.hpp>
#include <string_view>

namespace content {

std::unique_ptr<platform::Scene> new_scene(const SceneId& id) {
    auto scene = std::make_unique<platform::Scene>(std::string(id.name), id.index);
    scene->clear_color = look::theme::backdrop;
    return scene;
}

using platform::Color;
using platform::Vec3;

float text_scale(const platform::ProfileStore& store) {
    return profile::read_options(store).large_text ? profile::large_text_scale : 1.0f;
}

namespace {
// Widths as the fonts draw them on average: a little wider in bold.
float average_char(bool bold) {
    return bold ? 0.66f : 0.6f;
}
// True for a UTF-8 byte that carries on a character: of the two bytes of "ü", 0xC3 0xBC, only the
// second matches.
bool continues(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::string wrapped(const std::string& value, float font, float width, bool bold) {
    // Characters per line, rounded down: width 65 at font 10, not bold, gives 65 / 6 = 10. At
    // least one, so each pass below shortens the line and the loop ends.
    auto room = static_cast<std::size_t>(
        std::max(1.0f, width / (average_char(bold) * std::max(font, 1.0f))));
    std::string out;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find('\n', start);
        std::string_view line(value.data() + start,
                              (end == std::string::npos ? value.size() : end) - start);
        while (!line.empty()) {
            // The byte where the line's room ends, counting code points.
            std::size_t cut = 0, chars = 0;
            while (cut < line.size() && chars < room) {
                ++cut;
                while (cut < line.size() && continues(line[cut]))
                    ++cut;
                ++chars;
            }
            if (cut == line.size()) {
                out += line;
                break;
            }
            // The search includes the byte at cut, so a blank just past the room still ends a full
            // line. With room for 10, "hello big world" breaks at index 9 and that blank is
            // dropped.
            std::size_t at = line.rfind(' ', cut);
            std::size_t next = at == std::string_view::npos ? 0 : at + 1;
            // A blank at index 0 would give an empty line, so it counts as none. A mark stays on
            // the upper line, hence the search from cut - 1: at + 1 then never passes cut.
            if (at == std::string_view::npos || at == 0) {
                at = line.find_last_of("-./_", cut - 1);
                at = at == std::string_view::npos || at == 0 ? cut : at + 1;
                next = at;
            }
            out += line.substr(0, at);
            out += '\n';
            line.remove_prefix(next);
        }
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

float grown_font(float font, float scale, const std::string& value, float width, float height,
                 bool bold) {
    if (scale <= 1) return font;
    const float per_char = average_char(bold);
    std::size_t longest = 0, lines = 1, run = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i] == '\n') {
            longest = std::max(longest, run);
            if (i < value.size()) ++lines;
            run = 0;
        } else if ((static_cast<unsigned char>(value[i]) & 0xC0) != 0x80) {
            ++run; // count code points, not bytes
        }
    }
    // A text the controller fills in later (a number, a balance) is taken to
    // hold three characters.
    if (longest == 0) longest = 3;
    // Starts from the full growth and takes the tightest limit. "Play" at font 20, scale 1.5, not
    // bold, in a 60 by 40 box: 30 by scale, 60 / 2.4 = 25 by width, about 42 by height, so 25.
    float fit = font * scale;
    fit = std::min(fit, width / (per_char * static_cast<float>(longest)));
    // One line may fill its box to the letters' height; more need their line spacing.
    fit = std::min(fit, lines == 1 ? height / 0.95f : height / (1.17f * static_cast<float>(lines)));
    return std::max(font, fit);
}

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
    // The fitted box replaces the height too. It comes from the unscaled font, so one line can
    // grow to at most 1.3 / 0.95, about 1.37 times.
    t.size = size.x > 0 ? size
                        : Vec3{font * 0.62f * static_cast<float>(value.size()) + font, font * 1.3f};
    t.font_size = grown_font(font, text_scale, value, t.size.x, t.size.y, bold);
    // Moved only now: the box and font above are measured from value.
    t.text = std::move(value);
    t.color = colour;
    t.bold = bold;
    t.align = align;
    return t;
}

platform::Image& SceneBuilder::image(std::string name, platform::Object* parent, Vec3 at, Vec3 size,
                                     const platform::Picture* pic, Color colour) {
    auto& im = scene.add<platform::Image>(std::move(name), parent);
    im.local_position = at;
    // Taken as given: unlike in text(), a zero size is not fitted and text_scale plays no part.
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
