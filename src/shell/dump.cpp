/*
 * Builds JSON text from the loaded scenes by appending strings, with no tree in between. Both
 * dump_json overloads start from scenes_json, which leaves the outermost object open so that each
 * can close it in its own way. Scenes_json walks a scene's draw order through object_json and
 * collects its controller's fields through field_json. Strings pass through json_string and floats
 * through num, which keep the result valid JSON.
 */
#include "dump.hpp"

#include <cmath>
#include <platform/format.hpp>
#include <platform/text.hpp>

namespace shell {

using namespace platform;

// The result carries its own quotes, so callers put it in place bare: a"b comes back as "a\"b".
std::string json_string(std::string_view s) {
    std::string out = "\"";
    // JSON is UTF-8: a stored text that is not is shown with U+FFFD.
    for (char c : valid_utf8(s)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += platform::format("\\u{:04x}", c);
            else
                out += c;
        }
    }
    return out + "\"";
}

namespace {

std::string num(float v) {
    // JSON has no NaN or infinity, so a reader must be ready for null where a number is expected.
    if (!std::isfinite(v)) return "null";
    return shortest(v);
}
std::string vec(Vec3 v) {
    return platform::format("[{},{},{}]", num(v.x), num(v.y), num(v.z));
}
std::string col(Color c) {
    return platform::format("[{},{},{},{}]", num(c.r), num(c.g), num(c.b), num(c.a));
}

const char* kind_name(Kind k) {
    switch (k) {
    case Kind::Empty:
        return "object";
    case Kind::Sprite:
        return "sprite";
    case Kind::Mesh:
        return "mesh";
    case Kind::Text3D:
        return "text3d";
    case Kind::Text:
        return "text";
    case Kind::Image:
        return "image";
    case Kind::Button:
        return "button";
    }
    return "object";
}

// Leaves the object open after the shared members. Each case adds members that begin with a comma,
// and the final return closes the brace. The casts are unchecked, so kind() must agree with the
// real type.
std::string object_json(const Object& o) {
    std::string s = platform::format(
        R"({{"name":{},"kind":"{}","active":{},"visible":{},"local_position":{},"world_position":{},"local_scale":{},"size":{})",
        json_string(o.name()), kind_name(o.kind()), o.active, o.visible(), vec(o.local_position),
        vec(o.world_position()), vec(o.local_scale), vec(o.size));
    switch (o.kind()) {
    case Kind::Sprite: {
        const auto& sp = static_cast<const SpriteRenderer&>(o);
        s += platform::format(R"(,"color":{},"enabled":{})", col(sp.color), sp.enabled);
        break;
    }
    case Kind::Mesh: {
        const auto& m = static_cast<const MeshRenderer&>(o);
        // The placeholder has no quotes around it, because the value is either a quoted name or a
        // bare null.
        s += platform::format(R"(,"enabled":{},"material":{})", m.enabled,
                              m.material ? json_string(m.material->name) : "null");
        if (m.material) s += platform::format(R"(,"color":{})", col(m.material->main));
        break;
    }
    case Kind::Text3D: {
        const auto& t = static_cast<const Text3D&>(o);
        s += platform::format(R"(,"text":{},"color":{})", json_string(t.text), col(t.color));
        break;
    }
    case Kind::Text: {
        const auto& t = static_cast<const Text&>(o);
        s += platform::format(R"(,"text":{},"color":{})", json_string(t.text), col(t.color));
        break;
    }
    case Kind::Image:
    case Kind::Button: {
        const auto& im = static_cast<const Image&>(o);
        s += platform::format(R"(,"color":{})", col(im.color));
        if (im.picture) s += platform::format(R"(,"picture":{})", json_string(im.picture->name));
        if (o.kind() == Kind::Button)
            s += platform::format(R"(,"operation":{})",
                                  json_string(static_cast<const Button&>(o).operation));
        break;
    }
    case Kind::Empty:
        break;
    }
    return s + "}";
}

std::string field_json(const FieldValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // The tests are for exact types. An alternative added to FieldValue falls to
            // json_string unless it gets a branch here.
            if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, int>)
                return std::to_string(x);
            else if constexpr (std::is_same_v<T, float>)
                return num(x);
            else
                return json_string(x);
        },
        v);
}

} // namespace

namespace {
// Ends after the closing bracket of the scenes array. The caller must still add the outer brace,
// with or without more members before it.
std::string scenes_json(const SceneManager& scenes) {
    std::string out = "{\"scenes\": [";
    bool first_scene = true;
    for (const auto& scene : scenes.loaded()) {
        out += first_scene ? "\n" : ",\n";
        first_scene = false;
        out += platform::format(R"(  {{"name": {}, "index": {}, "objects": [)",
                                json_string(scene->name()), scene->build_index());
        bool first = true;
        for (const Object* o : scene->draw_order()) {
            out += first ? "\n    " : ",\n    ";
            first = false;
            out += object_json(*o);
        }
        out += "],\n   \"fields\": {";
        // A scene without a controller still gets "fields", as an empty object.
        if (const Behaviour* c = scene->controller()) {
            Fields f;
            c->write_fields(f);
            bool firstf = true;
            for (const auto& [name, value] : f.items) {
                out += firstf ? "" : ", ";
                firstf = false;
                out += json_string(name) + ": " + field_json(value);
            }
        }
        // A plain literal, not a format string, so both braces are written: one ends the fields,
        // the other the scene.
        out += "}}";
    }
    return out + "\n]";
}
} // namespace

std::string dump_json(const SceneManager& scenes) {
    return scenes_json(scenes) + "}\n";
}

std::string dump_json(const SceneManager& scenes, std::string_view profile_notice) {
    return scenes_json(scenes) + ",\n\"profile_notice\": " + json_string(profile_notice) + "}\n";
}

} // namespace shell
