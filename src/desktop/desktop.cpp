#include "desktop.hpp"

#include "raise.hpp"
#include "screenshot.hpp"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <content/look.hpp>
#include <content/settings.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <platform/files.hpp>
#include <platform/text.hpp>
#include <sdl/audio.hpp>
#include <sdl/feedback.hpp>
#include <sdl/front.hpp>
#include <sdl/icon.hpp>
#include <sdl/keys.hpp>
#include <sdl/rig.hpp>
#include <sdl/rumble.hpp>
#include <shell/autoplay.hpp>
#include <shell/daily_record.hpp>
#include <shell/data_folder.hpp>
#include <shell/dump.hpp>
#include <shell/game.hpp>
#include <shell/key_swipes.hpp>
#include <shell/replay.hpp>
#include <shell/script.hpp>
#include <shell/session.hpp>
#include <shell/window_place.hpp>
#include <utility>

namespace desktop {

namespace {

void complain(const std::string& what) {
    std::fprintf(stderr, "edgewise: %s\n", what.c_str());
}

// The profile file a run uses, or empty for a memory profile.
std::filesystem::path profile_of(const shell::Options& o) {
    std::string profile = shell::with_profile_named(o).profile;
    return profile == ":memory:" ? std::filesystem::path() : std::filesystem::path(profile);
}

// The smallest window in which every screen's smallest line (the settings'
// notes, the menu's Time-Run line) is still readable: 0.6 of the first size.
constexpr int min_width = 270, min_height = 480;

// Window size in screen points: portrait, and never taller than the screen.
// EDGEWISE_WINDOW_SIZE=WxH asks for another size, e.g. a phone's 390x844.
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

// The fonts installed with the game (share/edgewise/fonts beside its bin/),
// else the system's.
std::string font_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto installed = exe.parent_path().parent_path() / "share/edgewise/fonts/";
    if (!ec && std::filesystem::exists(installed / "DejaVuSans.ttf", ec)) return installed.string();
    return "/usr/share/fonts/truetype/dejavu/";
}

// A controller's D-pad, as the arrow keys.
std::optional<shell::KeySwipes::Direction> pad_direction(Uint8 b) {
    using D = shell::KeySwipes::Direction;
    if (b == SDL_CONTROLLER_BUTTON_DPAD_UP) return D::Up;
    if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN) return D::Down;
    if (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) return D::Left;
    if (b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) return D::Right;
    return std::nullopt;
}

// The game's icon, a card between four coloured edges, painted like the game.
void set_icon(SDL_Window* window) {
    constexpr int n = 64;
    sdl::Pixels icon = sdl::paint_icon(n);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), n, n, 32, n * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) return;
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

struct Sdl {
    sdl::Library library;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;

