/*
 * Starts and stops SDL, turns its mouse, touch and back-key events into the game's input, and
 * draws the picture of a frame. A press goes first to the pause, which may use it up to wake the
 * game; otherwise it is recorded in pointers_ and passed on under the same id. Every change of
 * pause made here ends in paused_now. needs_drawing tells whether draw has something new to show.
 */
#include "front.hpp"

#include <SDL_ttf.h>
#include <content/scenes.hpp>
#include <filesystem>
#include <platform/input.hpp>
#include <shell/frame_signature.hpp>

namespace sdl {

// Stops only what start got running, the font library before SDL. After a failed TTF_Init, ttf_
// stays false and only SDL_Quit runs.
Library::~Library() {
    if (ttf_) TTF_Quit();
    if (video_) SDL_Quit();
}

std::string Library::start() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return std::string("cannot start SDL: ") + SDL_GetError();
    video_ = true;
    if (TTF_Init() != 0) return std::string("cannot start SDL_ttf: ") + TTF_GetError();
    ttf_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // One input stream per device: the mouse is the mouse and only a real
    // touch screen makes finger events, with no mouse copies of them.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    return {};
}

namespace {
// The 1 makes SDL_ttf close the stream, on failure too, so no path here has to. The bytes are read
// in place and must outlive the open font.
bool ttf_opens(std::string_view bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, 16) : nullptr;
    if (f) TTF_CloseFont(f);
    return f != nullptr;
}
} // namespace

FontChoice load_fonts(const std::string& configured, const std::string& default_dir) {
    return choose_fonts(configured, default_dir, ttf_opens);
}

Front::Front(SDL_Window* window, SDL_Renderer* renderer, FontFiles fonts, shell::Game& game,
             platform::EventQueue& events, std::function<std::string()> notice)
    : window_(window), renderer_(renderer, std::move(fonts)), game_(game), events_(events),
      toast_(std::move(notice)), sdl_renderer_(renderer) {}

namespace {
// Both counts become double before the division: 2500 ticks at 1000 a second give 2.5, where whole
// numbers would give 2.
double seconds_now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
} // namespace

// The caller reads paused() before its change and passes it as was; when the state stayed the
// same, nothing happens here.
void Front::paused_now(bool was) {
    if (!was && paused()) {
        redraw_ = true;
        // A finger held while the game went away would never lift.
        lift_all();
    }
    // The time away does not count: the game goes on where it stood.
    if (was && !paused()) clock_.away();
    if (was != paused()) redraw_ = true;
}

void Front::set_away(Away why, bool on) {
    bool was = paused();
    pause_.set_away(why, on);
    paused_now(was);
}

void Front::hold() {
    bool was = paused();
    pause_.hold();
    paused_now(was);
}

bool Front::in_play() const {
    const auto& loaded = game_.scenes().loaded();
    return !loaded.empty() && loaded.back()->build_index() == content::scene::play.index;
}

bool Front::wake_on_touch() {
    // The press says the player is back. It wakes the game, and is no tap.
    bool was = paused();
    bool taken = pause_.wake(seconds_now(), in_play());
    paused_now(was);
    return taken;
}

void Front::key_while_paused(SDL_Scancode key) {
    // Left and right Ctrl, Shift, Alt and GUI have adjacent scancodes, so one range covers all
    // eight.
    if (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) return;
    if (pause_.counting_in() && (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK)) {
        hold();
        return;
    }
    wake_on_touch();
}

void Front::step_pause() {
    bool was = paused();
    int shown = pause_.count();
    pause_.step(seconds_now());
    // The count can change while the game stays paused, which paused_now alone would not notice.
    if (pause_.count() != shown) redraw_ = true;
    paused_now(was);
}

void Front::lift_all() {
    for (const auto& [id, p] : pointers_.all())
        game_.input().pointer_up(id);
    pointers_.clear();
}

void Front::pointer_down(int id, platform::Vec3 at) {
    pointers_.down(id, at);
    game_.input().pointer_down(id, at);
    ++pointer_downs_;
}

// Mouse positions come in window units, which can differ from the renderer's pixels on a
// high-density screen, so the window's size goes along.
platform::Vec3 Front::from_window(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return renderer_.letterbox().from_window(x, y, ww, wh);
}

