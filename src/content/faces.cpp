/*
 * Finds what a screen publishes about itself by going from scene to controller to face. Each step
 * may be missing, and then the answer is empty. The overloads for the scene manager ask the loaded
 * scenes in order.
 */
#include "faces.hpp"

#include <platform/scene.hpp>
#include <platform/scene_manager.hpp>

namespace content {

namespace {

const Faces* faces_of(const platform::Scene* scene) {
    const platform::Behaviour* b = scene ? scene->controller() : nullptr;
    // The cast is unchecked: it holds only while Faces is the one class derived from
    // platform::Face.
    return b ? static_cast<const Faces*>(b->face()) : nullptr;
}

} // namespace

std::optional<PlayFace> play_face(const platform::Scene* scene) {
    const Faces* f = faces_of(scene);
    return f ? f->play_face() : std::nullopt;
}

std::optional<PlayFace> play_face(const platform::SceneManager& scenes) {
    // A scene whose face has no play part does not end the search; the next one is asked.
    for (const auto& s : scenes.loaded())
        if (const Faces* f = faces_of(s.get()))
            if (auto face = f->play_face()) return face;
    return std::nullopt;
}

std::optional<MenuFace> menu_face(const platform::SceneManager& scenes) {
    for (const auto& s : scenes.loaded())
        if (const Faces* f = faces_of(s.get()))
            if (auto face = f->menu_face()) return face;
    return std::nullopt;
}

} // namespace content
