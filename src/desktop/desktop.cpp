#include "desktop.hpp"

#include "render.hpp"
#include "screenshot.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <content/look.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <shell/dump.hpp>
#include <shell/frame_signature.hpp>
#include <shell/game.hpp>
#include <shell/key_swipes.hpp>
#include <shell/script.hpp>
#include <shell/session.hpp>
#include <shell/window_place.hpp>
#include <sstream>

namespace desktop {

namespace {

// A stall (a dragged window, a debugger) must not skip a whole task.
constexpr float max_frame_time = 0.1f;
constexpr float toast_seconds = 5;

void complain(const std::string& what) {
    std::fprintf(stderr, "edgewise: %s\n", what.c_str());
}

// Window size in screen points: portrait, and never taller than the screen.
// EDGEWISE_WINDOW_SIZE=WxH asks for another size, e.g. to see the letterbox.
void window_size(int& w, int& h) {
    w = 450;
    h = 800;
    if (const char* v = std::getenv("EDGEWISE_WINDOW_SIZE")) {
        int aw = 0, ah = 0;
        if (std::sscanf(v, "%dx%d", &aw, &ah) == 2 && aw >= 100 && ah >= 100) {
            w = aw;
            h = ah;
            return;
        }
        complain("EDGEWISE_WINDOW_SIZE needs WIDTHxHEIGHT, e.g. 600x800; using 450x800");
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h * 9 / 10) {
        h = usable.h * 9 / 10;
        w = h * 9 / 16;
    }
}

// Puts the window where the player left it, if that is still on a screen.
void place(SDL_Window* window, const shell::WindowPlace& p) {
    SDL_Point centre{p.x + p.w / 2, p.y + p.h / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && SDL_PointInRect(&centre, &r)) {
            SDL_SetWindowSize(window, std::min(p.w, r.w), std::min(p.h, r.h));
            SDL_SetWindowPosition(window, p.x, p.y);
            return;
        }
    }
}

// Arrow keys and W A S D by where they sit, and a controller's D-pad.
std::optional<shell::KeySwipes::Direction> key_direction(SDL_Scancode k) {
    using D = shell::KeySwipes::Direction;
    if (k == SDL_SCANCODE_UP || k == SDL_SCANCODE_W) return D::Up;
    if (k == SDL_SCANCODE_DOWN || k == SDL_SCANCODE_S) return D::Down;
    if (k == SDL_SCANCODE_LEFT || k == SDL_SCANCODE_A) return D::Left;
    if (k == SDL_SCANCODE_RIGHT || k == SDL_SCANCODE_D) return D::Right;
    return std::nullopt;
}
std::optional<shell::KeySwipes::Direction> pad_direction(Uint8 b) {
    using D = shell::KeySwipes::Direction;
    if (b == SDL_CONTROLLER_BUTTON_DPAD_UP) return D::Up;
    if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN) return D::Down;
    if (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) return D::Left;
    if (b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return D::Right;
    return std::nullopt;
}

// Lays `top` onto `base` at x, y (straight alpha both).
void paste(Pixels& base, const Pixels& top, int x0, int y0) {
    for (int y = 0; y < top.h; ++y)
        for (int x = 0; x < top.w; ++x) {
            int bx = x0 + x, by = y0 + y;
            if (bx < 0 || by < 0 || bx >= base.w || by >= base.h) continue;
            const std::uint8_t* t = &top.rgba[(static_cast<std::size_t>(y) * top.w + x) * 4];
            std::uint8_t* b = &base.rgba[(static_cast<std::size_t>(by) * base.w + bx) * 4];
            float ta = t[3] / 255.0f, ba = b[3] / 255.0f;
            float a = ta + ba * (1 - ta);
            for (int c = 0; c < 3; ++c)
                b[c] = static_cast<std::uint8_t>(
                    a > 0 ? std::lround((t[c] * ta + b[c] * ba * (1 - ta)) / a) : 0);
            b[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
}

// The game's icon, a card between four coloured edges, painted like the game.
void set_icon(SDL_Window* window) {
    constexpr int n = 64;
    const auto& colours = look::palettes()[0].colours;
    Pixels icon = paint_round_rect(look::theme::panel_light, n, n, 14);
    paste(icon, paint_round_rect(colours[0].ink, 36, 7, 3.5f), 14, 5);
    paste(icon, paint_round_rect(colours[2].ink, 36, 7, 3.5f), 14, 52);
    paste(icon, paint_round_rect(colours[3].ink, 7, 36, 3.5f), 5, 14);
    paste(icon, paint_round_rect(colours[1].ink, 7, 36, 3.5f), 52, 14);
    paste(icon, paint_round_rect(look::theme::ink, 28, 28, 5), 18, 18);
    paste(icon, paint_round_rect(colours[1].ink, 22, 22, 2), 21, 21);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), n, n, 32, n * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    bool video = false, ttf = false;

    ~Sdl() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ttf) TTF_Quit();
        if (video) SDL_Quit();
    }

