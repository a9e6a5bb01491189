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
constexpr std::uint64_t keep_stretched = 10;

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

namespace {

// Whether a scaled copy gives the pixels of the texture stretched to its
// size and copied unscaled. The software renderer stretches a whole texture
// into a picture of the copy's size and blits that, clipped exactly, unless
// the clip cuts a copy that lies inside the target: then it stretches only
// the part left, rounded to whole texture pixels, and the samples move.
bool stretches_whole(const DrawOp& op, const SDL_Rect& target) {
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

std::vector<SDL_Rect> damage_between(const std::vector<DrawOp>& last,
                                     const std::vector<DrawOp>& now, const SDL_Rect& target) {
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
        for (std::size_t i = head; i + tail < now.size(); ++i)
            if (!(last[i] == now[i]) && (!add(last[i]) || !add(now[i]))) return all;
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

void DrawList::forget(SDL_Texture* t) {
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
    stretched_[key] = {t, runs_};
    return t;
}

void DrawList::run(SDL_Renderer* r, int w, int h, bool keeps) {
#ifdef __EMSCRIPTEN__
    // The page draws whole frames, also on the software renderer: the
    // bytes of the rest are not worth it where WebGL nearly always draws.
    keeps = false;
#endif
    ++runs_;
    SDL_Rect target{0, 0, w, h};
    for (DrawOp& op : ops_)
        op.stretched = keeps && stretches_whole(op, target);
    if (keeps && shown_ && w == w_ && h == h_)
        damage_ = damage_between(last_, ops_, target);
    else
        damage_ = {target};
    bool all = damage_.size() == 1 && same(damage_.front(), target);
    // Stretched before anything is drawn: making one draws into it.
    sources_.assign(ops_.size(), nullptr);
    if (!all)
        for (std::size_t i = 0; i < ops_.size(); ++i)
            if (const DrawOp& op = ops_[i]; op.stretched) {
                SDL_Rect reach = op.reach(target);
                bool drawn = std::any_of(damage_.begin(), damage_.end(),
                                         [&](const SDL_Rect& d) { return overlap(d, reach); });
                if (!drawn) continue;
                if (SDL_Texture* t = stretch(r, op)) {
                    sources_[i] = t;
                } else {
                    // Without it the damage would be wrong: all of it is drawn.
                    damage_ = {target};
                    all = true;
                    break;
                }
            }
    for (const SDL_Rect& part : damage_)
        for (std::size_t i = keeps ? covered_until(part, target) : 0; i < ops_.size(); ++i) {
            const DrawOp& op = ops_[i];
            if (all) {
                draw(r, op, op.texture, op.clip, true);
            } else if (SDL_Rect c =
                           intersect(op.kind == DrawOp::Kind::Clear ? target : op.clip, part);
                       !empty(c) && !empty(intersect(op.reach(target), part))) {
                draw(r, op, sources_[i] ? sources_[i] : op.texture, c, false);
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
