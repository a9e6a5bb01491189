// The least a windowed game must do before its first frame: open a window
// and a renderer, load the font, draw one line and present it. The game's own
// start is measured against this.
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool software = argc > 1 && std::strcmp(argv[1], "--software") == 0;
    const char* font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Software drawing without loading OpenGL, as the game does with --software.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 450,
                                     800, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r =
        SDL_CreateRenderer(w, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    TTF_Font* font = TTF_OpenFont(font_path, 40);
    if (!w || !r || !font) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 21, 18, 31, 255);
    SDL_RenderClear(r);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Edgewise", SDL_Color{244, 241, 234, 255});
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_Rect dst{20, 20, s->w, s->h};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_RenderPresent(r);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
