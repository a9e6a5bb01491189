#pragma once

#include "scene.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct SceneEntry {
    int build_index;
    std::string name;
};

// Loads and unloads scenes. Requests are queued and take effect when the
// engine applies them after the current callback, so a controller's step
// always runs to its end on the scene it started on.
class SceneManager {
public:
    using Builder = std::function<std::unique_ptr<Scene>(int build_index)>;

    SceneManager(std::vector<SceneEntry> entries, Builder build)
        : entries_(std::move(entries)), build_(std::move(build)) {}

    // In place of all loaded scenes.
    void load(int build_index);
    void load(std::string_view name);
    // On top of the loaded scenes.
    void load_on_top(int build_index);
    // Without waiting; the scene goes when requests are applied.
    void unload(int build_index);
    int count() const { return static_cast<int>(loaded_.size()); }

    // Engine side.
    void apply_pending();
    bool has_pending() const { return !pending_.empty(); }
    const std::vector<std::unique_ptr<Scene>>& loaded() const { return loaded_; }
    Scene* find_serial(unsigned long serial) const;
    const std::vector<SceneEntry>& entries() const { return entries_; }

private:
    enum class Op { Replace, OnTop, Unload };
    struct Request {
        Op op;
        int index;
    };
    int index_of(std::string_view name) const;
    void check_index(int build_index) const;

    std::vector<SceneEntry> entries_;
    Builder build_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::vector<Request> pending_;
    unsigned long next_serial_ = 1;
    std::unique_ptr<Scene> make(int index);
};

} // namespace platform
