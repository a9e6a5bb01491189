#include "damage.hpp"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {

// More rectangles cost a pass over the frame's calls each.
constexpr std::size_t max_rects = 8;
// Two rectangles this close (in wasted pixels) are drawn as one.
constexpr long merge_slack = 4096;
// Larger scaled copies are not kept stretched, for the memory; nor ones not
// drawn for this many frames.
constexpr long max_stretched_pixels = 32 * 1024;
[[maybe_unused]] constexpr std::uint64_t keep_stretched = 10;
// A uniform middle smaller than this is blended with the rest: a fill and the
// cut-up copy around it cost more calls than the pixels save.
constexpr long min_core_pixels = 512;

long area(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

bool empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return !empty(intersect(a, b));
}

// The parts of `r` outside `k`, added to `out`: above, below, left and right of it.
void subtract(const SDL_Rect& r, const SDL_Rect& k, std::vector<SDL_Rect>& out) {
    SDL_Rect i = intersect(r, k);
    if (empty(i)) {
        out.push_back(r);
        return;
    }
    if (i.y > r.y) out.push_back({r.x, r.y, r.w, i.y - r.y});
    if (i.y + i.h < r.y + r.h) out.push_back({r.x, i.y + i.h, r.w, r.y + r.h - i.y - i.h});
    if (i.x > r.x) out.push_back({r.x, i.y, i.x - r.x, i.h});
    if (i.x + i.w < r.x + r.w) out.push_back({i.x + i.w, i.y, r.x + r.w - i.x - i.w, i.h});
}

bool same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Adds `r` to the set, joined with every rectangle it overlaps or lies close to.
void add_rect(std::vector<SDL_Rect>& rects, SDL_Rect r) {
    if (empty(r)) return;
    for (bool joined = true; joined;) {
        joined = false;
        for (auto it = rects.begin(); it != rects.end(); ++it) {
            SDL_Rect u = unite(*it, r);
            if (!empty(intersect(*it, r)) || area(u) <= area(*it) + area(r) + merge_slack) {
                r = u;
                rects.erase(it);
                joined = true;
                break;
            }
        }
    }
    rects.push_back(r);
    while (rects.size() > max_rects) {
        // The pair whose join wastes the least.
        std::size_t bi = 0, bj = 1;
        long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                long waste = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        SDL_Rect u = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bi));
        add_rect(rects, u);
    }
}

} // namespace

bool DrawOp::scaled() const {
    return kind == Kind::Copy &&
           (static_cast<int>(dst.w) != tex_w || static_cast<int>(dst.h) != tex_h ||
            dst.w != std::floor(dst.w) || dst.h != std::floor(dst.h));
}

bool DrawOp::whole() const {
    return kind == Kind::Copy && !stretched && (flip != SDL_FLIP_NONE || scaled());
}

Core uniform_core(const std::uint32_t* px, int pitch, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * pitch + x]; };
    const int cx = w / 2, cy = h / 2;
    const std::uint32_t v = at(cx, cy);
    auto row_holds = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (at(x, y) != v) return false;
        return true;
    };
    int x0 = cx, x1 = cx + 1, y0 = cy, y1 = cy + 1;
    while (x0 > 0 && at(x0 - 1, cy) == v)
        --x0;
    while (x1 < w && at(x1, cy) == v)
        ++x1;
    while (y0 > 0 && row_holds(y0 - 1, x0, x1))
        --y0;
    while (y1 < h && row_holds(y1, x0, x1))
        ++y1;
    SDL_Rect across{x0, y0, x1 - x0, y1 - y0};
    y0 = cy, y1 = cy + 1, x0 = cx, x1 = cx + 1;
    while (y0 > 0 && at(cx, y0 - 1) == v)
        --y0;
    while (y1 < h && at(cx, y1) == v)
        ++y1;
    // The columns that hold it all down that run, row by row (rows lie
    // together in memory): each row can only narrow them.
    x0 = 0, x1 = w;
    for (int y = y0; y < y1; ++y) {
        int l = cx, r = cx + 1;
        while (l > x0 && at(l - 1, y) == v)
            --l;
        while (r < x1 && at(r, y) == v)
            ++r;
        x0 = l;
        x1 = r;
    }
    SDL_Rect down{x0, y0, x1 - x0, y1 - y0};
    return {area(across) >= area(down) ? across : down, v};
}

