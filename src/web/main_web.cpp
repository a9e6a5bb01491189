// The game in a browser tab: the SDL kit on the page's canvas, driven by the
// page's animation frames, the profile in IndexedDB through IDBFS.
#include "profile_files.hpp"
#include "storage.hpp"
#include "vibrate.hpp"

#include <SDL.h>
#include <content/scenes.hpp>
#include <cstdio>
#include <emscripten.h>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <play/controll.hpp>
#include <sdl/audio.hpp>
#include <sdl/feedback.hpp>
#include <sdl/front.hpp>
#include <shell/daily_record.hpp>
#include <shell/dump.hpp>
#include <shell/game.hpp>
#include <shell/session.hpp>
#include <string>

namespace {

constexpr const char* profile_path = "/data/profile.db";
constexpr const char* private_notice = "This browser keeps no saved data here (private mode?); "
                                       "progress lasts until the page is closed.";

void complain(const std::string& what) {
    std::fprintf(stderr, "edgewise: %s\n", what.c_str());
}

bool open_in_new_tab(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

struct Page {
    sdl::Library library;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    sdl::FontFiles fonts;
    std::optional<shell::Session> session;
    std::unique_ptr<sdl::AudioOut> audio;
    web::Vibrate vibrate;
    std::unique_ptr<web::ProfileFiles> profile_files;
    std::string told; // the last one-off message, for the page's tests
    std::unique_ptr<shell::Game> game;
    std::unique_ptr<sdl::Feedback> feedback;
    std::unique_ptr<sdl::Front> front;
    std::unique_ptr<shell::DailyKeeper> daily;
    web::Storage storage;
    bool persistent = false;
    bool hidden = false;
    sdl::Insets safe; // CSS pixels
    long frames = 0;
    bool playing = false;
    bool game_over = false;
};

Page page;

// Starts the game once the profile folder is known to be in IndexedDB, or
// known not to be.
void start_game(bool persistent) {
    shell::Options o;
    o.profile = persistent ? profile_path : ":memory:";
    // Every save copies the folder to IndexedDB: without a write-ahead log
    // only the database file is there to copy.
    o.rollback_journal = true;
    page.persistent = persistent;
    page.session.emplace(o, false, open_in_new_tab);
    if (auto* store = page.session->sqlite_store())
        store->on_saved = [] { page.storage.request_sync(); };
    page.audio = std::make_unique<sdl::AudioOut>(page.session->log());
    page.session->use_audio(*page.audio);
    page.session->use_haptics(page.vibrate);
    if (auto* files = page.session->file_profile_files()) {
        page.profile_files = std::make_unique<web::ProfileFiles>(*files);
        page.session->use_profile_files(*page.profile_files);
    }
    page.game = std::make_unique<shell::Game>(page.session->services());
    page.game->start();
    page.feedback = std::make_unique<sdl::Feedback>(*page.game, *page.audio, page.vibrate);
    // Asked every frame, so the notice shows while writes are not saved and goes when they are.
    page.front = std::make_unique<sdl::Front>(
        page.window, page.sdl, std::move(page.fonts), *page.game, page.session->presentation(),
        [] { return page.persistent ? page.session->notice() : std::string(private_notice); });
    page.front->use_effects(page.feedback.get());
    page.front->set_away(sdl::Away::Hidden, page.hidden);
    page.front->renderer().set_safe_area(page.safe);
    page.daily = std::make_unique<shell::DailyKeeper>(*page.game, page.session->presentation(),
                                                      page.session->data_dir(), 1.0f / 60.0f);
    // The system's share sheet where the browser has one, else the clipboard.
    page.daily->share = [](const std::string& line) {
        EM_ASM(
            {
                const text = UTF8ToString($0);
                if (navigator.share) {
                    navigator.share({text : text}).catch(function(){});
                } else if (navigator.clipboard) {
                    navigator.clipboard.writeText(text).catch(function(){});
                }
                window.edgewiseShared = text;
            },
            line.c_str());
        page.front->toast().flash(std::string("Shared: ") + line);
    };
    page.daily->complain = [](const std::string& what) { page.session->log().write(what); };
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
    sdl::Front& front = *page.front;
    if (front.paused()) {
        // Touches from before the page went away must not arrive later.
        while (SDL_PollEvent(&e)) {
        }
        return;
    }
    float dt = front.clock().tick(emscripten_get_now() / 1000.0);
    while (SDL_PollEvent(&e))
        front.handle(e);
    // Browsers let a page make sound only after the player touched it.
    if (!page.audio->is_open() && front.pointer_downs() > 0) {
        const auto& ctx = page.game->context();
        page.audio->open(!sound::preferences(ctx.store, ctx.settings).sound, false);
    }
    page.game->tick(dt);
    page.daily->after_frame();
    report_game_state();
    front.draw(dt);
    SDL_RenderPresent(page.sdl);
    if (++page.frames == 1)
        EM_ASM({
            window.edgewiseFirstFrame = performance.now();
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
}

bool open_window() {
    if (std::string err = page.library.start(); !err.empty()) {
        complain(err);
        return false;
    }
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

// A notch, rounded corners and a home bar are known to CSS alone: an element
// padded by the safe-area insets tells them, at the start and after each turn.
void watch_safe_area() {
    EM_ASM({
        var probe = document.createElement("div");
        probe.id = "edgewise-safe-area";
        probe.style.cssText = "position: fixed; left: 0; top: 0; visibility: hidden; " +
                              "pointer-events: none; padding: env(safe-area-inset-top, 0px) " +
                              "env(safe-area-inset-right, 0px) env(safe-area-inset-bottom, 0px) " +
                              "env(safe-area-inset-left, 0px)";
        document.body.appendChild(probe);
        function tell() {
            var s = getComputedStyle(probe);
            var px = function(v) {
                return parseFloat(v) || 0;
            };
            Module._edgewise_safe_area(px(s.paddingTop), px(s.paddingRight), px(s.paddingBottom),
                                       px(s.paddingLeft));
        }
        Module.edgewiseSafeAreaChanged = tell;
        window.addEventListener("resize", tell);
        window.addEventListener("orientationchange", tell);
        tell();
    });
}

} // namespace

// Hooks for the page and the browser test.
extern "C" {

EMSCRIPTEN_KEEPALIVE void edgewise_page_hidden(int hidden) {
    page.hidden = hidden != 0;
    if (!page.front) return;
    page.front->set_away(sdl::Away::Hidden, page.hidden);
    page.audio->pause(page.hidden);
    // A hidden page may never come back: the game under way goes into the history.
    if (auto* history = page.session->services().journal; history && page.hidden) history->flush();
    page.storage.request_sync();
}

EMSCRIPTEN_KEEPALIVE void edgewise_safe_area(double top, double right, double bottom, double left) {
    page.safe = {static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom),
                 static_cast<float>(left)};
    if (page.front) page.front->renderer().set_safe_area(page.safe);
}

EMSCRIPTEN_KEEPALIVE void edgewise_storage_done(int ok) {
    page.storage.mounted(ok != 0);
}

EMSCRIPTEN_KEEPALIVE void edgewise_storage_not_persistent() {
    page.told = "This browser may clear your saved progress when it runs low on space.";
    if (page.front) page.front->toast().flash(page.told);
}

// The file the player picked for an import is in place: check it, take it,
// say so, and show the settings it brought.
EMSCRIPTEN_KEEPALIVE void edgewise_import_ready() {
    if (!page.profile_files || !page.game) return;
    auto r = page.profile_files->finish_import();
    page.told = r.message;
    page.front->toast().flash(r.message);
    page.storage.request_sync();
    if (page.game->scene(content::scene::settings.index))
        page.game->scenes().load(content::scene::settings.index);
}

EMSCRIPTEN_KEEPALIVE void edgewise_sync_done(int ok) {
    page.storage.synced(ok != 0);
}

EMSCRIPTEN_KEEPALIVE const char* edgewise_dump() {
    static std::string out;
    out = page.game ? shell::dump_json(page.game->scenes()) : "{\"scenes\": []}";
    return out.c_str();
}

// Where the canvas is on the page, in output pixels of the canvas element, and
// the safe-area insets it was fitted inside (top, right, bottom, left).
EMSCRIPTEN_KEEPALIVE const char* edgewise_view() {
    static std::string out;
    sdl::Letterbox box = page.front ? page.front->renderer().letterbox() : sdl::Letterbox{};
    const sdl::Insets& s = box.safe;
    out = fmt::format(
        R"({{"out_w":{},"out_h":{},"scale":{},"left":{},"top":{},"safe":[{},{},{},{}]}})",
        box.out_w, box.out_h, box.scale, box.left, box.top, s.top, s.right, s.bottom, s.left);
    return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* edgewise_stats() {
    static std::string out;
    const auto& s = page.storage;
    // What the player was told: the lasting state, else the last one-off message.
    std::string notice = page.front ? page.front->toast().lasting() : std::string();
    if (notice.empty()) notice = page.told;
    out = fmt::format(
        R"({{"frames":{},"pointer_downs":{},"storage":"{}","syncs_started":{},"syncs_done":{},"sync_failures":{},"journal":"{}","notice":{}}})",
        page.frames, page.front ? page.front->pointer_downs() : 0,
        s.persistent() ? "indexeddb" : "memory", s.started(), s.done(), s.failures(),
        web::journal_mode(profile_path), shell::json_string(notice));
    return out.c_str();
}
}

int main() {
    // IndexedDB answers while SDL opens the canvas.
    page.storage.mount("/data");
    if (!open_window()) return 1;
    sdl::FontChoice fonts = sdl::load_fonts({});
    if (!fonts.error.empty()) {
        complain(fonts.error);
        return 1;
    }
    page.fonts = std::move(fonts.files);
    web::install_page_hooks();
    watch_safe_area();
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