    std::string open(bool software) {
        // The window class the desktop entry names (StartupWMClass, Wayland's
        // app id); one the player set in the environment wins.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", "games.edgewise.Edgewise", 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "games.edgewise.Edgewise", 0);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return std::string("cannot start SDL: ") + SDL_GetError();
        video = true;
        if (TTF_Init() != 0) return std::string("cannot start SDL_ttf: ") + TTF_GetError();
        ttf = true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // Asked for software, the window does not load OpenGL at all.
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The mouse is the mouse; only a real touch screen makes finger events.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        int w = 0, h = 0;
        window_size(w, h);
        window = SDL_CreateWindow("Edgewise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return std::string("cannot open the window: ") + SDL_GetError();
        SDL_SetWindowMinimumSize(window, 180, 320);
        set_icon(window);
        if (!software)
            renderer = SDL_CreateRenderer(window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return std::string("cannot draw in the window: ") + SDL_GetError();
        SDL_RendererInfo info;
        vsync = SDL_GetRendererInfo(renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        return {};
    }
};

// Mouse and fingers as the game's pointers: the mouse is pointer 0, each
// finger gets a small id of its own for as long as it touches.
class Pointers {
public:
    struct State {
        platform::Vec3 down, at;
        float travel = 0;
    };

    void down(int id, platform::Vec3 at) { held_[id] = {at, at, 0}; }
    void move(int id, platform::Vec3 at) {
        auto it = held_.find(id);
        if (it == held_.end()) return;
        it->second.at = at;
        it->second.travel =
            std::max(it->second.travel, std::sqrt((at - it->second.down).sqr_length()));
    }
    void up(int id) { held_.erase(id); }
    bool held(int id) const { return held_.count(id) != 0; }
    const std::map<int, State>& all() const { return held_; }

    int finger(SDL_FingerID f) {
        if (auto it = fingers_.find(f); it != fingers_.end()) return it->second;
        int id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const auto& kv) { return kv.second == id; }))
            ++id;
        return fingers_[f] = id;
    }
    void release_finger(SDL_FingerID f) { fingers_.erase(f); }
    void clear() {
        held_.clear();
        fingers_.clear();
    }

private:
    std::map<int, State> held_;
    std::map<SDL_FingerID, int> fingers_;
};

class Window {
public:
    Window(const shell::Options& o, Sdl& sdl, Renderer& renderer, shell::Game& game)
        : options_(o), sdl_(sdl), renderer_(renderer), game_(game) {}

    // Handles every waiting event; when the game is paused, first waits for one.
    void pump(bool may_pause) {
        SDL_Event e;
        if (may_pause && paused() && running_) {
            if (SDL_WaitEvent(&e)) handle(e, may_pause);
        }
        while (SDL_PollEvent(&e))
            handle(e, may_pause);
    }

    bool running() const { return running_; }
    bool paused() const { return minimised_ || hidden_ || unfocused_; }

    void present(float game_dt, bool last = false) {
        toast_time_ += game_dt;
        // A frame like the one on screen is not drawn again, so an idle menu
        // costs next to nothing. Scripted runs draw every frame.
        if (last || scripted() || changed()) {
            draw();
            if (last && !options_.screenshot.empty()) {
                if (std::string err = write_screenshot(sdl_.renderer, options_.screenshot);
                    !err.empty()) {
                    complain("screenshot: " + err);
                    screenshot_failed_ = true;
                }
            }
            SDL_RenderPresent(sdl_.renderer);
        }
        ++frames_;
        if (options_.exit_after_first_frame) {
            // For start benchmarks: the moment the first frame is on screen.
            auto t = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first-present %.6f\n", std::chrono::duration<double>(t).count());
            std::fflush(stdout);
            running_ = false;
        }
        if (options_.frames && frames_ >= *options_.frames) running_ = false;
        // Scripted runs are on the fake clock; they need not wait for real time.
        if (!scripted()) pace();
    }