namespace {

// The fill that gives the pixels of a texture's pixel `argb` copied with
// colour and alpha modulation by `tint` and blended: SDL's software blit
// scales each channel by the tint and the colour by the alpha, /255 each
// rounded down, and its blending fill premultiplies the same way. A fill
// without blending writes an opaque pixel as the blit does.
struct TintFill {
    SDL_Color color;
    SDL_BlendMode blend;
};
TintFill tint_fill(std::uint32_t argb, const SDL_Color& tint) {
    auto mod = [](std::uint32_t v, Uint8 m) { return static_cast<Uint8>((v & 0xffu) * m / 255); };
    SDL_Color c{mod(argb >> 16, tint.r), mod(argb >> 8, tint.g), mod(argb, tint.b),
                mod(argb >> 24, tint.a)};
    return {c, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND};
}

bool tinted(const DrawOp& op) {
    const SDL_Color& c = op.color;
    return c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
}

bool whole_pixels(const SDL_FRect& d) {
    return d.x == std::floor(d.x) && d.y == std::floor(d.y) && d.w == std::floor(d.w) &&
           d.h == std::floor(d.h);
}

} // namespace

namespace {

// Whether a scaled copy gives the pixels of the texture stretched to its
// size and copied unscaled. The software renderer stretches a whole texture
// into a picture of the copy's size and blits that, clipped exactly, unless
// the clip cuts a copy that lies inside the target: then it stretches only
// the part left, rounded to whole texture pixels, and the samples move.
[[maybe_unused]] bool stretches_whole(const DrawOp& op, const SDL_Rect& target) {
    if (op.kind != DrawOp::Kind::Copy || op.flip != SDL_FLIP_NONE || !op.scaled()) return false;
    if (op.dst.x != std::floor(op.dst.x) || op.dst.y != std::floor(op.dst.y) ||
        op.dst.w != std::floor(op.dst.w) || op.dst.h != std::floor(op.dst.h) || op.dst.w < 1 ||
        op.dst.h < 1)
        return false;
    SDL_Rect d{static_cast<int>(op.dst.x), static_cast<int>(op.dst.y), static_cast<int>(op.dst.w),
               static_cast<int>(op.dst.h)};
    if (area(d) > max_stretched_pixels) return false;
    // Nearest-pixel scaling samples in the blit itself.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(op.texture, &mode) != 0 || mode != SDL_ScaleModeLinear)
        return false;
    return contains(op.clip, d) || !contains(target, d);
}

} // namespace

SDL_Rect DrawOp::reach(const SDL_Rect& target) const {
    if (kind == Kind::Clear) return target;
    auto x0 = static_cast<int>(std::floor(dst.x)), y0 = static_cast<int>(std::floor(dst.y));
    auto x1 = static_cast<int>(std::ceil(dst.x + dst.w));
    auto y1 = static_cast<int>(std::ceil(dst.y + dst.h));
    // The software renderer fills at least one pixel, and a flipped copy may
    // round its edges outwards.
    x1 = std::max(x1, x0 + 1);
    y1 = std::max(y1, y0 + 1);
    int m = flip != SDL_FLIP_NONE ? 1 : 0;
    return intersect(intersect({x0 - m, y0 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m}, clip), target);
}

bool DrawOp::operator==(const DrawOp& o) const {
    return kind == o.kind && blend == o.blend && flip == o.flip && texture == o.texture &&
           tex_w == o.tex_w && tex_h == o.tex_h && color.r == o.color.r && color.g == o.color.g &&
           color.b == o.color.b && color.a == o.color.a && dst.x == o.dst.x && dst.y == o.dst.y &&
           dst.w == o.dst.w && dst.h == o.dst.h && same(clip, o.clip);
}

