/*
 * Queues scene changes and carries them out later in request order. The load calls check the scene
 * first, so a bad index or name throws at the caller and not while requests are applied.
 * apply_pending then builds, stacks and removes scenes, with the last loaded one on top.
 */
#include "scene_manager.hpp"

#include <algorithm>
#include <stdexcept>

namespace platform {

int SceneManager::index_of(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return e.build_index;
    throw std::invalid_argument("no scene named '" + std::string(name) + "'");
}

void SceneManager::check_index(int build_index) const {
    for (const auto& e : entries_)
        if (e.build_index == build_index) return;
    throw std::invalid_argument("no scene with build index " + std::to_string(build_index));
}

void SceneManager::load(int build_index) {
    check_index(build_index);
    pending_.push_back({Op::Replace, build_index});
}

void SceneManager::load(std::string_view name) {
    pending_.push_back({Op::Replace, index_of(name)});
}

void SceneManager::load_on_top(int build_index) {
    check_index(build_index);
    pending_.push_back({Op::OnTop, build_index});
}

// Not checked against the entries: a request for a scene that isn't loaded does nothing.
void SceneManager::unload(int build_index) {
    pending_.push_back({Op::Unload, build_index});
}

Scene* SceneManager::find_serial(unsigned long serial) const {
    for (const auto& s : loaded_)
        if (s->serial == serial) return s.get();
    return nullptr;
}

std::unique_ptr<Scene> SceneManager::make(int index) {
    auto s = build_(index);
    // Numbers start at 1, so a scene made here differs from the default 0.
    s->serial = next_serial_++;
    return s;
}

void SceneManager::apply_pending() {
    // Requests made by scene builders or starts land in the next round.
    while (!pending_.empty()) {
        // Taken out of the member first, since building a scene may push new requests and would
        // upset a loop over pending_ itself.
        auto requests = std::move(pending_);
        pending_.clear();
        for (const Request& r : requests) {
            switch (r.op) {
            case Op::Replace:
                // The old scenes are destroyed before the new one is built.
                loaded_.clear();
                loaded_.push_back(make(r.index));
                break;
            case Op::OnTop:
                loaded_.push_back(make(r.index));
                break;
            case Op::Unload: {
                auto it = std::find_if(loaded_.rbegin(), loaded_.rend(),
                                       [&](const auto& s) { return s->build_index() == r.index; });
                // A reverse iterator's base is one past its element, hence the next. With scenes
                // 3, 5, 3 loaded, unloading 3 removes the last.
                if (it != loaded_.rend()) loaded_.erase(std::next(it).base());
                break;
            }
            }
        }
    }
}

} // namespace platform
