// The game in a browser tab: the SDL kit on the page's canvas, driven by the
// page's animation frames, the profile in IndexedDB through IDBFS.
#include "download.hpp"
#include "page_profile_files.hpp"
#include "storage.hpp"
#include "vibrate.hpp"

#include <SDL.h>
#include <content/events.hpp>
#include <content/faces.hpp>
#include <content/scenes.hpp>
#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <memory>
#include <optional>
#include <platform/format.hpp>
#include <platform/object.hpp>
#include <sdl/audio.hpp>
#include <sdl/feedback.hpp>
#include <sdl/front.hpp>
#include <sdl/keys.hpp>
#include <sdl/rig.hpp>
#include <shell/daily_record.hpp>
#include <shell/dump.hpp>
#include <shell/game.hpp>
#include <shell/key_swipes.hpp>
#include <shell/session.hpp>
#include <string>
#include <vector>

namespace {

constexpr const char* profile_path = "/data/profile.db";
constexpr const char* at_risk_notice =
    "This browser may clear your saved progress when it runs low on space: install Edgewise "
    "from the browser's menu, or export your profile now and then.";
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
    sdl::FontChoice fonts;
    web::Vibrate vibrate;
    std::unique_ptr<sdl::Rig> rig;
    // The rig's parts, once it has them.
    shell::Session* session = nullptr;
    sdl::AudioOut* audio = nullptr;
    std::unique_ptr<web::ProfileFiles> profile_files;
    std::string told; // the last one-off message, for the page's tests
    shell::Game* game = nullptr;
    sdl::Front* front = nullptr;
    std::unique_ptr<shell::DailyKeeper> daily;
    web::Storage storage;
    bool persistent = false;
    bool at_risk = false;                // the browser would not promise to keep the profile
    std::string said_notice, said_flash; // what the live region last said of the toast
    unsigned long said_summary = 0;      // the play scene whose summary was said
    int said_screen = -1;                // the screen the live region named last
    bool hidden = false;
    bool covered = false; // the turn-upright cover is up
    shell::KeySwipes keys;
    std::vector<float> sound_out; // one Web Audio buffer, handed to the page
    sdl::Insets safe;             // CSS pixels
    long frames = 0;
    bool playing = false;
    bool game_over = false;
    bool canvas_ready = false; // main() opened the canvas and loaded the fonts
};

Page page;

int top_scene() {
    const auto& loaded = page.game->scenes().loaded();
    return loaded.empty() ? -1 : loaded.back()->build_index();
}

// Says a line in the page's polite live region, for a screen reader.
void say(const std::string& line) {
    if (line.empty()) return;
    EM_ASM(
        {
            if (Module.edgewiseSay) Module.edgewiseSay(UTF8ToString($0));
        },
        line.c_str());
}

// The screens by the names a player calls them.
std::string screen_name(int index) {
    namespace sc = content::scene;
    for (auto [id, spoken] : {std::pair{sc::menu, "Menu"},
                              {sc::play, "Game"},
                              {sc::shop, "Shop"},
                              {sc::records, "Records"},
                              {sc::settings, "Settings"},
                              {sc::stats, "Statistics"}})
        if (id.index == index) return spoken;
    return {};
}

// A text the player sees now, or empty.
std::string shown_text(const platform::Scene& scene, std::string_view name) {
    const platform::Object* o = scene.find(name);
    if (!o || o->kind() != platform::Kind::Text || !o->visible()) return {};
    return static_cast<const platform::Text*>(o)->text;
}

