// The game in a browser tab: the desktop's renderer on the page's canvas,
// touch and mouse as pointers, the profile in IndexedDB through IDBFS.
#include "storage.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <content/scenes.hpp>
#include <cstdio>
#include <desktop/render.hpp>
#include <emscripten.h>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <optional>
#include <play/controll.hpp>
#include <shell/dump.hpp>
#include <shell/game.hpp>
#include <shell/session.hpp>
#include <string>

namespace {

// A stalled tab (a long GC, a debugger) must not skip a whole task.
constexpr float max_frame_time = 0.1f;
constexpr float toast_seconds = 5;
constexpr const char* profile_path = "/data/profile.db";

void complain(const std::string& what) {
    std::fprintf(stderr, "edgewise: %s\n", what.c_str());
}

bool open_in_new_tab(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

// Mouse and fingers as the game's pointers: the mouse is pointer 0, each
// finger gets a small id of its own while it touches.
struct Pointer {
    platform::Vec3 down, at;
    float travel = 0;
};

struct Page {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<desktop::Renderer> renderer;
    std::optional<shell::Session> session;
    std::unique_ptr<shell::Game> game;
    web::Storage storage;

    std::map<int, Pointer> pointers;
    std::map<SDL_FingerID, int> fingers;
    std::string notice;
    float toast_time = 0;
    double last = 0;
    bool hidden = false;
    bool resumed = true;
    long frames = 0;
    long pointer_downs = 0;
    bool playing = false;
    bool game_over = false;
};

Page page;

int finger_id(SDL_FingerID f) {
    if (auto it = page.fingers.find(f); it != page.fingers.end()) return it->second;
    int id = 1;
    while (std::any_of(page.fingers.begin(), page.fingers.end(),
                       [id](const auto& kv) { return kv.second == id; }))
        ++id;
    return page.fingers[f] = id;
}

void pointer_down(int id, platform::Vec3 at) {
    page.pointers[id] = {at, at, 0};
    page.game->input().pointer_down(id, at);
    ++page.pointer_downs;
}

void pointer_move(int id, platform::Vec3 at) {
    auto it = page.pointers.find(id);
    if (it == page.pointers.end()) return;
    it->second.at = at;
    it->second.travel = std::max(it->second.travel, std::sqrt((at - it->second.down).sqr_length()));
    page.game->input().pointer_move(id, at);
}

void pointer_up(int id) {
    if (page.pointers.erase(id)) page.game->input().pointer_up(id);
}

void lift_all() {
    for (const auto& [id, p] : page.pointers)
        page.game->input().pointer_up(id);
    page.pointers.clear();
    page.fingers.clear();
}

platform::Vec3 from_window(int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(page.window, &ww, &wh);
    const auto& box = page.renderer->letterbox();
    return box.to_canvas(static_cast<float>(x) * static_cast<float>(box.out_w) /
                             static_cast<float>(std::max(ww, 1)),
                         static_cast<float>(y) * static_cast<float>(box.out_h) /
                             static_cast<float>(std::max(wh, 1)));
}

platform::Vec3 from_finger(float fx, float fy) {
    const auto& box = page.renderer->letterbox();
    return box.to_canvas(fx * static_cast<float>(box.out_w), fy * static_cast<float>(box.out_h));
}

void handle(const SDL_Event& e) {
    switch (e.type) {
    // Touches arrive as fingers; the mouse copies SDL makes of them would
    // count every tap twice.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            pointer_down(0, from_window(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            pointer_move(0, from_window(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            pointer_up(0);
        break;
    case SDL_FINGERDOWN:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
            pointer_down(finger_id(e.tfinger.fingerId), from_finger(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
            pointer_move(finger_id(e.tfinger.fingerId), from_finger(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
            int id = finger_id(e.tfinger.fingerId);
            page.fingers.erase(e.tfinger.fingerId);
            pointer_up(id);
        }
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                              e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
            page.game->input().press_back();
        break;
    default:
        break;
    }
}

const platform::Button* pressed_button() {
    for (const auto& [id, p] : page.pointers) {
        if (p.travel >= platform::Input::drag_threshold) continue;
        const platform::Button* b = page.game->engine().button_at(p.down);
        if (b && b == page.game->engine().button_at(p.at)) return b;
    }
    return nullptr;
}

void draw(float dt) {
    auto& r = *page.renderer;
    r.begin_frame();
    r.draw_scenes(page.game->scenes(), pressed_button());
    page.toast_time += dt;
    if (!page.notice.empty() && page.toast_time < toast_seconds)
        r.draw_toast(page.notice, std::clamp((toast_seconds - page.toast_time) / 0.6f, 0.0f, 1.0f));
    r.end_frame();
    SDL_RenderPresent(page.sdl);
}

// Starts the game once the profile folder is known to be in IndexedDB, or
// known not to be.
void start_game(bool persistent) {
    shell::Options o;
    o.profile = persistent ? profile_path : ":memory:";
    o.rollback_journal = true;
    page.session.emplace(o, false, open_in_new_tab);
    if (auto* store = page.session->sqlite_store())
        store->on_saved = [] { page.storage.request_sync(); };
    page.notice = persistent ? page.session->notice()
                             : "This browser keeps no saved data here (private mode?); "
                               "progress lasts until the page is closed.";
    page.game = std::make_unique<shell::Game>(page.session->services());
    page.game->start();
}

// Tells the page when a game starts and stops running (its wake lock) and
// when one has finished (it asks then to keep the profile).
void report_game_state() {
    const auto* k = [] {
        platform::Scene* s = page.game->scene(content::scene::play.index);
        return s ? dynamic_cast<const play::Controll*>(s->controller()) : nullptr;
    }();
    bool over = k && k->Gameover;
    bool playing = k && !over && page.game->scenes().count() == 1;
    if (playing != page.playing)
        EM_ASM(
            {
                if (Module.edgewisePlaying) Module.edgewisePlaying(!!$0);
            },
            playing);
    if (over && !page.game_over)
        EM_ASM({
            if (Module.edgewiseGameOver) Module.edgewiseGameOver();
        });
    page.playing = playing;
    page.game_over = over;
}

void frame() {
    SDL_Event e;
    if (!page.game) {
        while (SDL_PollEvent(&e)) {
        }
        if (auto ready = page.storage.ready()) start_game(*ready);
        if (!page.game) return;
    }
    double now = emscripten_get_now();
    if (page.hidden) {
        // Touches from before the page went away must not arrive later.
        while (SDL_PollEvent(&e)) {
        }
        page.resumed = true;
        return;
    }
    // The time away does not count: the game goes on where it stood.
    if (page.resumed) page.last = now;
    page.resumed = false;
    float dt = static_cast<float>((now - page.last) / 1000.0);
    page.last = now;
    dt = std::clamp(dt, 0.0f, max_frame_time);

    while (SDL_PollEvent(&e))
        handle(e);
    page.game->tick(dt);
    report_game_state();
    draw(dt);
    if (++page.frames == 1)
        EM_ASM({
            window.edgewiseFirstFrame = performance.now();
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
}

bool open_window() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        complain(std::string("cannot start SDL: ") + SDL_GetError());
        return false;
    }
    if (TTF_Init() != 0) {
        complain(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // One input stream per device: no fingers made from the mouse either.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The page's CSS sizes the canvas; SDL follows it when the window is resizable.
    int w = EM_ASM_INT({ return Module.canvas.clientWidth || 390; });
    int h = EM_ASM_INT({ return Module.canvas.clientHeight || 844; });
    page.window =
        SDL_CreateWindow("Edgewise", 0, 0, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!page.window) {
        complain(std::string("cannot open the window: ") + SDL_GetError());
        return false;
    }
    page.sdl = SDL_CreateRenderer(page.window, -1, SDL_RENDERER_ACCELERATED);
    if (!page.sdl) page.sdl = SDL_CreateRenderer(page.window, -1, SDL_RENDERER_SOFTWARE);
    if (!page.sdl) {
        complain(std::string("cannot draw on the canvas: ") + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace

// Hooks for the page and the browser test.
extern "C" {

EMSCRIPTEN_KEEPALIVE void edgewise_page_hidden(int hidden) {
    page.hidden = hidden != 0;
    if (!page.game) return;
    // A finger held while the page went away would never lift.
    if (page.hidden) lift_all();
    page.storage.request_sync();
}

EMSCRIPTEN_KEEPALIVE void edgewise_storage_done(int ok) {
    page.storage.mounted(ok != 0);
}

EMSCRIPTEN_KEEPALIVE void edgewise_storage_not_persistent() {
    page.notice = "This browser may clear your saved progress when it runs low on space.";
    page.toast_time = 0;
}

EMSCRIPTEN_KEEPALIVE void edgewise_sync_done(int ok) {
    page.storage.synced(ok != 0);
}

EMSCRIPTEN_KEEPALIVE const char* edgewise_dump() {
    static std::string out;
    out = page.game ? shell::dump_json(page.game->scenes()) : "{\"scenes\": []}";
    return out.c_str();
}

// Where a canvas point is on the page, in CSS pixels of the canvas element.
EMSCRIPTEN_KEEPALIVE const char* edgewise_view() {
    static std::string out;
    const auto& box = page.renderer->letterbox();
    out = fmt::format(R"({{"out_w":{},"out_h":{},"scale":{},"left":{},"top":{}}})", box.out_w,
                      box.out_h, box.scale, box.left, box.top);
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* edgewise_stats() {
    static std::string out;
    const auto& s = page.storage;
    out = fmt::format(
        R"({{"frames":{},"pointer_downs":{},"storage":"{}","syncs_started":{},"syncs_done":{},"sync_failures":{},"journal":"{}","notice":{}}})",
        page.frames, page.pointer_downs, s.persistent() ? "indexeddb" : "memory", s.started(),
        s.done(), s.failures(), web::journal_mode(profile_path), shell::json_string(page.notice));
    return out.c_str();
}
}

int main() {
    // IndexedDB answers while SDL opens the canvas.
    page.storage.mount("/data");
    if (!open_window()) return 1;
    std::string font_error;
    auto fonts = desktop::FontFiles::load({}, font_error);
    if (!font_error.empty()) {
        complain(font_error);
        return 1;
    }
    page.renderer = std::make_unique<desktop::Renderer>(page.sdl, std::move(fonts));
    web::install_page_hooks();
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
