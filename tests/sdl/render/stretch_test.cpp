// A scaled copy drawn a band at a time must give SDL's own pixels: the rows
// are stretched with SDL's arithmetic and blended by the same blit.
#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <sdl/stretch.hpp>
#include <vector>

namespace {

// The pitch counts bytes, so the row offset is added to a char pointer before the cast; x then
// counts whole 32-bit pixels. Nothing checks the range, so x and y must lie inside the surface,
// and its format must have 32 bits a pixel.
std::uint32_t& at(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<char*>(s->pixels) + y * s->pitch)[x];
}

// Every channel of every pixel different, with values all over 0..255.
void noise(SDL_Surface* s, std::uint32_t seed) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Unsigned arithmetic wraps at 32 bits, so the same seed and size give the same
            // picture every time. The band test relies on this when it fills two textures
            // separately.
            seed = seed * 1664525u + 1013904223u;
            at(s, x, y) = seed;
        }
}

struct Size {
    int src_w, src_h, dst_w, dst_h;
};

// Up and down, by odd ratios, one axis only, two-pixel sources, the bonus
// panel's half-resolution picture at its size.
const Size sizes[] = {{213, 380, 425, 760}, {10, 10, 33, 17}, {100, 50, 60, 30}, {2, 2, 9, 9},
                      {64, 64, 64, 200},    {7, 300, 150, 3}, {3, 5, 2, 2},      {50, 2, 49, 1}};

