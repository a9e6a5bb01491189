// The smallest page the game's libraries make: SDL2 opens the canvas with
// the same renderer and SDL2_ttf draws one line of text. Built with the
// game's toolchain and link flags, it is the floor for the first load.
#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>

namespace {
SDL_Renderer* renderer = nullptr;
SDL_Texture* text = nullptr;

void frame() {
    SDL_SetRenderDrawColor(renderer, 21, 18, 31, 255);
    SDL_RenderClear(renderer);
    int w = 0, h = 0;
    SDL_QueryTexture(text, nullptr, nullptr, &w, &h);
    SDL_Rect at{20, 20, w, h};
    SDL_RenderCopy(renderer, text, nullptr, &at);
    SDL_RenderPresent(renderer);
    // Reported as the game reports its own, for the browser test's pairs.
    static bool first = true;
    if (first)
        EM_ASM({
            window.edgewiseFirstFrame = performance.now();
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    first = false;
}
} // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 390, 844, SDL_WINDOW_RESIZABLE);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    TTF_Font* font = TTF_OpenFont("/font.ttf", 32);
    if (!renderer || !font) return 1;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Edgewise", SDL_Color{244, 241, 234, 255});
    text = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
