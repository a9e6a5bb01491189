#include "stretch.hpp"

#include <algorithm>

namespace sdl {

namespace {

// SDL's linear stretch works in 16.16 fixed point and weighs neighbours
// with 7-bit fractions; every step below is its own, so the bytes match.
constexpr int precision = 7;
constexpr int frac_one = 1 << precision;
// A band of at most this many pixels: 64 KiB, a few rows of a window.
constexpr int band_pixels = 16 * 1024;

int index_of(int fp) {
    return static_cast<int>(static_cast<std::uint32_t>(fp) >> 16);
}

int frac_of(int fp) {
    return static_cast<int>(static_cast<std::uint32_t>(fp >> (16 - precision)) & (frac_one - 1));
}

struct Axis {
    int start = 0, step = 0, left_pad = 0, right_pad = 0;
};

// Where the first sample lies and how far apart they are, and how many
// samples at each end fall outside the source and repeat its edge.
Axis axis(int src_n, int dst_n) {
    Axis a;
    a.step = static_cast<int>((static_cast<std::uint32_t>(src_n) << 16) /
                              static_cast<std::uint32_t>(dst_n));
    std::int64_t half = static_cast<std::int64_t>(a.step) * 0x8000;
    a.start = static_cast<int>((half + 0x8000) >> 16) - 0x8000;
    int fp = a.start;
    for (int i = 0; i < dst_n; ++i, fp += a.step) {
        if (fp < 0)
            ++a.left_pad;
        else if (index_of(fp) > src_n - 2)
            ++a.right_pad;
    }
    return a;
}

// Down the two rows, then across, rounded down once at the end: SDL's
// SSE2 stretch, which x86-64 always runs.
std::uint32_t bilinear(const std::uint32_t* s0, const std::uint32_t* s1, int frac_w, int frac_h0,
                       int frac_h1) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto down = [&](int x) {
            return static_cast<int>((s0[x] >> shift) & 0xff) * frac_h1 +
                   static_cast<int>((s1[x] >> shift) & 0xff) * frac_h0;
        };
        int v = (down(0) * (frac_one - frac_w) + down(1) * frac_w) >> (2 * precision);
        out |= static_cast<std::uint32_t>(std::min(v, 255)) << shift;
    }
    return out;
}

const std::uint32_t* row_at(const std::uint32_t* src, int pitch, int y) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(src) +
                                                  static_cast<std::ptrdiff_t>(y) * pitch);
}

} // namespace

void stretch_rows(const std::uint32_t* src, int src_w, int src_h, int src_pitch, int dst_w,
                  int dst_h, int y0, int y1, std::uint32_t* out, int out_pitch) {
    const Axis v = axis(src_h, dst_h), h = axis(src_w, dst_w);
    const int middle = dst_w - h.left_pad - h.right_pad;
    int fp_h = v.start + y0 * v.step;
    for (int i = y0; i < y1; ++i, fp_h += v.step) {
        bool inside = !(i < v.left_pad || i > dst_h - 1 - v.right_pad);
        int index_h = inside ? index_of(fp_h) : (i < v.left_pad ? 0 : src_h - 1);
        int frac_h0 = inside ? frac_of(fp_h) : 0, frac_h1 = frac_one - frac_h0;
        const std::uint32_t* s0 = row_at(src, src_pitch, index_h);
        const std::uint32_t* s1 = inside ? row_at(s0, src_pitch, 1) : s0;
        auto* d = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) +
                                                   static_cast<std::ptrdiff_t>(i - y0) * out_pitch);
        for (int x = 0; x < h.left_pad; ++x)
            *d++ = bilinear(s0, s1, 0, frac_h0, frac_h1);
        int fp_w = h.start + h.left_pad * h.step;
        for (int x = 0; x < middle; ++x, fp_w += h.step) {
            int at = index_of(fp_w);
            *d++ = bilinear(s0 + at, s1 + at, frac_of(fp_w), frac_h0, frac_h1);
        }
        for (int x = 0; x < h.right_pad; ++x)
            *d++ = bilinear(s0 + src_w - 2, s1 + src_w - 2, frac_one, frac_h0, frac_h1);
    }
}