// SDL's own linear stretch of the whole picture is the reference. The rows under test are made
// from the same source into a plain buffer and compared with it pixel by pixel.
TEST(Stretch, RowsAreSdlsLinearStretch) {
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message()
                     << s.src_w << "x" << s.src_h << " -> " << s.dst_w << "x" << s.dst_h);
        SDL_Surface* src =
            SDL_CreateRGBSurfaceWithFormat(0, s.src_w, s.src_h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* dst =
            SDL_CreateRGBSurfaceWithFormat(0, s.dst_w, s.dst_h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(src && dst);
        noise(src, 7);
        ASSERT_EQ(SDL_SoftStretchLinear(src, nullptr, dst, nullptr), 0) << SDL_GetError();
        // All rows at once and in bands of three from any row give the same.
        for (int band : {s.dst_h, 3}) {
            // The buffer holds one band only, so row y of the picture lies at row y - y0 here.
            std::vector<std::uint32_t> out(static_cast<std::size_t>(s.dst_w) * band);
            for (int y0 = 0; y0 < s.dst_h; y0 += band) {
                // The last band may be short: 760 rows in threes make 253 full bands and one that
                // holds row 759 alone.
                int y1 = std::min(s.dst_h, y0 + band);
                // Both full sizes are passed for every band, because the ratio is that of the
                // whole picture; y0 and y1 only pick the rows to make.
                sdl::stretch_rows(static_cast<const std::uint32_t*>(src->pixels), s.src_w, s.src_h,
                                  src->pitch, s.dst_w, s.dst_h, y0, y1, out.data(), s.dst_w * 4);
                int wrong = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = 0; x < s.dst_w; ++x)
                        wrong +=
                            out[static_cast<std::size_t>((y - y0) * s.dst_w + x)] != at(dst, x, y);
                // Differences are summed first, so a bad band gives one message and not one for
                // each pixel.
                ASSERT_EQ(wrong, 0) << "rows " << y0 << " to " << y1 << ", bands of " << band;
            }
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

// A software renderer on a surface in the window's format, as the game draws.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* r = nullptr;
    Target(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (surface) r = SDL_CreateSoftwareRenderer(surface);
        if (r) {
            // This background is 0x285aa0 in hex, the value the band test looks for to tell
            // untouched pixels.
            SDL_SetRenderDrawColor(r, 40, 90, 160, 255);
            SDL_RenderClear(r);
        }
    }
    ~Target() {
        // The renderer draws into the surface, so it has to go before the surface is freed.
        if (r) SDL_DestroyRenderer(r);
        if (surface) SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
};

// Makes a noise texture that the caller must destroy, or returns null if SDL cannot create it.
// Equal sizes give equal pixels, whichever renderer it belongs to.
SDL_Texture* picture(SDL_Renderer* r, int w, int h, int access = SDL_TEXTUREACCESS_STREAMING) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    if (!t) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    noise(s, 11);
    SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch);
    SDL_FreeSurface(s);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// One scaled copy of a 41 x 29 picture and whether the band code is expected to take it. The cases
// sit on both sides of its conditions: 600 x 450 is taken and 397 x 283 is not, a clip equal to
// the destination is accepted and one that cuts it is refused, and a copy at x 160, 697 wide, ends
// at 857, past the 800 of the target.
struct Copy {
    const char* what;
    SDL_Rect dst;
    SDL_Color mod;
    SDL_BlendMode blend;
    SDL_Rect clip;
    int access;
    bool banded; // drawn in bands, else left to SDL
};

const SDL_Color white{255, 255, 255, 255};
constexpr int target_w = 800, target_h = 600;
const SDL_Rect everywhere{0, 0, target_w, target_h};
constexpr int streaming = SDL_TEXTUREACCESS_STREAMING;

// clang-format off
const Copy copies[] = {
    {"blended, enlarged",        {10, 5, 697, 483}, white, SDL_BLENDMODE_BLEND, everywhere, streaming, true},
    {"tinted, opaque",           {3, 4, 600, 450}, {200, 120, 90, 255}, SDL_BLENDMODE_NONE, everywhere, streaming, true},
    {"faded, the whole target",  {0, 0, target_w, target_h}, {255, 255, 255, 140}, SDL_BLENDMODE_BLEND, everywhere, streaming, true},
    {"just inside its clip",     {30, 20, 650, 420}, white, SDL_BLENDMODE_BLEND, {30, 20, 650, 420}, streaming, true},
    {"cut by the clip",          {10, 5, 697, 483}, white, SDL_BLENDMODE_BLEND, {20, 10, 560, 350}, streaming, false},
    {"over the target's edge",   {160, 140, 697, 483}, white, SDL_BLENDMODE_BLEND, everywhere, streaming, false},
    {"unscaled",                 {10, 5, 41, 29}, white, SDL_BLENDMODE_BLEND, everywhere, streaming, false},
    {"small",                    {10, 5, 397, 283}, white, SDL_BLENDMODE_BLEND, everywhere, streaming, false},
    {"plain stretch",            {10, 5, 697, 483}, white, SDL_BLENDMODE_NONE, everywhere, streaming, false},
    {"pixels not readable",      {10, 5, 697, 483}, white, SDL_BLENDMODE_BLEND, everywhere, SDL_TEXTUREACCESS_STATIC, false},
};
// clang-format on

TEST(BandCopy, GivesTheScaledCopysPixelsOrLeavesItToSdl) {
    if (SDL_Init(0) != 0) GTEST_SKIP() << SDL_GetError();
    for (const Copy& c : copies) {
        SCOPED_TRACE(c.what);
        Target banded(target_w, target_h), sdl(target_w, target_h);
        ASSERT_TRUE(banded.r && sdl.r) << SDL_GetError();
        SDL_Texture* a = picture(banded.r, 41, 29, c.access);
        SDL_Texture* b = picture(sdl.r, 41, 29, c.access);
        ASSERT_TRUE(a && b) << SDL_GetError();
        // Both textures and renderers get the same state, so the way of drawing is the only
        // difference left.
        for (auto [r, t] : {std::pair{banded.r, a}, std::pair{sdl.r, b}}) {
            SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
            SDL_SetTextureAlphaMod(t, c.mod.a);
            SDL_SetTextureBlendMode(t, c.blend);
            SDL_RenderSetClipRect(r, &c.clip);
        }
        sdl::BandCopy bands;
        // Tint, blend mode and clip are passed as well as set on SDL's objects, and the two must
        // agree for the pixels to match.
        bool took = bands.draw(banded.r, a, c.dst, c.mod, c.blend, c.clip);
        EXPECT_EQ(took, c.banded);
        // A refused copy is drawn by SDL here too, so the comparison below holds for both
        // outcomes.
        if (!took) SDL_RenderCopy(banded.r, a, nullptr, &c.dst);
        SDL_RenderCopy(sdl.r, b, nullptr, &c.dst);
        // SDL may queue drawing commands; without the flush the surfaces could be read before the
        // copies reach them.
        SDL_RenderFlush(banded.r);
        SDL_RenderFlush(sdl.r);
        int wrong = 0, changed = 0;
        for (int y = 0; y < target_h; ++y)
            for (int x = 0; x < target_w; ++x) {
                wrong += at(banded.surface, x, y) != at(sdl.surface, x, y);
                // The mask drops the byte the window's format leaves unused, then compares with
                // the cleared colour.
                changed += (at(sdl.surface, x, y) & 0xffffff) != 0x285aa0;
            }
        EXPECT_EQ(wrong, 0);
        // Two untouched targets would also be equal, so some pixel must have left the background.
        EXPECT_GT(changed, 0) << "the copy drew nothing to compare";
        SDL_DestroyTexture(a);
        SDL_DestroyTexture(b);
    }
    SDL_Quit();
}

} // namespace
