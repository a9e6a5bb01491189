#pragma once

#include <SDL.h>
#include <cstdint>

namespace sdl {

// Rows [y0, y1) of a 32-bit picture of src_w x src_h (at least 2 x 2)
// stretched to dst_w x dst_h with SDL's linear scaling, as SDL's software
// stretch computes them on x86-64 (the same fixed-point steps, edges and
// rounding), written to `out` from its first row on.
void stretch_rows(const std::uint32_t* src, int src_w, int src_h, int src_pitch, int dst_w,
                  int dst_h, int y0, int y1, std::uint32_t* out, int out_pitch);

// A scaled, tinted or blended copy on the software renderer, drawn a band of
// rows at a time. SDL itself stretches the whole copy into a picture of its
// size first and blends that: a panel over most of the window took a
// window's worth of memory for the moment it was drawn, the peak of a start.
// The pixels are the same, since the same stretch goes through the same blit.
class BandCopy {
public:
    // Smaller copies are left to SDL, whose SSE2 stretch is faster than the
    // bands' (a card drawn every frame of play); from a megabyte on, its
    // picture of the copy's size is what the bands save.
    static constexpr long min_pixels = 256 * 1024;

    BandCopy() = default;
    BandCopy(const BandCopy&) = delete;
    BandCopy& operator=(const BandCopy&) = delete;
    ~BandCopy();

    // Draws `source` stretched to `dst` with the colour and alpha mod `mod`
    // and `blend`, inside `clip`. False, having drawn nothing, for a small
    // copy and where the band could give other pixels than SDL's own copy (another renderer, a copy
    // the clip or the target's edge cuts, a texture that cannot be read, a
    // copy SDL stretches straight onto the target): the caller draws it.
    bool draw(SDL_Renderer* r, SDL_Texture* source, const SDL_Rect& dst, SDL_Color mod,
              SDL_BlendMode blend, const SDL_Rect& clip);

private:
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* band_ = nullptr;
    int band_w_ = 0, band_h_ = 0;
};

} // namespace sdl