std::optional<SDL_Rect>
changed_pixels(const DrawOp& a, const DrawOp& b,
               const std::function<TexturePixels(SDL_Texture*)>& pixels_of) {
    auto plain = [](const DrawOp& op) {
        return op.kind == DrawOp::Kind::Copy && op.texture && op.flip == SDL_FLIP_NONE &&
               !op.scaled() && whole_pixels(op.dst);
    };
    if (!plain(a) || !plain(b) || a.texture == b.texture || a.blend != b.blend ||
        a.dst.x != b.dst.x || a.dst.y != b.dst.y || !same(a.clip, b.clip) ||
        a.color.r != b.color.r || a.color.g != b.color.g || a.color.b != b.color.b ||
        a.color.a != b.color.a)
        return std::nullopt;
    TexturePixels pa = pixels_of(a.texture), pb = pixels_of(b.texture);
    if (!pa.px || !pb.px) return std::nullopt;
    const int w = std::min(a.tex_w, b.tex_w), h = std::min(a.tex_h, b.tex_h);
    // What one covers and the other does not.
    SDL_Rect r{0, 0, 0, 0};
    auto join = [&](const SDL_Rect& k) {
        if (!empty(k)) r = empty(r) ? k : unite(r, k);
    };
    join({w, 0, std::max(a.tex_w, b.tex_w) - w, a.tex_w > b.tex_w ? a.tex_h : b.tex_h});
    join({0, h, a.tex_h > b.tex_h ? a.tex_w : b.tex_w, std::max(a.tex_h, b.tex_h) - h});
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* ra = pa.px + static_cast<std::ptrdiff_t>(y) * pa.pitch;
        const std::uint32_t* rb = pb.px + static_cast<std::ptrdiff_t>(y) * pb.pitch;
        if (std::equal(ra, ra + w, rb)) continue;
        int x0 = 0, x1 = w;
        while (ra[x0] == rb[x0])
            ++x0;
        while (ra[x1 - 1] == rb[x1 - 1])
            --x1;
        join({x0, y, x1 - x0, 1});
    }
    if (empty(r)) return SDL_Rect{0, 0, 0, 0};
    r.x += static_cast<int>(a.dst.x);
    r.y += static_cast<int>(a.dst.y);
    return intersect(r, a.clip);
}