    ~Sdl() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    std::string open(bool software) {
        // The window class the desktop entry names (StartupWMClass, Wayland's
        // app id); one the player set in the environment wins.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", "games.edgewise.Edgewise", 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "games.edgewise.Edgewise", 0);
        if (std::string err = library.start(); !err.empty()) return err;
        // Asked for software, the window does not load OpenGL at all.
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        int w = 0, h = 0;
        window_size(w, h);
        window = SDL_CreateWindow("Edgewise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return std::string("cannot open the window: ") + SDL_GetError();
        // A size asked for below it opens at it.
        SDL_SetWindowMinimumSize(window, min_width, min_height);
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

class Window {
public:
    Window(const shell::Options& o, Sdl& sdl, sdl::Front& front, shell::Game& game,
           sdl::AudioOut& audio, sdl::Rumble& rumble, RaiseListener* raise)
        : options_(o), sdl_(sdl), front_(front), game_(game), audio_(audio), rumble_(rumble),
          raise_(raise) {
        front_.set_feeding(!scripted());
        front_.set_wait_for_player(!scripted());
        front_.set_veil("Paused", "Click the window to play on");
    }

    // Handles every waiting event; when the game is paused, first waits for one.
    void pump(bool may_pause) {
        SDL_Event e;
        if (may_pause && front_.waiting() && running_) {
            // A later start's knock wakes no event: look for one twice a second.
            bool knocks = raise_ && raise_->listening();
            if (knocks ? SDL_WaitEventTimeout(&e, 500) : SDL_WaitEvent(&e)) handle(e, may_pause);
        }
        while (SDL_PollEvent(&e))
            handle(e, may_pause);
        if (raise_ && raise_->asked()) come_forward();
    }

    bool running() const { return running_; }
    bool paused() const { return front_.paused(); }

    // `force` draws even a frame like the one on screen: the window lost its
    // pixels (uncovered, shown again, resized).
    void present(float game_dt, bool last = false, bool force = false) {
        // A frame like the one on screen is not drawn again, so an idle menu
        // costs next to nothing. Scripted runs draw every frame.
        if (front_.needs_drawing() || last || force || scripted()) {
            front_.draw(game_dt);
            if (last && !options_.screenshot.empty()) {
                if (std::string err = write_screenshot(sdl_.renderer, options_.screenshot);
                    !err.empty()) {
                    complain("screenshot: " + err);
                    screenshot_failed_ = true;
                }
            }
            SDL_RenderPresent(sdl_.renderer);
        } else {
            front_.skip(game_dt);
        }
        ++frames_;
        if (options_.exit_after_first_frame && !last) {
            // For start benchmarks: the moment the first frame is on screen.
            auto t = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first-present %s\n",
                        platform::fixed(std::chrono::duration<double>(t).count(), 6).c_str());
            std::fflush(stdout);
            running_ = false;
        }
        if (options_.frames && frames_ >= *options_.frames) running_ = false;
        // Scripted runs are on the fake clock; they need not wait for real time.
        if (!scripted()) pace();
    }

    // This frame's part of a swipe made by a key or the D-pad.
    void feed_keys() {
        if (paused())
            keys_.cancel(game_.input());
        else
            keys_.step(game_.input());
    }
    void sound_on() {
        silent_ = false;
        audio_.pause(false);
    }
    bool screenshot_failed() const { return screenshot_failed_; }
    bool needs_redraw() { return front_.take_redraw(); }

private:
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

    // The bot plays as a script does: on the fake clock, with no touches but its own.
    bool scripted() const { return !options_.script.empty() || options_.autoplay; }

    // Another start found this game running: shown, restored and on top.
    void come_forward() {
        SDL_ShowWindow(sdl_.window);
        if (SDL_GetWindowFlags(sdl_.window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(sdl_.window);
        SDL_RaiseWindow(sdl_.window);
        front_.request_redraw();
    }

    void handle(const SDL_Event& e, bool may_pause) {
        switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                front_.set_away(sdl::Away::Minimised, may_pause);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                front_.set_away(sdl::Away::Minimised, false);
                front_.request_redraw();
                break;
            case SDL_WINDOWEVENT_HIDDEN:
                front_.set_away(sdl::Away::Hidden, may_pause);
                break;
            case SDL_WINDOWEVENT_SHOWN:
                front_.set_away(sdl::Away::Hidden, false);
                front_.request_redraw();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                front_.set_away(sdl::Away::Unfocused, may_pause);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                front_.set_away(sdl::Away::Unfocused, false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // Not every window manager keeps to the minimum size; one
                // that does not is put right.
                if (e.window.data1 < min_width || e.window.data2 < min_height)
                    SDL_SetWindowSize(sdl_.window, std::max<int>(e.window.data1, min_width),
                                      std::max<int>(e.window.data2, min_height));
                front_.request_redraw();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                front_.request_redraw();
                break;
            default:
                break;
            }
            // A hidden window may never come back: waiting games go into the history.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN)
                if (auto* history = game_.context().journal) history->flush();
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            SDL_Scancode key = e.key.keysym.scancode;
            bool back = key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK;
            if (key == SDL_SCANCODE_F11) {
                bool full = (SDL_GetWindowFlags(sdl_.window) & SDL_WINDOW_FULLSCREEN) != 0;
                SDL_SetWindowFullscreen(sdl_.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else if (scripted()) {
                // A script's run takes no keys but its own.
            } else if (paused()) {
                front_.key_while_paused(key);
            } else if (back && may_pause && front_.in_play()) {
                // In a game the back key pauses; the shop over a game is
                // another scene on top and takes it as its back button.
                front_.hold();
            } else if (auto d = sdl::key_direction(key); d) {
                keys_.press(shell::key_swipe(*d, game_.scenes()));
            } else {
                front_.handle(e);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            SDL_GameControllerOpen(e.cdevice.which);
            rumble_.handle(e);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (scripted()) break;
            if (paused())
                front_.key_while_paused(SDL_SCANCODE_UNKNOWN);
            else if (auto d = pad_direction(e.cbutton.button); d)
                keys_.press(shell::key_swipe(*d, game_.scenes()));
            break;
        default:
            if (!front_.handle(e)) rumble_.handle(e);
            break;
        }
        // Nothing sounds while the game stands still.
        if (front_.paused() != silent_) audio_.pause(silent_ = front_.paused());
    }

    const shell::Options& options_;
    Sdl& sdl_;
    sdl::Front& front_;
    shell::Game& game_;
    shell::KeySwipes keys_;
    sdl::AudioOut& audio_;
    sdl::Rumble& rumble_;
    RaiseListener* raise_;
    bool silent_ = false;
    bool running_ = true;
    bool screenshot_failed_ = false;
    long frames_ = 0;
    Uint64 next_frame_ = 0;
};

bool read_script(const std::string& path, std::vector<shell::Command>& out) {
    std::string error;
    auto text =
        platform::read_file(path, shell::max_script_bytes, error, platform::Readable::PipesToo);
    if (!text) {
        complain("cannot read script " + platform::printable(error));
        return false;
    }
    auto parsed = shell::parse_script(*text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        complain(path + ": " + *err);
        return false;
    }
    out = std::get<std::vector<shell::Command>>(std::move(parsed));
    return true;
}

double seconds_now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace

void tell_player(const shell::Options& o, const std::string& message) {
    if (!o.script.empty() || o.autoplay || o.frames || o.exit_after_first_frame) return;
    // The running game comes forward where it listens: seeing it says it all.
    if (auto p = profile_of(o); !p.empty() && ask_to_raise(raise_socket(p))) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Edgewise", message.c_str(), nullptr);
}

int run(const shell::Options& o) {
    bool scripted = !o.script.empty() || o.autoplay;
    std::vector<shell::Command> commands;
    if (!o.script.empty() && !read_script(o.script, commands)) return 2;

    bool interactive = !scripted && !o.frames && !o.exit_after_first_frame;
    // The window opens after the session: a profile another game holds is
    // refused before anything shows.
    Sdl sdl;
    sdl::Rumble rumble;
    sdl::Host host;
    host.options = shell::with_profile_named(o);
    // Scripted runs are automated: they never send the player to a browser,
    // and they run on the fake clock so a script plays the same game each time.
    host.fake_clock = scripted;
    host.open_url = [scripted](const std::string& url) {
        if (scripted) return true;
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        complain("cannot open " + url + ": " + SDL_GetError());
        return false;
    };
    host.haptics = &rumble;
    // Automated runs leave the player's clipboard alone.
    if (interactive)
        host.clipboard = [](const std::string& text) {
            return SDL_SetClipboardText(text.c_str()) == 0;
        };
    sdl::Rig rig(std::move(host));
    shell::Session& session = rig.session();
    sdl::AudioOut& audio = rig.audio();

    if (std::string err = sdl.open(o.software); !err.empty()) {
        complain(err);
        return 1;
    }
    sdl::FontChoice fonts =
        sdl::load_fonts(content::font_path(session.services().settings), font_dir());
    if (!fonts.error.empty()) {
        complain(fonts.error);
        return 1;
    }
    // A window the player runs opens where they left it; automated runs
    // always open the same way.
    std::filesystem::path settings =
        session.data_dir().empty() ? std::filesystem::path() : session.data_dir() / "settings.ini";
    bool remember = interactive && !settings.empty() && !std::getenv("EDGEWISE_WINDOW_SIZE");
    if (auto p = remember ? shell::read_window_place(settings) : std::nullopt)
        place(sdl.window, *p);
    rig.open(sdl.window, sdl.renderer, std::move(fonts));
    shell::Game& game = rig.game();
    sdl::Front& front = rig.front();
    // This game holds the profile: a later start on it raises this window.
    std::optional<RaiseListener> raise;
    if (interactive)
        if (auto p = profile_of(o); !p.empty()) raise.emplace(raise_socket(p));
    // The day's replay beside the profile; Share puts the line on the clipboard.
    shell::DailyKeeper daily(game, session.presentation(), session.data_dir(), o.dt);
    daily.share = [&front](const std::string& line) {
        if (SDL_SetClipboardText(line.c_str()) == 0)
            front.toast().flash("Copied: " + line);
        else
            front.toast().flash(std::string("Could not copy the line: ") + SDL_GetError());
    };
    // The replay is already beside the profile: the window says where, and
    // puts its place on the clipboard.
    daily.save = [&front](const std::string&, const std::string&,
                          const std::filesystem::path& kept) {
        if (kept.empty()) {
            front.toast().flash("The day's replay is not kept: the profile is not a file");
            return;
        }
        bool copied = SDL_SetClipboardText(kept.c_str()) == 0;
        front.toast().flash("The day's replay is kept as " + kept.string() +
                            (copied ? " (its place is on the clipboard)" : ""));
    };
    daily.complain = [&session](const std::string& what) { session.log().write(what); };
    Window window(o, sdl, front, game, audio, rumble, raise ? &*raise : nullptr);
    // The sound card and the controllers are looked for once the first frame
    // is up: the player sees the game sooner.
    auto start_devices = [&, started = false]() mutable {
        if (!window.running() || std::exchange(started, true)) return;
        audio.open(!sound::preferences(game.context().store, game.context().settings).sound, true);
        // Automated runs leave the controllers alone, as the window's own input does.
        if (interactive) rumble.start();
    };

    int code = 0;
    if (scripted) {
        shell::Driver driver(game, *session.fake_clock(), o.dt);
        // Every frame is drawn, also the ones inside a wait, a tap or a swipe.
        driver.after_frame = [&] {
            daily.after_frame();
            window.pump(false);
            window.present(o.dt);
            start_devices();
            if (!window.running()) driver.stop();
        };
        if (std::string err = driver.run(commands); !err.empty()) {
            complain(o.script + ": " + err);
            code = 2;
        }
        // After the script, if any, the bot plays on, as it does headless.
        if (o.autoplay && !code) {
            shell::Autoplay bot(game, {o.reaction, o.mistakes}, o.seed.value_or(1));
            long n = o.frames.value_or(3600);
            for (long i = 0; i < n && !driver.quit(); ++i) {
                bot.before_frame(o.dt);
                driver.frame();
            }
        }
        // The fake clock outruns the sound card: let the last sounds be heard.
        audio.drain(2000);
    } else {
        // Automated runs with a frame count never pause for focus.
        bool may_pause = !o.frames;
        bool pads_sought = !interactive;
        front.clock().tick(seconds_now());
        while (window.running()) {
            window.pump(may_pause);
            if (!window.running()) break;
            window.feed_keys();
            if (window.paused()) {
                front.step_pause();
                // The count-in is over: sound again.
                if (!window.paused()) window.sound_on();
            }
            if (window.paused()) {
                // Drawn when uncovered or shown again, and for the count-in;
                // no game time passes.
                window.present(0, false, window.needs_redraw());
                continue;
            }
            float dt = front.clock().tick(seconds_now());
            game.tick(dt);
            daily.after_frame();
            window.present(dt);
            start_devices();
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
        if (auto err = platform::write_file_atomically(o.dump, shell::dump_json(game.scenes()));
            !err.empty()) {
            complain("dump: " + err);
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
