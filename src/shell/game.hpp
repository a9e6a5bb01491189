#pragma once

#include <memory>
#include <platform/context.hpp>
#include <platform/engine.hpp>

namespace shell {

// One running game: scene manager, input, frame time and engine over the
// registered scenes. The desktop, the web page, the headless runner and the
// tests all drive this.
class Game {
public:
    explicit Game(platform::Services s);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Sees every frame from outside, e.g. to record a run.
    class FrameObserver {
    public:
        virtual ~FrameObserver() = default;
        virtual void before_frame(float dt) = 0;
        virtual void after_frame() = 0;
    };

    // Loads the first scene (the menu unless told otherwise).
    void start(int build_index = 0);
    void tick(float dt);
    // At most one observer; nullptr ends the watch.
    void observe(FrameObserver* o) { observer_ = o; }
    FrameObserver* observer() const { return observer_; }

    platform::Input& input() { return input_; }
    platform::Engine& engine() { return engine_; }
    platform::SceneManager& scenes() { return scenes_; }
    platform::Context& context() { return ctx_; }
    // The topmost loaded scene with this build index, or nullptr.
    platform::Scene* scene(int build_index) const;

private:
    platform::Input input_;
    platform::FrameTime time_;
    platform::SceneManager scenes_;
    platform::Context ctx_;
    platform::Engine engine_;
    unsigned long top_serial_ = 0; // the scene in view after the last frame
    FrameObserver* observer_ = nullptr;
};

} // namespace shell