bool Front::handle(const SDL_Event& e) {
    auto& in = game_.input();
    const Letterbox& box = renderer_.letterbox();
    switch (e.type) {
    // Mouse copies of touches would count every tap twice; fingers carry them.
    case SDL_MOUSEBUTTONDOWN:
        if (!feeding_ || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            return true;
        if (wake_on_touch()) return true;
        pointer_down(0,
                     from_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return true;
    case SDL_MOUSEMOTION:
        if (!feeding_ || e.motion.which == SDL_TOUCH_MOUSEID) return true;
        if (auto at = from_window(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            pointers_.move(0, at))
            in.pointer_move(0, at);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (!feeding_ || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            return true;
        if (pointers_.up(0)) in.pointer_up(0);
        return true;
    case SDL_FINGERDOWN:
        // The wake test stands last, so a touch that SDL made from the mouse cannot end a pause.
        if (!feeding_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID || wake_on_touch()) return true;
        pointer_down(pointers_.finger(e.tfinger.fingerId),
                     box.from_finger(e.tfinger.x, e.tfinger.y));
        return true;
    case SDL_FINGERMOTION: {
        if (!feeding_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        int id = pointers_.finger(e.tfinger.fingerId);
        if (auto at = box.from_finger(e.tfinger.x, e.tfinger.y); pointers_.move(id, at))
            in.pointer_move(id, at);
        return true;
    }
    case SDL_FINGERUP: {
        if (!feeding_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        int id = pointers_.finger(e.tfinger.fingerId);
        pointers_.release_finger(e.tfinger.fingerId);
        if (pointers_.up(id)) in.pointer_up(id);
        return true;
    }
    case SDL_KEYDOWN:
        // A held key repeats; only its first press counts as back. Other keys are taken without
        // effect.
        if (feeding_ && !e.key.repeat &&
            (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
             e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
            in.press_back();
        return true;
    default:
        return false;
    }
}

const platform::Button* Front::pressed_button() const {
    if (!feeding_) return nullptr;
    for (const auto& [id, p] : pointers_.all()) {
        if (p.travel >= platform::Input::drag_threshold) continue;
        const platform::Button* b = game_.engine().button_at(p.down);
        // A null b must go on to the next pointer: two spots without a button also compare equal,
        // and returning there would hide another finger's press.
        if (b && b == game_.engine().button_at(p.at)) return b;
    }
    return nullptr;
}

bool Front::needs_drawing() {
    std::uint64_t s = shell::frame_signature(game_.scenes());
    // Zero time: draw moves the toast on, this only looks.
    Toast::View toast = toast_.update(0);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_renderer_, &w, &h);
    // Multiplying after each xor makes the order count: with plain xor, a width and height that
    // swapped would leave s the same.
    for (std::uint64_t v :
         {static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pressed_button())),
          static_cast<std::uint64_t>(pause_.away()), static_cast<std::uint64_t>(pause_.count()),
          static_cast<std::uint64_t>(std::hash<std::string>{}(toast.text)),
          static_cast<std::uint64_t>(toast.compact), static_cast<std::uint64_t>(w),
          static_cast<std::uint64_t>(h)})
        s = (s ^ v) * 1099511628211ull;
    bool fading = !toast.text.empty() && toast.alpha < 1;
    bool moving = !events_.pending().empty() || (effects_ && effects_->animating());
    // kept_ is counted only when nothing before it asks for drawing, so the thirtieth quiet call
    // in a row draws. A yes uses up redraw_ and updates shown_, so the caller must then draw.
    bool draw = redraw_ || fading || moving || s != shown_ || ++kept_ >= 30;
    if (draw) kept_ = 0;
    redraw_ = false;
    shown_ = s;
    return draw;
}

void Front::draw(float dt) {
    // After three skipped frames of 0.02 s, a dt of 0.02 becomes 0.08, and skipped_ is back at 0.
    dt += std::exchange(skipped_, 0.0f);
    Toast::View toast = toast_.update(dt);
    std::vector<platform::PresentationEvent> events = events_.take();
    renderer_.begin_frame();
    if (effects_) effects_->frame(events, dt, renderer_);
    renderer_.draw_scenes(game_.scenes(), pressed_button());
    if (effects_) effects_->draw(renderer_);
    // The count-in takes the place of the pause's title; the toast is drawn after both and lies
    // over them.
    if (int n = pause_.count(); n > 0)
        renderer_.draw_veil(std::to_string(n), "Get ready");
    else if (paused() && !veil_title_.empty())
        renderer_.draw_veil(veil_title_, veil_line_);
    if (!toast.text.empty()) renderer_.draw_toast(toast.text, toast.alpha, toast.compact);
    renderer_.end_frame();
}

} // namespace sdl
