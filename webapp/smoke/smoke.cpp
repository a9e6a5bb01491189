// Checks that the web toolchain prefix links and runs: SDL2 window and
// renderer on the page's canvas, SDL2_ttf text from a preloaded font, SQLite
// in memory and on a file that IDBFS persists to IndexedDB. Prints
// "smoke: ..." lines for the harness.
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <emscripten.h>
#include <sqlite3.h>
#include <string>

namespace {

constexpr const char* kFontPath = "/assets/DejaVuSans.ttf";
constexpr const char* kSaveDir = "/save";
constexpr const char* kSaveDb = "/save/smoke.db";
constexpr const char* kTitle = "Edgewise ☻ ↑ ← ÷ ü";
// The non-ASCII glyphs above; a font that silently lacks one would render a
// box, so they are checked one by one.
constexpr Uint32 kGlyphs[] = {0x263B, 0x2191, 0x2190, 0x00F7, 0x00FC};

bool in_browser() {
    return EM_ASM_INT({ return typeof document != 'undefined' ? 1 : 0; }) != 0;
}

// Saves live in IndexedDB through IDBFS; node has no IndexedDB, so there
// the directory stays in memory.
void make_save_dir(bool browser) {
    EM_ASM(
        {
            FS.mkdir(UTF8ToString($0));
            if ($1) FS.mount(IDBFS, {}, UTF8ToString($0));
        },
        kSaveDir, browser ? 1 : 0);
}

// Copies /save out to IndexedDB; the result arrives asynchronously, so the
// final verdict is printed from the callback.
void flush_save_dir() {
    EM_ASM({
        FS.syncfs(
            false, function(err) {
                out(err ? 'smoke: FAIL idbfs sync ' + err : 'smoke: idbfs ok');
                if (!err) out('smoke: PASS');
            });
    });
}

// Runs one insert/select on `path`; returns the selected row as text, or an
// empty string on failure.
std::string sqlite_round_trip(const char* path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open(path, &db) != SQLITE_OK) {
        std::printf("smoke: sqlite open failed: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return result;
    }
    char* err = nullptr;
    if (sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS score(name TEXT, points INTEGER);"
                     "DELETE FROM score;"
                     "INSERT INTO score VALUES('edge', 42);",
                     nullptr, nullptr, &err) != SQLITE_OK) {
        std::printf("smoke: sqlite exec failed: %s\n", err);
        sqlite3_free(err);
        sqlite3_close(db);
        return result;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, points * 2 FROM score", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result += "=" + std::to_string(sqlite3_column_int(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// SDL's Web Audio backend is where its JS glue needs dynCall and
// autoResumeAudioContext, so opening a device checks that they were linked.
bool open_audio() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void*, Uint8* stream, int len) { SDL_memset(stream, 0, len); };
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        std::printf("smoke: audio open failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(dev, 0);
    std::printf("smoke: audio ok %d Hz\n", have.freq);
    return true;
}

bool draw_frame(TTF_Font* font, const std::string& row) {
    SDL_Window* window = SDL_CreateWindow("Edgewise smoke", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 400, 300, 0);
    if (window == nullptr) {
        std::printf("smoke: window failed: %s\n", SDL_GetError());
        return false;
    }
    // WebGL can be missing (headless, old phones); SDL's software renderer
    // still reaches the canvas.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::printf("smoke: renderer failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);

    SDL_SetRenderDrawColor(renderer, 20, 24, 38, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 240, 180, 40, 255);
    const SDL_Rect bar{20, 200, 360, 12};
    SDL_RenderFillRect(renderer, &bar);

    const std::string lines[] = {kTitle, "sqlite: " + row};
    int y = 40;
    for (const std::string& line : lines) {
        SDL_Surface* text =
            TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (text == nullptr) {
            std::printf("smoke: render text failed: %s\n", TTF_GetError());
            return false;
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, text);
        const SDL_Rect dst{20, y, text->w, text->h};
        SDL_RenderCopy(renderer, tex, nullptr, &dst);
        y += text->h + 16;
        SDL_DestroyTexture(tex);
        SDL_FreeSurface(text);
    }
    SDL_RenderPresent(renderer);
    std::printf("smoke: frame ok renderer=%s\n", info.name);
    return true;
}

} // namespace

int main() {
    const bool browser = in_browser();
    make_save_dir(browser);
    std::string row;
    for (const char* path : {":memory:", kSaveDb}) {
        row = sqlite_round_trip(path);
        if (row != "edge=84") {
            std::printf("smoke: FAIL sqlite %s row '%s'\n", path, row.c_str());
            return 1;
        }
    }
    std::printf("smoke: sqlite ok %s (%s, memory and %s)\n", row.c_str(), sqlite3_libversion(),
                kSaveDb);

    if (TTF_Init() != 0) {
        std::printf("smoke: FAIL TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(kFontPath, 28);
    if (font == nullptr) {
        std::printf("smoke: FAIL open font: %s\n", TTF_GetError());
        return 1;
    }
    for (Uint32 cp : kGlyphs) {
        if (TTF_GlyphIsProvided32(font, cp) == 0) {
            std::printf("smoke: FAIL font lacks U+%04X\n", static_cast<unsigned>(cp));
            return 1;
        }
    }
    int w = 0;
    int h = 0;
    TTF_SizeUTF8(font, kTitle, &w, &h);
    std::printf("smoke: ttf ok \"%s\" %dx%d\n", kTitle, w, h);

    // Node has no canvas; the checks above are what it can confirm.
    if (!browser) {
        std::printf("smoke: no DOM, skipping video\n");
        return 0;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::printf("smoke: FAIL SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (!open_audio()) {
        std::printf("smoke: FAIL audio\n");
        return 1;
    }
    if (!draw_frame(font, row)) {
        std::printf("smoke: FAIL frame\n");
        return 1;
    }
    std::printf("smoke: frame done, syncing saves\n");
    flush_save_dir();
    return 0;
}