    void show_notice(std::string text) { notice_ = std::move(text); }
    // This frame's part of a swipe made by a key or the D-pad.
    void feed_keys() { keys_.step(game_.input()); }
    bool screenshot_failed() const { return screenshot_failed_; }
    // While paused, the window still needs drawing when it is uncovered or resized.
    bool needs_redraw() const { return redraw_; }
    bool resumed() {
        bool r = resumed_;
        resumed_ = false;
        return r;
    }

private:
    void draw() {
        renderer_.begin_frame();
        renderer_.draw_scenes(game_.scenes(), pressed_button());
        if (paused()) renderer_.draw_veil("Paused", "Click the window to play on");
        if (!notice_.empty() && toast_time_ < toast_seconds) {
            float fade = std::clamp((toast_seconds - toast_time_) / 0.6f, 0.0f, 1.0f);
            renderer_.draw_toast(notice_, fade);
        }
        renderer_.end_frame();
    }

    // Whether this frame differs from the one on screen: what the scenes show,
    // the pressed button, the veil, a fading toast, the output size, or the
    // window was uncovered. Twice a second it is drawn all the same, should
    // anything the signature does not cover have changed.
    bool changed() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl_.renderer, &w, &h);
        bool toast = !notice_.empty() && toast_time_ < toast_seconds;
        std::uint64_t s = shell::frame_signature(game_.scenes());
        // The toast's end is a change too: its last faint frame must go.
        for (std::uint64_t v :
             {static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pressed_button())),
              static_cast<std::uint64_t>(paused()), static_cast<std::uint64_t>(toast),
              static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)})
            s = (s ^ v) * 1099511628211ull;
        bool draw = redraw_ || toast || s != shown_ || ++kept_ >= 30;
        if (draw) kept_ = 0;
        redraw_ = false;
        shown_ = s;
        return draw;
    }

    // No more frames than the display shows (60 a second if it does not
    // say), whatever the renderer claims: the software renderer reports
    // vsync and does not wait, and a menu would burn a core.
    void pace() {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(sdl_.window);
        int hz =
            display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                ? mode.refresh_rate
                : 60;
        Uint64 freq = SDL_GetPerformanceFrequency(), period = freq / static_cast<Uint64>(hz);
        Uint64 now = SDL_GetPerformanceCounter();
        // A frame that came late starts the count again instead of rushing.
        next_frame_ = next_frame_ && now < next_frame_ + period ? next_frame_ + period : now;
        if (next_frame_ > now) SDL_Delay(static_cast<Uint32>((next_frame_ - now) * 1000 / freq));
    }

    const platform::Button* pressed_button() const {
        if (scripted()) return nullptr;
        for (const auto& [id, p] : pointers_.all()) {
            if (p.travel >= platform::Input::drag_threshold) continue;
            const platform::Button* b = game_.engine().button_at(p.down);
            if (b && b == game_.engine().button_at(p.at)) return b;
        }
        return nullptr;
    }

    bool scripted() const { return !options_.script.empty(); }

    platform::Vec3 from_window(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(sdl_.window, &ww, &wh);
        const Letterbox& box = renderer_.letterbox();
        float sx = static_cast<float>(box.out_w) / static_cast<float>(std::max(ww, 1));
        float sy = static_cast<float>(box.out_h) / static_cast<float>(std::max(wh, 1));
        return box.to_canvas(x * sx, y * sy);
    }
    platform::Vec3 from_finger(float fx, float fy) const {
        const Letterbox& box = renderer_.letterbox();
        return box.to_canvas(fx * static_cast<float>(box.out_w),
                             fy * static_cast<float>(box.out_h));
    }

    bool wake_on_touch() {
        if (!unfocused_ || minimised_ || hidden_) return false;
        unfocused_ = false;
        resumed_ = true;
        return true;
    }

    void lift_all() {
        for (const auto& [id, p] : pointers_.all())
            game_.input().pointer_up(id);
        pointers_.clear();
        keys_.cancel(game_.input());
    }

    void handle(const SDL_Event& e, bool may_pause) {
        auto& in = game_.input();
        // Scripted runs take their touches from the script alone.
        bool feed = !scripted();
        switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_WINDOWEVENT: {
            bool was = paused();
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised_ = may_pause;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimised_ = false;
                break;
            case SDL_WINDOWEVENT_HIDDEN:
                hidden_ = may_pause;
                break;
            case SDL_WINDOWEVENT_SHOWN:
                hidden_ = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                unfocused_ = may_pause;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                unfocused_ = false;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                redraw_ = true;
                break;
            default:
                break;
            }
            if (!was && paused()) redraw_ = true;
            // A finger held while the window went away would never lift.
            if (!was && paused()) lift_all();
            if (was && !paused()) resumed_ = true;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (!feed || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            // Without a window manager a click brings no focus; the click
            // itself says the player is back. It wakes the game, no tap.
            if (wake_on_touch()) break;
            {
                auto at =
                    from_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                pointers_.down(0, at);
                in.pointer_down(0, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (!feed || e.motion.which == SDL_TOUCH_MOUSEID || !pointers_.held(0)) break;
            {
                auto at =
                    from_window(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                pointers_.move(0, at);
                in.pointer_move(0, at);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (!feed || e.button.which == SDL_TOUCH_MOUSEID ||
                e.button.button != SDL_BUTTON_LEFT || !pointers_.held(0))
                break;
            pointers_.up(0);
            in.pointer_up(0);
            break;
        case SDL_FINGERDOWN: {
            if (!feed || wake_on_touch()) break;
            int id = pointers_.finger(e.tfinger.fingerId);
            auto at = from_finger(e.tfinger.x, e.tfinger.y);
            pointers_.down(id, at);
            in.pointer_down(id, at);
            break;
        }
        case SDL_FINGERMOTION: {
            if (!feed) break;
            int id = pointers_.finger(e.tfinger.fingerId);
            if (!pointers_.held(id)) break;
            auto at = from_finger(e.tfinger.x, e.tfinger.y);
            pointers_.move(id, at);
            in.pointer_move(id, at);
            break;
        }
        case SDL_FINGERUP: {
            if (!feed) break;
            int id = pointers_.finger(e.tfinger.fingerId);
            pointers_.release_finger(e.tfinger.fingerId);
            if (!pointers_.held(id)) break;
            pointers_.up(id);
            in.pointer_up(id);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
                bool full = (SDL_GetWindowFlags(sdl_.window) & SDL_WINDOW_FULLSCREEN) != 0;
                SDL_SetWindowFullscreen(sdl_.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else if (feed && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
                in.press_back();
            } else if (auto d = key_direction(e.key.keysym.scancode); feed && d) {
                keys_.press(*d);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (auto d = pad_direction(e.cbutton.button); feed && d) keys_.press(*d);
            break;
        default:
            break;
        }
    }

    const shell::Options& options_;
    Sdl& sdl_;
    Renderer& renderer_;
    shell::Game& game_;
    Pointers pointers_;
    shell::KeySwipes keys_;
    bool running_ = true;
    bool minimised_ = false, hidden_ = false, unfocused_ = false;
    bool resumed_ = false;
    bool redraw_ = false;
    bool screenshot_failed_ = false;
    long frames_ = 0;
    Uint64 next_frame_ = 0;
    std::uint64_t shown_ = 0; // signature of the frame on screen
    int kept_ = 0;            // frames it has been kept
    std::string notice_;
    float toast_time_ = 0;
};

bool read_script(const std::string& path, std::vector<shell::Command>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        complain("cannot read script " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = shell::parse_script(ss.str());
    if (auto* err = std::get_if<std::string>(&parsed)) {
        complain(path + ": " + *err);
        return false;
    }
    out = std::get<std::vector<shell::Command>>(std::move(parsed));
    return true;
}

// Waits become one command a frame, so every frame of them is drawn. The
// frame count of a timed wait is the one the headless run uses.
std::vector<shell::Command> frame_by_frame(const std::vector<shell::Command>& commands, float dt) {
    std::vector<shell::Command> out;
    for (const shell::Command& c : commands) {
        long n = -1;
        if (c.op == shell::Command::Op::WaitFrames) n = c.frames;
        if (c.op == shell::Command::Op::WaitSeconds)
            n = static_cast<long>(std::ceil(static_cast<double>(c.seconds) / dt - 1e-6));
        if (n < 0) {
            out.push_back(c);
            continue;
        }
        shell::Command one = c;
        one.op = shell::Command::Op::WaitFrames;
        one.frames = 1;
        for (long i = 0; i < n; ++i)
            out.push_back(one);
    }
    return out;
}

} // namespace

int run(const shell::Options& o) {
    bool scripted = !o.script.empty();
    std::vector<shell::Command> commands;
    if (scripted && !read_script(o.script, commands)) return 2;

    // Scripted runs are automated: they never send the player to a browser,
    // and they run on the fake clock so a script plays the same game each time.
    shell::Session session(o, scripted, [scripted](const std::string& url) {
        if (scripted) return true;
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        complain("cannot open " + url + ": " + SDL_GetError());
        return false;
    });

    std::string font_error;
    FontFiles fonts = FontFiles::load(session.services().settings.font_path, font_error);
    if (!font_error.empty()) {
        complain(font_error);
        return 1;
    }

    Sdl sdl;
    if (std::string err = sdl.open(o.software); !err.empty()) {
        complain(err);
        return 1;
    }
    // A window the player runs opens where they left it; automated runs
    // always open the same way.
    bool interactive = !scripted && !o.frames && !o.exit_after_first_frame;
    std::filesystem::path settings =
        session.data_dir().empty() ? std::filesystem::path() : session.data_dir() / "settings.ini";
    bool remember = interactive && !settings.empty() && !std::getenv("EDGEWISE_WINDOW_SIZE");
    if (auto p = remember ? shell::read_window_place(settings) : std::nullopt)
        place(sdl.window, *p);
    Renderer renderer(sdl.renderer, std::move(fonts));
    shell::Game game(session.services());
    game.start();

    Window window(o, sdl, renderer, game);
    if (std::string n = session.notice(); !n.empty()) window.show_notice(n);

    int code = 0;
    if (scripted) {
        shell::Driver driver(game, *session.fake_clock(), o.dt);
        // Every frame is drawn, also the ones inside a tap or a swipe.
        driver.after_frame = [&] {
            window.pump(false);
            window.present(o.dt);
        };
        for (const shell::Command& c : frame_by_frame(commands, o.dt)) {
            if (!window.running()) break;
            if (std::string err = driver.run({c}); !err.empty()) {
                complain(o.script + ": " + err);
                code = 2;
                break;
            }
            if (driver.quit()) break;
        }
    } else {
        // Automated runs with a frame count never pause for focus.
        bool may_pause = !o.frames;
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        bool pads_sought = !interactive;
        while (window.running()) {
            window.pump(may_pause);
            if (!window.running()) break;
            if (window.paused()) {
                if (window.needs_redraw()) window.present(0);
                continue;
            }
            Uint64 now = SDL_GetPerformanceCounter();
            // The time away does not count: the game goes on where it stood.
            if (window.resumed()) last = now;
            float dt =
                static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
            last = now;
            dt = std::clamp(dt, 0.0f, max_frame_time);
            window.feed_keys();
            game.tick(dt);
            window.present(dt);
            // Controllers after the first frame: looking for them costs start time.
            if (!pads_sought) {
                pads_sought = true;
                SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
            }
        }
    }
    if (remember && !(SDL_GetWindowFlags(sdl.window) &
                      (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
        shell::WindowPlace p;
        SDL_GetWindowPosition(sdl.window, &p.x, &p.y);
        SDL_GetWindowSize(sdl.window, &p.w, &p.h);
        if (!shell::write_window_place(settings, p))
            complain("cannot keep the window's place in " + settings.string());
    }

    if (!o.dump.empty()) {
        std::ofstream out(o.dump, std::ios::binary | std::ios::trunc);
        out << shell::dump_json(game.scenes());
        out.close();
        if (!out) {
            complain("cannot write dump " + o.dump);
            code = code ? code : 1;
        }
    }
    // The last frame once more, read back before it is shown; only a
    // screenshot needs it.
    if (!o.screenshot.empty()) window.present(0, true);
    if (window.screenshot_failed()) code = code ? code : 1;
    return code;
}

} // namespace desktop
