#pragma once

#include <functional>
#include <string>

namespace sdl {

// The message line at the bottom of the canvas. A lasting state (the profile
// not reaching its file) is polled every frame: it shows in full when it
// begins or changes, then stays as a small line below the play field for as
// long as it lasts, and goes the frame it ends. A one-off message shows for a
// few seconds and fades.
class Toast {
public:
    static constexpr float full_seconds = 5;
    static constexpr float fade_seconds = 0.6f;

    // `poll` returns the lasting state's text, or empty; it is called once a frame.
    explicit Toast(std::function<std::string()> poll = {}) : poll_(std::move(poll)) {}

    void flash(std::string text);

    struct View {
        std::string text; // empty: nothing to draw
        float alpha = 0;
        bool compact = false;
    };
    // Polls and advances by `dt` seconds of shown time.
    View update(float dt);
    // What the player is being told, shown in full or small.
    const std::string& lasting() const { return lasting_; }
    const std::string& flashed() const { return flash_; }

private:
    std::function<std::string()> poll_;
    std::string lasting_;
    float lasting_age_ = 0;
    std::string flash_;
    float flash_age_ = 0;
};

} // namespace sdl