std::vector<SDL_Rect> damage_between(const std::vector<DrawOp>& last,
                                     const std::vector<DrawOp>& now, const SDL_Rect& target,
                                     const Narrower& narrow) {
    const std::vector<SDL_Rect> all{target};
    // A frame that does not start by covering the target leaves pixels of
    // older frames under it, which no list holds.
    auto starts_covered = [](const std::vector<DrawOp>& ops) {
        return !ops.empty() && ops.front().kind == DrawOp::Kind::Clear;
    };
    if (!starts_covered(last) || !starts_covered(now)) return all;
    // A pixel changes only where the calls reaching it change: those past
    // the common start and before the common end of the two frames.
    std::size_t n = std::min(last.size(), now.size()), head = 0, tail = 0;
    while (head < n && last[head] == now[head])
        ++head;
    while (tail < n - head && last[last.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    std::vector<SDL_Rect> rects;
    auto add = [&](const DrawOp& op) {
        if (op.kind == DrawOp::Kind::Clear) return false;
        add_rect(rects, op.reach(target));
        return true;
    };
    if (last.size() == now.size()) {
        // The same number of draws: a pixel changes only where a draw that
        // differs from the one in its place reaches.
        for (std::size_t i = head; i + tail < now.size(); ++i) {
            if (last[i] == now[i]) continue;
            if (std::optional<SDL_Rect> r = narrow ? narrow(last[i], now[i]) : std::nullopt) {
                add_rect(rects, intersect(*r, target));
                continue;
            }
            if (!add(last[i]) || !add(now[i])) return all;
        }
    } else {
        for (const auto* ops : {&last, &now})
            for (std::size_t i = head; i + tail < ops->size(); ++i)
                if (!add((*ops)[i])) return all;
    }
    // A scaled or flipped draw comes out the same only drawn whole: each
    // one the damage touches goes into a rectangle that holds it and every
    // such draw it overlaps, cut out of the other rectangles.
    std::vector<SDL_Rect> wholes, held;
    for (const DrawOp& op : now)
        if (op.whole())
            if (SDL_Rect r = op.reach(target); !empty(r)) wholes.push_back(r);
    auto hold = [&](SDL_Rect k) {
        for (bool grown = true; grown;) {
            grown = false;
            for (const SDL_Rect& w : wholes)
                if (overlap(k, w) && !contains(k, w)) {
                    k = unite(k, w);
                    grown = true;
                }
            for (auto it = held.begin(); it != held.end(); ++it)
                if (overlap(k, *it)) {
                    k = unite(k, *it);
                    held.erase(it);
                    grown = true;
                    break;
                }
        }
        held.push_back(k);
        std::vector<SDL_Rect> rest;
        for (const SDL_Rect& r : rects)
            subtract(r, k, rest);
        rects.swap(rest);
    };
    for (bool cut = true; cut;) {
        cut = false;
        for (std::size_t i = 0; i < rects.size() && !cut; ++i)
            for (const SDL_Rect& w : wholes)
                if (overlap(rects[i], w) && !contains(rects[i], w)) {
                    hold(w);
                    cut = true;
                    break;
                }
    }
    rects.insert(rects.end(), held.begin(), held.end());
    long damaged = 0;
    for (const SDL_Rect& r : rects)
        damaged += area(r);
    // Most of the target is one pass over it.
    if (damaged * 3 >= area(target) * 2) return all;
    return rects;
}

DrawList::~DrawList() {
    for (auto& [key, s] : stretched_)
        SDL_DestroyTexture(s.texture);
}

void DrawList::set_target_format(Uint32 format) {
    fills_ = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

void DrawList::forget(SDL_Texture* t) {
    texture_cores_.erase(t);
    // A new texture may get the address: the last frame's call no longer
    // draws what it will show.
    for (DrawOp& op : last_)
        if (op.texture == t) op.texture = nullptr;
    for (auto it = stretched_.begin(); it != stretched_.end();)
        if (std::get<0>(it->first) == t) {
            SDL_DestroyTexture(it->second.texture);
            it = stretched_.erase(it);
        } else {
            ++it;
        }
}

SDL_Texture* DrawList::stretch(SDL_Renderer* r, const DrawOp& op) {
    auto key = std::make_tuple(op.texture, static_cast<int>(op.dst.w), static_cast<int>(op.dst.h));
    if (auto it = stretched_.find(key); it != stretched_.end()) {
        it->second.used = runs_;
        return it->second.texture;
    }
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       std::get<1>(key), std::get<2>(key));
    if (!t) return nullptr;
    SDL_Texture* was = SDL_GetRenderTarget(r);
    bool ok = SDL_SetRenderTarget(r, t) == 0;
    if (ok) {
        // Copied as it is: tint and blending come when the stretched one is drawn.
        SDL_SetTextureColorMod(op.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(op.texture, 255);
        SDL_SetTextureBlendMode(op.texture, SDL_BLENDMODE_NONE);
        ok = SDL_RenderCopy(r, op.texture, nullptr, nullptr) == 0;
    }
    SDL_SetRenderTarget(r, was);
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    stretched_[key] = {t, runs_, std::nullopt};
    return t;
}

TexturePixels DrawList::pixels(SDL_Texture* t) {
    // The software renderer's streaming texture is its pixels: locked, they
    // are read (unlocking changes nothing).
    Uint32 format = 0;
    int access = 0;
    void* px = nullptr;
    int pitch = 0;
    if (!t || SDL_QueryTexture(t, &format, &access, nullptr, nullptr) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || SDL_BYTESPERPIXEL(format) != 4 ||
        SDL_LockTexture(t, nullptr, &px, &pitch) != 0)
        return {};
    SDL_UnlockTexture(t);
    return {static_cast<const std::uint32_t*>(px), pitch / 4};
}

const Core* DrawList::core(SDL_Renderer* r, const DrawOp& op, SDL_Texture* source) {
    // Only SDL's blit of a tinted copy works as the fill does; a scaled copy
    // not drawn from its stretched texture is sampled as it is drawn.
    if (!fills_ || op.as_is || op.kind != DrawOp::Kind::Copy || op.blend != SDL_BLENDMODE_BLEND ||
        op.flip != SDL_FLIP_NONE || !tinted(op) || !whole_pixels(op.dst) ||
        (source == op.texture && op.scaled()))
        return nullptr;
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (SDL_QueryTexture(source, &format, &access, &w, &h) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888)
        return nullptr;
    const Core* found = nullptr;
    if (source != op.texture) {
        auto it = stretched_.find(
            std::make_tuple(op.texture, static_cast<int>(op.dst.w), static_cast<int>(op.dst.h)));
        if (it == stretched_.end() || it->second.texture != source) return nullptr;
        std::optional<Core>& c = it->second.core;
        if (!c) {
            // A stretched texture is a target: its pixels are read back once.
            c = Core{};
            std::vector<std::uint32_t> px(static_cast<std::size_t>(w) *
                                          static_cast<std::size_t>(h));
            SDL_Texture* was = SDL_GetRenderTarget(r);
            if (SDL_SetRenderTarget(r, source) == 0 &&
                SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0)
                c = uniform_core(px.data(), w, w, h);
            SDL_SetRenderTarget(r, was);
        }
        found = &*c;
    } else if (auto it = texture_cores_.find(source); it != texture_cores_.end()) {
        found = &it->second;
    } else {
        if (access != SDL_TEXTUREACCESS_STREAMING) return nullptr;
        Core c;
        if (TexturePixels p = pixels(source); p.px) c = uniform_core(p.px, p.pitch, w, h);
        found = &(texture_cores_[source] = c);
    }
    return area(found->rect) >= min_core_pixels ? found : nullptr;
}

void DrawList::run(SDL_Renderer* r, int w, int h, bool keeps) {
#ifdef __EMSCRIPTEN__
    // The page draws whole frames, also on the software renderer: the
    // bytes of the rest are not worth it where WebGL nearly always draws.
    (void)keeps;
    damage_ = {SDL_Rect{0, 0, w, h}};
    for (const DrawOp& op : ops_)
        draw(r, op, op.texture, op.clip, true);
    SDL_RenderSetClipRect(r, nullptr);
    ops_.clear();
    w_ = w;
    h_ = h;
#else
    ++runs_;
    SDL_Rect target{0, 0, w, h};
    for (DrawOp& op : ops_)
        op.stretched = keeps && stretches_whole(op, target);
    if (keeps && shown_ && w == w_ && h == h_)
        damage_ = damage_between(last_, ops_, target, [&](const DrawOp& a, const DrawOp& b) {
            return changed_pixels(a, b, [&](SDL_Texture* t) { return pixels(t); });
        });
    else
        damage_ = {target};
    bool all = damage_.size() == 1 && same(damage_.front(), target);
    // Stretched before anything is drawn: making one draws into it. A whole
    // frame draws them too, since SDL stretches a scaled copy anew each time.
    sources_.assign(ops_.size(), nullptr);
    for (std::size_t i = 0; i < ops_.size(); ++i)
        if (const DrawOp& op = ops_[i]; op.stretched) {
            SDL_Rect reach = op.reach(target);
            bool drawn = std::any_of(damage_.begin(), damage_.end(),
                                     [&](const SDL_Rect& d) { return overlap(d, reach); });
            if (!drawn) {
                // Kept while the frame has it: the next whole frame needs it.
                auto it = stretched_.find(std::make_tuple(op.texture, static_cast<int>(op.dst.w),
                                                          static_cast<int>(op.dst.h)));
                if (it != stretched_.end()) it->second.used = runs_;
                continue;
            }
            if (SDL_Texture* t = stretch(r, op)) {
                sources_[i] = t;
            } else {
                // Without it the damage would be wrong: all of it is drawn, as SDL scales it.
                damage_ = {target};
                all = true;
                sources_.assign(ops_.size(), nullptr);
                break;
            }
        }
    cores_.assign(ops_.size(), nullptr);
    looked_.assign(ops_.size(), false);
    // Looked for where a call draws enough pixels to fill them.
    auto core_in = [&](std::size_t i, const SDL_Rect& clip) -> const Core* {
        const DrawOp& op = ops_[i];
        if (!keeps || op.kind != DrawOp::Kind::Copy) return nullptr;
        SDL_Rect at{static_cast<int>(op.dst.x), static_cast<int>(op.dst.y),
                    static_cast<int>(op.dst.w), static_cast<int>(op.dst.h)};
        if (area(intersect(at, clip)) < min_core_pixels) return nullptr;
        if (!looked_[i]) {
            cores_[i] = core(r, op, sources_[i] ? sources_[i] : op.texture);
            looked_[i] = true;
        }
        return cores_[i];
    };
    for (const SDL_Rect& part : damage_)
        for (std::size_t i = keeps ? covered_until(part, target) : 0; i < ops_.size(); ++i) {
            const DrawOp& op = ops_[i];
            if (all) {
                draw_cut(r, op, sources_[i] ? sources_[i] : op.texture, op.clip, true,
                         core_in(i, op.clip));
            } else if (SDL_Rect c =
                           intersect(op.kind == DrawOp::Kind::Clear ? target : op.clip, part);
                       !empty(c) && !empty(intersect(op.reach(target), part))) {
                draw_cut(r, op, sources_[i] ? sources_[i] : op.texture, c, false, core_in(i, c));
            }
        }
    SDL_RenderSetClipRect(r, nullptr);
    for (auto it = stretched_.begin(); it != stretched_.end();)
        if (it->second.used + keep_stretched < runs_) {
            SDL_DestroyTexture(it->second.texture);
            it = stretched_.erase(it);
        } else {
            ++it;
        }
    last_.swap(ops_);
    ops_.clear();
    shown_ = keeps;
    w_ = w;
    h_ = h;
#endif
}

std::size_t DrawList::covered_until(const SDL_Rect& part, const SDL_Rect& target) const {
    // What an opaque draw covers wholly, the draws before it do not show in.
    for (std::size_t i = ops_.size(); i-- > 0;) {
        const DrawOp& op = ops_[i];
        bool opaque = op.kind == DrawOp::Kind::Clear ||
                      (op.blend == SDL_BLENDMODE_NONE && op.flip == SDL_FLIP_NONE &&
                       (op.kind == DrawOp::Kind::Fill || !op.scaled()));
        if (opaque && contains(op.reach(target), part)) return i;
    }
    return 0;
}

void DrawList::draw_cut(SDL_Renderer* r, const DrawOp& op, SDL_Texture* source,
                        const SDL_Rect& clip, bool all, const Core* core) {
    SDL_Rect at{static_cast<int>(op.dst.x), static_cast<int>(op.dst.y), static_cast<int>(op.dst.w),
                static_cast<int>(op.dst.h)};
    SDL_Rect middle =
        core ? intersect({at.x + core->rect.x, at.y + core->rect.y, core->rect.w, core->rect.h},
                         clip)
             : SDL_Rect{};
    if (area(middle) < min_core_pixels) {
        draw(r, op, source, clip, all);
        return;
    }
    TintFill f = tint_fill(core->argb, op.color);
    if (f.color.a > 0) {
        SDL_RenderSetClipRect(r, &middle);
        SDL_SetRenderDrawBlendMode(r, f.blend);
        SDL_SetRenderDrawColor(r, f.color.r, f.color.g, f.color.b, f.color.a);
        SDL_RenderFillRect(r, &middle);
    }
    // An unscaled copy gives the same pixels however it is cut.
    std::vector<SDL_Rect> rest;
    subtract(clip, middle, rest);
    for (const SDL_Rect& c : rest)
        if (overlap(c, at)) draw(r, op, source, c, false);
}

void DrawList::draw(SDL_Renderer* r, const DrawOp& op, SDL_Texture* source, const SDL_Rect& clip,
                    bool all) {
    const SDL_Color& c = op.color;
    if (op.kind == DrawOp::Kind::Clear) {
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderSetClipRect(r, nullptr);
        if (all) {
            SDL_RenderClear(r);
            return;
        }
        // Clearing ignores the clip: a part of the target is filled instead.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_FRect f{static_cast<float>(clip.x), static_cast<float>(clip.y),
                    static_cast<float>(clip.w), static_cast<float>(clip.h)};
        SDL_RenderFillRectF(r, &f);
        return;
    }
    SDL_RenderSetClipRect(r, &clip);
    if (op.kind == DrawOp::Kind::Fill) {
        SDL_SetRenderDrawBlendMode(r, op.blend);
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(r, &op.dst);
        return;
    }
    SDL_SetTextureColorMod(source, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(source, c.a);
    SDL_SetTextureBlendMode(source, op.blend);
    SDL_Rect whole{static_cast<int>(op.dst.x), static_cast<int>(op.dst.y),
                   static_cast<int>(op.dst.w), static_cast<int>(op.dst.h)};
    bool on_pixels = op.dst.x == std::floor(op.dst.x) && op.dst.y == std::floor(op.dst.y) &&
                     op.dst.w == std::floor(op.dst.w) && op.dst.h == std::floor(op.dst.h);
    if (op.flip == SDL_FLIP_NONE && on_pixels && bands_.draw(r, source, whole, c, op.blend, clip))
        return;
    if (op.flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(r, source, nullptr, &op.dst);
    else
        SDL_RenderCopyExF(r, source, nullptr, &op.dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(op.flip));
}

} // namespace sdl