// What a sighted player sees change, for the live region: the screen shown,
// a game's outcome once its summary is up, a level reached, the notices.
// Read from the frame's presentation events, the summary's texts on screen
// and the toast; nothing here changes the game.
void tell_screen_reader(const std::vector<platform::PresentationEvent>& events) {
    namespace ev = content::event;
    std::vector<std::string> lines;
    for (const auto& e : events) {
        if (e.name == ev::scene) {
            // A screen built again where it was (a setting changed) is no news.
            if (e.value == page.said_screen) continue;
            page.said_screen = e.value;
            // The screen first: what happens on it is said after it.
            lines.insert(lines.begin(), screen_name(e.value));
            EM_ASM(
                {
                    if (Module.edgewiseScreen) Module.edgewiseScreen(UTF8ToString($0));
                },
                screen_name(e.value).c_str());
        } else if (e.name == ev::level_up)
            lines.push_back(platform::format("Level up: level {}", e.value));
        else if (e.name == ev::daily_bonus)
            lines.push_back(platform::format("Daily bonus, day {}", e.value));
    }
    const auto& loaded = page.game->scenes().loaded();
    const platform::Scene* play = page.game->scene(content::scene::play.index);
    if (play && !loaded.empty() && loaded.back().get() == play &&
        play->serial != page.said_summary) {
        std::string points = shown_text(*play, "SummaryPoints");
        if (!points.empty()) {
            page.said_summary = play->serial;
            std::string outcome = shown_text(*play, "StatusAnzeige");
            std::string line = outcome.empty() ? points : outcome + ", " + points;
            if (!shown_text(*play, "Highscore").empty()) line += ", a new record";
            // The level-up of this game's XP comes in the same frame: after the outcome.
            lines.insert(lines.begin(), line);
        }
    }
    const sdl::Toast& toast = page.front->toast();
    if (toast.lasting() != page.said_notice) {
        page.said_notice = toast.lasting();
        lines.push_back(page.said_notice);
    }
    if (toast.flashed() != page.said_flash) {
        page.said_flash = toast.flashed();
        lines.push_back(page.said_flash);
    }
    std::string all;
    for (const auto& l : lines)
        if (!l.empty()) all += (all.empty() ? "" : ". ") + l;
    say(all);
}

// What the player must know about keeping the profile: that it is not saved,
// and on the settings screen that the browser may clear it.
std::string profile_notice() {
    if (!page.persistent) return private_notice;
    std::string n = page.session->notice();
    if (n.empty() && page.at_risk && top_scene() == content::scene::settings.index)
        n = at_risk_notice;
    return n;
}

// Starts the game once the profile folder is known to be in IndexedDB, or
// known not to be.
void start_game(bool persistent) {
    // The browser's "reduce motion" is what the motion setting means until
    // the player sets it, as EDGEWISE_REDUCED_MOTION is on the desktop.
    if (EM_ASM_INT({
            return !!(window.matchMedia && matchMedia("(prefers-reduced-motion: reduce)").matches);
        }))
        setenv("EDGEWISE_REDUCED_MOTION", "1", 0);
    shell::Options o;
    o.profile = persistent ? profile_path : ":memory:";
    // Every save copies the folder to IndexedDB: without a write-ahead log
    // only the database file is there to copy.
    o.rollback_journal = true;
    page.persistent = persistent;
    sdl::Host host;
    host.options = o;
    host.open_url = open_in_new_tab;
    host.haptics = &page.vibrate;
    page.rig = std::make_unique<sdl::Rig>(std::move(host));
    page.session = &page.rig->session();
    if (auto* store = page.session->sqlite_store())
        store->on_saved = [] { page.storage.request_sync(); };
    page.audio = &page.rig->audio();
    if (auto* files = page.session->file_profile_files()) {
        page.profile_files = std::make_unique<web::ProfileFiles>(*files);
        page.session->use_profile_files(*page.profile_files);
    }
    // Asked every frame, so the notice shows while writes are not saved and goes when they are.
    page.rig->open(page.window, page.sdl, std::move(page.fonts), profile_notice);
    page.game = &page.rig->game();
    page.front = &page.rig->front();
    page.front->set_away(sdl::Away::Hidden, page.hidden);
    page.front->set_away(sdl::Away::Covered, page.covered);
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
    // The day's replay goes to the player as a download.
    page.daily->save = [](const std::string& name, const std::string& text,
                          const std::filesystem::path&) {
        web::download(name, text, "text/plain");
        page.front->toast().flash("Saved the day's replay as " + name);
    };
    page.daily->complain = [](const std::string& what) { page.session->log().write(what); };
}