BandCopy::~BandCopy() {
    if (band_) SDL_DestroyTexture(band_);
}

bool BandCopy::draw(SDL_Renderer* r, SDL_Texture* source, const SDL_Rect& dst, SDL_Color mod,
                    SDL_BlendMode blend, const SDL_Rect& clip) {
    // Without a blend or a mod SDL stretches onto the target directly.
    bool blended =
        blend != SDL_BLENDMODE_NONE || mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
#ifndef __x86_64__
    // Other machines' SDL stretches with other arithmetic.
    return false;
#endif
    if (!blended || dst.w < 1 || dst.h < 1 || dst.w > 0xffff || dst.h > 0xffff ||
        static_cast<long>(dst.w) * dst.h < min_pixels)
        return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    // Only a streaming texture's pixels can be read; SDL reads outside a
    // picture narrower or lower than two pixels.
    if (SDL_QueryTexture(source, &format, &access, &w, &h) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING || w < 2 ||
        h < 2 || (w == dst.w && h == dst.h))
        return false;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(source, &mode) != 0 || mode != SDL_ScaleModeLinear) return false;
    // A copy the clip or the target's edge cuts is stretched by SDL only in
    // the part left, with other samples.
    int tw = 0, th = 0;
    if (SDL_GetRendererOutputSize(r, &tw, &th) != 0) return false;
    SDL_Rect view{};
    SDL_RenderGetViewport(r, &view);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    if (view.x != 0 || view.y != 0 || sx != 1 || sy != 1) return false;
    if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > tw || dst.y + dst.h > th || dst.x < clip.x ||
        dst.y < clip.y || dst.x + dst.w > clip.x + clip.w || dst.y + dst.h > clip.y + clip.h)
        return false;

    int rows = std::clamp(band_pixels / dst.w, 1, dst.h);
    if (renderer_ != r || band_w_ < dst.w || band_h_ < rows) {
        if (band_) SDL_DestroyTexture(band_);
        band_w_ = std::max(dst.w, renderer_ == r ? band_w_ : 0);
        band_h_ = std::max(rows, renderer_ == r ? band_h_ : 0);
        renderer_ = r;
        band_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, band_w_,
                                  band_h_);
        if (!band_) {
            band_w_ = band_h_ = 0;
            return false;
        }
    }
    void* from = nullptr;
    int from_pitch = 0;
    if (SDL_LockTexture(source, nullptr, &from, &from_pitch) != 0) return false;
    SDL_SetTextureColorMod(band_, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(band_, mod.a);
    SDL_SetTextureBlendMode(band_, blend);
    bool drawn = false;
    for (int y0 = 0; y0 < dst.h; y0 += rows) {
        int y1 = std::min(dst.h, y0 + rows);
        void* to = nullptr;
        int to_pitch = 0;
        // Locking the band runs the copy of the band before it first.
        if (SDL_LockTexture(band_, nullptr, &to, &to_pitch) != 0) {
            // Nothing drawn yet: SDL draws it all. Half drawn, the rest
            // could only be blended twice over: the frame keeps the gap.
            if (!drawn) break;
            continue;
        }
        stretch_rows(static_cast<const std::uint32_t*>(from), w, h, from_pitch, dst.w, dst.h, y0,
                     y1, static_cast<std::uint32_t*>(to), to_pitch);
        SDL_UnlockTexture(band_);
        SDL_Rect part{0, 0, dst.w, y1 - y0}, onto{dst.x, dst.y + y0, dst.w, y1 - y0};
        SDL_RenderCopy(r, band_, &part, &onto);
        drawn = true;
    }
    SDL_UnlockTexture(source);
    return drawn;
}

} // namespace sdl
