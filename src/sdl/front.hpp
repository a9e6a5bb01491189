#pragma once

#include "fonts.hpp"
#include "frame_clock.hpp"
#include "pause.hpp"
#include "pointers.hpp"
#include "render.hpp"
#include "toast.hpp"

#include <SDL.h>
#include <functional>
#include <platform/feedback.hpp>
#include <shell/game.hpp>
#include <string>
#include <utility>
#include <vector>

// What every SDL front end shares: starting SDL, fonts, input, pause, the
// picture of a frame and the toast. A front end keeps only how its loop is
// driven and what its platform adds (a window's screenshot, a page's storage).
namespace sdl {

// SDL and SDL_ttf started with the hints every front end wants, and stopped
// again when this goes.
class Library {
public:
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();
    // Returns an error message, or empty.
    std::string start();

private:
    bool video_ = false, ttf_ = false;
};

// The configured font, checked by the font library too, or the default in
// `default_dir`.
FontChoice load_fonts(const std::string& configured, const std::string& default_dir);

// Where the front end's effects and sounds hook in: the controllers'
// presentation events of one drawn frame, taken before the scenes are drawn
// (so the card can be drawn off its place), then drawn over the scenes and
// under the veil and the toast.
class Effects {
public:
    virtual ~Effects() = default;
    virtual void frame(const std::vector<platform::PresentationEvent>& events, float dt,
                       Renderer& renderer) = 0;
    virtual void draw(Renderer& renderer) = 0;
    // Still moving: the next frame differs even if the scenes do not.
    virtual bool animating() const { return false; }
};

class Front {
public:
    // `notice` tells what the player must know about the profile, polled every frame.
    Front(SDL_Window* window, SDL_Renderer* renderer, FontFiles fonts, shell::Game& game,
          platform::EventQueue& events, std::function<std::string()> notice);

    // Pointer and back-key events go to the game; returns false for other events.
    bool handle(const SDL_Event& e);
    // Scripted runs take their touches from the script alone.
    void set_feeding(bool on) { feeding_ = on; }

    void set_away(Away why, bool on);
    // The game waits for a click, a tap or a key after the window was away,
    // and counts in before play goes on (the window; the page goes on at once).
    void set_wait_for_player(bool on) { pause_.set_wait_for_player(on); }
    // The player's own pause, with the same veil.
    void hold();
    // Game time stands still: away, waiting for the player or counting in.
    bool paused() const { return pause_.paused(); }
    // Paused until an event comes: nothing moves on its own.
    bool waiting() const { return pause_.waiting(); }
    // A key pressed while paused: Escape or the back key during the count-in
    // holds again, modifiers do nothing, any other key goes on as a click does.
    void key_while_paused(SDL_Scancode key);
    // Moves the count-in on; call every frame while paused.
    void step_pause();
    // The play scene is the one in view: the back key pauses there.
    bool in_play() const;
    // While paused, the picture still needs drawing when uncovered or
    // resized; the window may have lost its pixels, so all of it is drawn.
    void request_redraw() {
        redraw_ = true;
        renderer_.invalidate();
    }
    bool take_redraw() { return std::exchange(redraw_, false); }
    // Shown over the canvas while paused; empty titles show nothing.
    void set_veil(std::string title, std::string line) {
        veil_title_ = std::move(title);
        veil_line_ = std::move(line);
    }

    // Draws one frame into the renderer's target; `dt` is the time it shows.
    void draw(float dt);
    // Whether the next frame would differ from the one on screen: what the
    // scenes show, the pressed button, the veil, the notice, the output size,
    // events to show or effects still moving. Twice a second it says yes all
    // the same, should anything it does not see have changed.
    bool needs_drawing();
    // A frame that was not drawn: its time goes to the next one drawn.
    void skip(float dt) { skipped_ += dt; }
    void use_effects(Effects* e) { effects_ = e; }

    Toast& toast() { return toast_; }
    Renderer& renderer() { return renderer_; }
    FrameClock& clock() { return clock_; }
    long pointer_downs() const { return pointer_downs_; }

private:
    const platform::Button* pressed_button() const;
    platform::Vec3 from_window(float x, float y) const;
    bool wake_on_touch();
    void paused_now(bool was);
    void pointer_down(int id, platform::Vec3 at);
    void lift_all();

    SDL_Window* window_;
    Renderer renderer_;
    shell::Game& game_;
    platform::EventQueue& events_;
    Effects* effects_ = nullptr;
    Toast toast_;
    Pointers pointers_;
    FrameClock clock_;
    bool feeding_ = true;
    Pause pause_;
    bool redraw_ = false;
    std::string veil_title_, veil_line_;
    long pointer_downs_ = 0;
    SDL_Renderer* sdl_renderer_;
    float skipped_ = 0;
    std::uint64_t shown_ = 0; // signature of the frame on screen
    int kept_ = 0;            // frames it has been kept
};

} // namespace sdl