// Tells the page when a game starts and stops running (its wake lock) and
// when one has finished (it asks then to keep the profile).
void report_game_state() {
    const auto k = content::play_face(page.game->scene(content::scene::play.index));
    bool over = k && k->over;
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

// Once the canvas is open and the profile folder is known. Touches and keys
// from before the game was there are not for it.
void start_when_ready() {
    if (page.game || !page.canvas_ready) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    if (auto ready = page.storage.ready()) start_game(*ready);
}

void frame() {
    SDL_Event e;
    if (!page.game) {
        start_when_ready();
        if (!page.game) return;
    }
    sdl::Front& front = *page.front;
    if (front.paused()) {
        // Touches and keys from before the page went away must not arrive later.
        while (SDL_PollEvent(&e)) {
        }
        page.keys.cancel(page.game->input());
        return;
    }
    float dt = front.clock().tick(emscripten_get_now() / 1000.0);
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (auto d = sdl::key_direction(e.key.keysym.scancode)) {
                page.keys.press(shell::key_swipe(*d, page.game->scenes()));
                continue;
            }
        }
        front.handle(e);
    }
    page.keys.step(page.game->input());
    page.game->tick(dt);
    page.daily->after_frame();
    report_game_state();
    // The toast's lines are polled as the frame is drawn: said the frame after.
    tell_screen_reader(page.session->presentation().pending());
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
    // A GL window from the start, as the renderer needs one: else SDL makes
    // the window again, and each time sizes the canvas anew, which a WebGL
    // context makes slow (about 20 ms of the first frame).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    page.window = SDL_CreateWindow("Edgewise", 0, 0, w, h, flags | SDL_WINDOW_OPENGL);
    if (!page.window) page.window = SDL_CreateWindow("Edgewise", 0, 0, w, h, flags);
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

// Browsers let a page start sound only inside a touch's or a key's own
// handler: the first one makes the page's AudioContext, and the game's mixer
// at its rate fills a script processor's buffers. The context is suspended
// while the game is away (hidden, or under the turn-upright cover).
void start_sound_on_first_touch() {
    EM_ASM({
        var ctx = null;
        var away = false;
        function start() {
            if (!ctx) {
                var AC = window.AudioContext || window.webkitAudioContext;
                if (!AC) return;
                try {
                    ctx = new AC({latencyHint : "interactive"});
                } catch (e) {
                    console.warn("edgewise: no sound: " + e);
                    ctx = false;
                    return;
                }
                var frames = 1024;
                // Before the game is up there is nothing to play yet.
                if (!Module._edgewise_sound_open(ctx.sampleRate, frames)) {
                    ctx.close();
                    ctx = null;
                    return;
                }
                var node = ctx.createScriptProcessor(frames, 0, 1);
                node.onaudioprocess = function(ev) {
                    var out = ev.outputBuffer.getChannelData(0);
                    var at = Module._edgewise_sound_fill(out.length) >> 2;
                    out.set(HEAPF32.subarray(at, at + out.length));
                };
                node.connect(ctx.destination);
                Module.edgewiseSound = ctx;
            }
            if (ctx && ctx.state == "suspended" && !away) ctx.resume();
        }
        document.addEventListener("pointerdown", start, true);
        document.addEventListener("touchend", start, true);
        document.addEventListener("keydown", start, true);
        Module.edgewiseSoundAway = function(now) {
            away = now;
            if (!ctx) return;
            if (now)
                ctx.suspend();
            else
                ctx.resume();
        };
    });
}

// The turn-upright cover is the page's CSS alone; whenever it may have come
// or gone, the game is told whether it shows.
void watch_cover() {
    EM_ASM({
        var cover = document.getElementById("rotate");
        if (!cover) return;
        function tell() {
            Module._edgewise_page_covered(getComputedStyle(cover).display != "none" ? 1 : 0);
        }
        window.addEventListener("resize", tell);
        window.addEventListener("orientationchange", tell);
        tell();
    });
}

