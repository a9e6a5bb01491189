// The least a windowed game must do: open a window and a renderer, load the
// font, draw one line and present it, frame after frame. The game is measured
// against this, so it starts SDL the way the game does (the same subsystems,
// hints, window and renderer) and paces its frames the same way.
//   bare_window [--software] [--frames N] [--exit-after-first-frame]
#include <SDL.h>
#include <SDL_ttf.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    bool software = false, exit_after_first = false;
    long frames = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--software") == 0)
            software = true;
        else if (std::strcmp(argv[i], "--exit-after-first-frame") == 0)
            exit_after_first = true;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::atol(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bare_window [--software] [--frames N] "
                                 "[--exit-after-first-frame]\n");
            return 2;
        }
    }
    const char* font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // What the game sets for itself before it opens its window.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "games.edgewise.Edgewise", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "games.edgewise.Edgewise", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450,
                                     800, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = nullptr;
    if (w && !software)
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    TTF_Font* font = TTF_OpenFont(font_path, 40);
    if (!w || !r || !font) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    bool vsync = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    Uint64 freq = SDL_GetPerformanceFrequency(), last = 0;
    bool running = true;
    for (long frame = 0; running && frame < frames; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(r, 21, 18, 31, 255);
        SDL_RenderClear(r);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Edgewise", SDL_Color{244, 241, 234, 255});
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_Rect dst{20, 20, s->w, s->h};
        SDL_RenderCopy(r, t, nullptr, &dst);
        SDL_RenderPresent(r);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
        if (exit_after_first) {
            auto at = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first-present %.6f\n", std::chrono::duration<double>(at).count());
            std::fflush(stdout);
            break;
        }
        // Near 60 frames a second, as the game holds a renderer without vsync.
        Uint64 now = SDL_GetPerformanceCounter();
        if (last && !vsync) {
            double spent = static_cast<double>(now - last) / static_cast<double>(freq);
            if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
        }
        last = SDL_GetPerformanceCounter();
    }
    TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