// The game is away or back: the sound follows.
void sound_away() {
    EM_ASM(
        {
            if (Module.edgewiseSoundAway) Module.edgewiseSoundAway(!!$0);
        },
        page.hidden || page.covered);
}

} // namespace

// Hooks for the page and the browser test.
extern "C" {

EMSCRIPTEN_KEEPALIVE void edgewise_page_hidden(int hidden) {
    page.hidden = hidden != 0;
    if (!page.front) return;
    page.front->set_away(sdl::Away::Hidden, page.hidden);
    sound_away();
    // A hidden page may never come back: the game under way goes into the history.
    if (auto* history = page.session->services().journal; history && page.hidden) history->flush();
    page.storage.request_sync();
}

// The turn-upright cover shows or goes: under it the game stands still as
// when the page is hidden.
EMSCRIPTEN_KEEPALIVE void edgewise_page_covered(int covered) {
    page.covered = covered != 0;
    sound_away();
    if (page.front) page.front->set_away(sdl::Away::Covered, page.covered);
}

// The page's AudioContext runs at `rate`; returns false without a game to play.
EMSCRIPTEN_KEEPALIVE int edgewise_sound_open(int rate, int frames) {
    if (!page.audio || rate <= 0 || frames <= 0) return 0;
    const auto& ctx = page.game->context();
    page.audio->open_pulled(rate, !sound::preferences(ctx.store, ctx.settings).sound);
    page.sound_out.assign(static_cast<std::size_t>(frames), 0.0f);
    return 1;
}

// The next `frames` samples, in memory the page copies them from.
EMSCRIPTEN_KEEPALIVE float* edgewise_sound_fill(int frames) {
    page.sound_out.resize(static_cast<std::size_t>(frames));
    page.audio->pull(page.sound_out);
    return page.sound_out.data();
}

EMSCRIPTEN_KEEPALIVE void edgewise_safe_area(double top, double right, double bottom, double left) {
    page.safe = {static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom),
                 static_cast<float>(left)};
    if (page.front) page.front->renderer().set_safe_area(page.safe);
}

EMSCRIPTEN_KEEPALIVE void edgewise_storage_done(int ok) {
    page.storage.mounted(ok != 0);
    // At once rather than on the next animation frame, which then only draws.
    start_when_ready();
}

// The browser will not promise to keep the profile: the page says so once,
// and the settings screen says it for as long as it holds.
EMSCRIPTEN_KEEPALIVE void edgewise_storage_not_persistent() {
    page.at_risk = true;
    page.told = at_risk_notice;
}

// It promises now (after an install, say).
EMSCRIPTEN_KEEPALIVE void edgewise_storage_persistent() {
    page.at_risk = false;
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
    out = platform::format(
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
    out = platform::format(
        R"({{"frames":{},"pointer_downs":{},"covered":{},"storage":"{}","syncs_started":{},"syncs_done":{},"sync_failures":{},"journal":"{}","notice":{},"lasting":{}}})",
        page.frames, page.front ? page.front->pointer_downs() : 0, page.covered,
        s.persistent() ? "indexeddb" : "memory", s.started(), s.done(), s.failures(),
        web::journal_mode(profile_path), shell::json_string(notice),
        shell::json_string(page.front ? page.front->toast().lasting() : std::string()));
    return out.c_str();
}
}

int main() {
    // The profile folder: the page has been reading it from IndexedDB while
    // the game loaded.
    page.storage.mount("/data");
    if (!open_window()) return 1;
    // The build puts the faces where a Debian system keeps them.
    page.fonts = sdl::load_fonts({}, "/usr/share/fonts/truetype/dejavu/");
    if (!page.fonts.error.empty()) {
        complain(page.fonts.error);
        return 1;
    }
    web::install_page_hooks();
    watch_safe_area();
    start_sound_on_first_touch();
    watch_cover();
    page.canvas_ready = true;
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
