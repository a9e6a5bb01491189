#include "render.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <content/look.hpp>
#include <filesystem>
#include <optional>
#include <platform/format.hpp>
#include <string_view>

namespace sdl {

using namespace platform;

namespace {

// Canvas units per world unit: the camera's half height fills half the canvas.
constexpr float world_unit = canvas_height / (2 * world_half_height);
// Beyond this a surface is painted smaller and stretched; patterns stay smooth.
constexpr long max_painted_pixels = 1'500'000;
constexpr long large_picture_pixels = 90'000;
// Frames a texture or font may go undrawn before it is dropped.
constexpr std::uint64_t keep_frames = 240;
// The caches hold two and a half windows' worth of pixels, never less than
// this; beyond it the least recently drawn go first. A screen's pictures
// fit twice over, so playing on paints nothing again, while every size of
// a scaling animation no longer stays for seconds.
constexpr std::size_t min_cache_bytes = 2u << 20;
// Canvas units at the canvas's bottom that a compact notice keeps to when the
// window has no room under the canvas: clear of what scenes put near that edge.
constexpr float compact_strip = 50;

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

std::string colour_key(Color c) {
    return platform::format("{:02x}{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

} // namespace

Renderer::Renderer(SDL_Renderer* sdl, FontFiles fonts) : sdl_(sdl), fonts_(std::move(fonts)) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0 && info.max_texture_width > 0)
        max_texture_ = std::min(info.max_texture_width, info.max_texture_height);
    if (max_texture_ <= 0) max_texture_ = 4096;
    // The software renderer draws into the window's own pixels, which keep
    // the last frame: no picture in between (copying it was most of a
    // frame), and a fade reads the last frame back from the window.
    direct_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (SDL_Window* window = SDL_RenderGetWindow(sdl_))
        window_format_ = SDL_GetWindowPixelFormat(window);
    list_.set_target_format(window_format_);
}

void Renderer::set_surface_format(Uint32 format) {
    list_.set_target_format(format);
}

Renderer::~Renderer() {
    for (SDL_Texture* t : {picture_, held_})
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, c] : textures_)
        SDL_DestroyTexture(c.texture);
    for (auto& [k, c] : texts_)
        SDL_DestroyTexture(c.texture);
    for (auto& [k, f] : open_fonts_)
        TTF_CloseFont(f.font);
}

void Renderer::begin_frame() {
    ++frame_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // The insets are in window points; a dense screen has more output pixels.
    float sx = 1, sy = 1;
    if (SDL_Window* window = SDL_RenderGetWindow(sdl_)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(w) / static_cast<float>(ww);
            sy = static_cast<float>(h) / static_cast<float>(wh);
        }
    }
    const Insets& in = safe_points_;
    box_ = Letterbox::fit(w, h, {in.top * sy, in.right * sx, in.bottom * sy, in.left * sx});
    // Scenes draw into the canvas box; what the kit draws itself may go anywhere.
    shown_ = {0, 0, static_cast<float>(box_.out_w), static_cast<float>(box_.out_h)};
    clip_ = {0, 0, w, h};
    if (w != picture_w_ || h != picture_h_) {
        list_.invalidate();
        for (SDL_Texture** t : {&picture_, &held_}) {
            if (*t) SDL_DestroyTexture(*t);
            *t = nullptr;
        }
        picture_w_ = w;
        picture_h_ = h;
        fade_ = 0;
        copy_due_ = false;
        picture_drawn_ = false;
        if (!direct_) {
            picture_ = new_picture();
            no_pictures_ = picture_ == nullptr;
        }
    }
    if (picture_) SDL_SetRenderTarget(sdl_, picture_);
    const Letterbox& b = last_box_;
    if (b.out_w != box_.out_w || b.out_h != box_.out_h || b.scale != box_.scale ||
        b.left != box_.left || b.top != box_.top || b.safe.top != box_.safe.top ||
        b.safe.right != box_.safe.right || b.safe.bottom != box_.safe.bottom ||
        b.safe.left != box_.safe.left)
        list_.invalidate();
    last_box_ = box_;
}

void Renderer::set_clip(const SDL_Rect* clip) {
    clip_ = clip ? *clip : SDL_Rect{0, 0, box_.out_w, box_.out_h};
}

SDL_Texture* Renderer::window_copy() const {
    if (picture_w_ <= 0 || picture_h_ <= 0) return nullptr;
    // Read straight into the texture's own pixels: a buffer in between was a
    // second copy of the window, held at once with the first.
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       picture_w_, picture_h_);
    if (!t) return nullptr;
    void* px = nullptr;
    int pitch = 0;
    bool read = SDL_LockTexture(t, nullptr, &px, &pitch) == 0 &&
                SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, px, pitch) == 0;
    if (px) SDL_UnlockTexture(t);
    if (!read) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

SDL_Texture* Renderer::new_picture() const {
    if (no_pictures_) return nullptr;
    return SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, picture_w_,
                             picture_h_);
}

void Renderer::drop_held() {
    if (!held_) return;
    list_.forget(held_);
    SDL_DestroyTexture(held_);
    held_ = nullptr;
}

void Renderer::set_fade(float share) {
    share = std::clamp(share, 0.0f, 1.0f);
    // The first frame has nothing before it to fade from.
    if (share > fade_ && direct_ && picture_drawn_) {
        // The window shows the last frame until this one's draws run at its
        // end, so it is read back there: after this frame has painted the new
        // scene's pictures, whose buffers are then given back, not beside them.
        copy_due_ = true;
    } else if (share > fade_ && picture_ && picture_drawn_) {
        // A new fade: nothing is drawn yet this frame, so the picture still
        // holds the last one. It is kept, and the frames go into another.
        SDL_Texture* next = held_ ? held_ : new_picture();
        if (next) {
            held_ = picture_;
            picture_ = next;
            SDL_SetRenderTarget(sdl_, picture_);
        }
    }
    fade_ = share;
    if (fade_ <= 0) {
        copy_due_ = false;
        drop_held();
    }
}

std::size_t Renderer::held_bytes() const {
    if (!held_) return 0;
    return static_cast<std::size_t>(picture_w_) * static_cast<std::size_t>(picture_h_) * 4;
}

void Renderer::set_card_offset(const Object* card, Vec3 offset) {
    card_ = card;
    card_offset_ = offset;
}

bool Renderer::under_card(const Object& o) const {
    for (const Object* p = &o; p; p = p->parent())
        if (p == card_) return true;
    return false;
}

void Renderer::draw_effects(const effects::Frame& f) {
    float s = box_.scale;
    SDL_Rect clip{static_cast<int>(std::floor(box_.left)), static_cast<int>(std::floor(box_.top)),
                  static_cast<int>(std::ceil(canvas_width * s)),
                  static_cast<int>(std::ceil(canvas_height * s))};
    set_clip(&clip);
    for (const auto& q : f.quads) {
        Rect r{box_.px_x(q.box.centre.x), box_.px_y(q.box.centre.y), q.box.size.x * s,
               q.box.size.y * s};
        if (q.radius <= 0) {
            fill(r, q.color);
            continue;
        }
        // Painted white once per size and tinted, so a fading colour paints nothing new.
        int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
        if (w < 1 || h < 1) continue;
        if (const Cached* t = round_rect(Color::white(), w, h, std::min(q.radius * s, h / 2.0f)))
            blit(*t, {r.cx, r.cy, static_cast<float>(w), static_cast<float>(h)}, q.color);
    }
    for (const auto& l : f.labels) {
        // Dark edges keep the label readable on any background.
        Color edge{0.05f, 0.04f, 0.08f, l.color.a * 0.8f};
        float px = l.size * s;
        int outline = std::max(1, static_cast<int>(std::lround(px / 16)));
        draw_text(l.text, true, px, l.color, box_.px_x(l.centre.x), box_.px_y(l.centre.y), 0,
                  Anchor::Center, outline, edge);
    }
    set_clip(nullptr);
}

void Renderer::end_frame() {
    if (copy_due_) {
        drop_held();
        // Made room for before it is read: the peak is here.
        bound_caches();
        copy_due_ = false;
        held_ = window_copy();
    }
    bool faded = held_ && fade_ > 0;
    if (direct_ && faded) {
        DrawOp op;
        op.kind = DrawOp::Kind::Copy;
        op.blend = SDL_BLENDMODE_BLEND;
        op.texture = held_;
        op.as_is = true;
        op.tex_w = picture_w_;
        op.tex_h = picture_h_;
        op.color = {255, 255, 255, byte(fade_)};
        op.dst = {0, 0, static_cast<float>(picture_w_), static_cast<float>(picture_h_)};
        op.clip = {0, 0, picture_w_, picture_h_};
        list_.add(op);
    }
    // A fade changes every pixel, and so do a new scene and a fade's end.
    if (faded || faded_ || scenes_ != last_scenes_) list_.invalidate();
    faded_ = faded;
    last_scenes_.swap(scenes_);
    scenes_.clear();
    list_.run(sdl_, picture_w_, picture_h_, direct_ && tracking_);
    if (picture_) {
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl_, picture_, nullptr, nullptr);
        if (held_ && fade_ > 0) {
            SDL_SetTextureBlendMode(held_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(held_, byte(fade_));
            SDL_RenderCopy(sdl_, held_, nullptr, nullptr);
        }
        picture_drawn_ = true;
    } else if (direct_) {
        picture_drawn_ = true;
    }
    auto stale = [this](std::uint64_t used) { return used + keep_frames < frame_; };
    for (auto* cache : {&textures_, &texts_})
        for (auto it = cache->begin(); it != cache->end();) {
            if (stale(it->second.used)) {
                list_.forget(it->second.texture);
                SDL_DestroyTexture(it->second.texture);
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
    for (auto it = open_fonts_.begin(); it != open_fonts_.end();) {
        if (stale(it->second.used)) {
            TTF_CloseFont(it->second.font);
            it = open_fonts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Edges on whole pixels, rounded: the software renderer cuts fractions off a
// size, which left a row of the window uncovered between the canvas and the
// background around it.
SDL_FRect Renderer::pixel_edges(const Rect& r) {
    float x0 = std::round(r.cx - r.w / 2), x1 = std::round(r.cx + r.w / 2);
    float y0 = std::round(r.cy - r.h / 2), y1 = std::round(r.cy + r.h / 2);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Renderer::on_screen(const Rect& r) const {
    return r.cx + r.w / 2 >= shown_.x0 && r.cx - r.w / 2 <= shown_.x1 &&
           r.cy + r.h / 2 >= shown_.y0 && r.cy - r.h / 2 <= shown_.y1;
}

void Renderer::fill(const Rect& r, Color c) {
    if (c.a <= 0) return;
    DrawOp op;
    op.blend = SDL_BLENDMODE_BLEND;
    op.color = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    op.dst = pixel_edges(r);
    op.clip = clip_;
    list_.add(op);
}

void Renderer::blit(const Cached& t, const Rect& r, Color tint) {
    if (tint.a <= 0) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Copy;
    op.color = {byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
    op.dst = pixel_edges(r);
    // Opaque pictures need no blending, which the software renderer does per pixel.
    op.blend = t.opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // The flipping copy takes a much slower path in the software renderer.
    op.flip = (r.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (r.flip_y ? SDL_FLIP_VERTICAL : 0);
    op.texture = t.texture;
    op.tex_w = t.w;
    op.tex_h = t.h;
    op.clip = clip_;
    list_.add(op);
}

std::size_t Renderer::cache_bytes() const {
    std::size_t total = 0;
    for (const auto* cache : {&textures_, &texts_})
        for (const auto& [key, c] : *cache)
            total += entry_bytes(c);
    return total;
}

std::size_t Renderer::cache_budget() const {
    std::size_t window =
        static_cast<std::size_t>(picture_w_) * static_cast<std::size_t>(picture_h_) * 4;
    // A fade's copy of the window takes the room of the pictures it hides.
    std::size_t held = held_ || copy_due_ ? window : 0;
    return std::max(min_cache_bytes, window * 5 / 2 - held);
}

void Renderer::bound_caches() {
    keep_within({&textures_, &texts_}, cache_budget(), frame_, [this](Cached& c) {
        // A new texture may get the address back: damage must not
        // take it for the old one.
        list_.forget(c.texture);
        SDL_DestroyTexture(c.texture);
    });
}

const Renderer::Cached* Renderer::upload(const std::string& key, int w, int h, bool opaque,
                                         const Paint& paint) {
    // ARGB is what windows and the blitters' fast paths use, and the painters
    // write it. The software renderer's texture is plain memory: painted in
    // place, with no copy. An opaque one is in the window's own format, so
    // that stretching it needs no window-sized picture in between; other
    // renderers keep no pixels once uploaded.
    bool as_window = direct_ && opaque && window_format_ == SDL_PIXELFORMAT_RGB888;
    SDL_Texture* tex =
        SDL_CreateTexture(sdl_, as_window ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                          direct_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (direct_ && SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) {
        opaque = paint({pixels, w, h, pitch});
        SDL_UnlockTexture(tex);
        // A window-format texture has no alpha to keep.
        if (as_window && !opaque) {
            SDL_DestroyTexture(tex);
            return upload(key, w, h, false, paint);
        }
    } else {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        opaque = paint({px.data(), w, h, w * 4});
        SDL_UpdateTexture(tex, nullptr, px.data(), w * 4);
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Cached& c = textures_[key];
    c = {tex, w, h, frame_, opaque};
    bound_caches();
    return &c;
}

const Renderer::Cached* Renderer::surface(const Material& m, const Rect& r) {
    float w = std::max(r.w, 1.0f), h = std::max(r.h, 1.0f);
    float f = std::min(1.0f, std::sqrt(static_cast<float>(max_painted_pixels) / (w * h)));
    f = std::min({f, static_cast<float>(max_texture_) / w, static_cast<float>(max_texture_) / h});
    int tw = std::max(1, static_cast<int>(std::lround(w * f)));
    int th = std::max(1, static_cast<int>(std::lround(h * f)));
    std::string key = platform::format("M{}:{}:{}:{}x{}", static_cast<int>(m.look),
                                       colour_key(m.main), colour_key(m.accent), tw, th);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    Face face{static_cast<float>(tw), static_cast<float>(th)};
    return upload(key, tw, th, m.main.a >= 1 && m.accent.a >= 1,
                  [&](const ArgbPixels& to) { return paint_surface(m, box_.scale * f, face, to); });
}

const Renderer::Cached* Renderer::picture(const Picture& p, const Rect& r) {
    // Large panels and backdrops are smooth: painted at up to half resolution
    // and stretched, they look the same and cost a fraction at start.
    float area = std::max(r.w, 1.0f) * std::max(r.h, 1.0f);
    float f = std::clamp(std::sqrt(static_cast<float>(large_picture_pixels) / area), 0.5f, 1.0f);
    int tw = std::clamp(static_cast<int>(std::lround(r.w * f)), 1, max_texture_);
    int th = std::clamp(static_cast<int>(std::lround(r.h * f)), 1, max_texture_);
    std::string key = platform::format("P{}:{}:{}:{}:{}x{}:{:.2f}", static_cast<int>(p.shape),
                                       static_cast<int>(p.look), colour_key(p.fill),
                                       colour_key(p.accent), tw, th, box_.scale);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    bool opaque = p.shape == Shape::Rect && p.fill.a >= 1 && p.accent.a >= 1;
    return upload(key, tw, th, opaque,
                  [&](const ArgbPixels& to) { return paint_picture(p, box_.scale * f, to); });
}

const Renderer::Cached* Renderer::round_rect(Color c, int w, int h, float radius) {
    w = std::clamp(w, 1, max_texture_);
    h = std::clamp(h, 1, max_texture_);
    std::string key = platform::format("R{}:{}x{}:{:.1f}", colour_key(c), w, h, radius);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    return upload(key, w, h, false,
                  [&](const ArgbPixels& to) { return paint_round_rect(c, radius, to); });
}

TTF_Font* Renderer::font(bool bold, int px, int outline) {
    auto key = std::make_pair(bold, outline);
    if (auto it = open_fonts_.find(key); it != open_fonts_.end()) {
        it->second.used = frame_;
        if (it->second.px != px) {
            if (TTF_SetFontSize(it->second.font, px) != 0) return nullptr;
            it->second.px = px;
        }
        return it->second.font;
    }
    const FontBytes& bytes = bold && !fonts_.bold.empty() ? fonts_.bold : fonts_.regular;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) return nullptr;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (bold && fonts_.bold.empty()) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    open_fonts_[key] = {f, frame_, false, px};
    return f;
}

int Renderer::text_width(const std::string& line, bool bold, int px) {
    TTF_Font* f = font(bold, px);
    int w = 0, h = 0;
    if (!f || line.empty() || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

const Renderer::Cached* Renderer::text_line(const std::string& line, bool bold, int px,
                                            int outline) {
    std::string key = platform::format("{}{}:{}:{}", bold ? 'B' : 'R', px, outline, line);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    TTF_Font* f = font(bold, px, outline);
    if (!f) return nullptr;
    // Rendered white; the element's colour tints it when drawn.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl_, s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    Cached& c = texts_[key];
    c = {tex, w, h, frame_};
    bound_caches();
    return &c;
}

std::vector<std::string> Renderer::wrap(const std::string& text, bool bold, int px, float max_w) {
    std::vector<std::string> out;
    for (const std::string& para : lines_of(text)) {
        std::string line;
        // Words between blanks, without a stream: the browser build then
        // needs no iostreams at all.
        for (std::size_t at = 0; at < para.size();) {
            at = para.find_first_not_of(" \t", at);
            if (at == std::string::npos) break;
            std::size_t end = std::min(para.find_first_of(" \t", at), para.size());
            std::string w = para.substr(at, end - at);
            at = end;
            std::string tried = line.empty() ? w : line + " " + w;
            if (!line.empty() && static_cast<float>(text_width(tried, bold, px)) > max_w) {
                out.push_back(line);
                line = w;
            } else {
                line = tried;
            }
        }
        out.push_back(line);
    }
    return out;
}

void Renderer::draw_text(const std::string& text, bool bold, float px_f, Color c, float cx,
                         float cy, float box_w, Anchor anchor, int outline, Color edge) {
    if (text.empty() || c.a <= 0) return;
    // Smaller than this nobody reads it; it is only a moment of a scale animation.
    if (px_f < 3) return;
    int px = std::min(static_cast<int>(std::lround(px_f)), 720);
    TTF_Font* f = font(bold, px);
    if (!f) return;
    auto lines = lines_of(text);
    float skip = static_cast<float>(TTF_FontLineSkip(f));
    float top = cy - skip * static_cast<float>(lines.size()) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        float y = top + skip * static_cast<float>(i);
        // No glyph is wider than the font size, so this bounds the line cheaply.
        float widest = static_cast<float>(line.size()) * static_cast<float>(px);
        float lx = anchor == Anchor::Left    ? cx - box_w / 2
                   : anchor == Anchor::Right ? cx + box_w / 2 - widest
                                             : cx - widest / 2;
        if (!on_screen({lx + widest / 2, y + skip / 2, widest, skip})) continue;
        const Cached* t = text_line(line, bold, px);
        if (!t) continue;
        float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
        float x = anchor == Anchor::Left    ? cx - box_w / 2
                  : anchor == Anchor::Right ? cx + box_w / 2 - w
                                            : cx - w / 2;
        // Whole pixels keep glyph edges as the font drew them.
        Rect r{std::round(x) + w / 2, std::round(y + (skip - h) / 2) + h / 2, w, h};
        if (outline > 0)
            if (const Cached* o = text_line(line, bold, px, outline)) {
                // The outlined glyphs are larger by the outline on every side.
                auto ow = static_cast<float>(o->w), oh = static_cast<float>(o->h);
                blit(*o,
                     {r.cx - w / 2 - static_cast<float>(outline) + ow / 2,
                      r.cy - h / 2 - static_cast<float>(outline) + oh / 2, ow, oh},
                     edge);
            }
        blit(*t, r, c);
    }
}

void Renderer::draw_image(const Image& im, const Rect& r0, bool pressed) {
    Rect r = r0;
    Color tint = im.color;
    if (pressed) {
        // Pressed in: a touch smaller and darker, as a real key would give.
        r.w *= 0.96f;
        r.h *= 0.96f;
        tint = {tint.r * 0.82f, tint.g * 0.82f, tint.b * 0.82f, tint.a};
    }
    if (!im.picture || (im.picture->shape == Shape::Rect && im.picture->look == Look::Plain &&
                        im.picture->glyph.empty())) {
        // A flat rectangle needs no painted texture.
        Color c = im.picture ? im.picture->fill : Color::white();
        fill(r, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        return;
    }
    if (const Cached* t = picture(*im.picture, r)) blit(*t, r, tint);
    const std::string& glyph = im.picture->glyph;
    if (glyph.empty()) return;
    Color a = im.picture->accent;
    Color gc{a.r * tint.r, a.g * tint.g, a.b * tint.b, a.a * tint.a};
    auto lines = lines_of(glyph);
    float px = std::min(r.h * 0.5f, r.h * 0.8f / (1.17f * static_cast<float>(lines.size())));
    int widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, text_width(l, true, std::max(1, static_cast<int>(px))));
    if (static_cast<float>(widest) > 0.84f * r.w) px *= 0.84f * r.w / static_cast<float>(widest);
    // Over a pattern a glyph needs an edge to stay readable.
    Look lk = im.picture->look;
    bool busy = lk != Look::Plain && lk != Look::Gradient && lk != Look::Radial;
    Color f = im.picture->fill;
    Color edge{f.r * tint.r * 0.45f, f.g * tint.g * 0.45f, f.b * tint.b * 0.45f, gc.a * 0.9f};
    int outline = busy ? std::max(1, static_cast<int>(std::lround(px / 16))) : 0;
    draw_text(glyph, true, px, gc, r.cx, r.cy, r.w, Anchor::Center, outline, edge);
}

Renderer::Rect Renderer::rect_of(const Object& o) const {
    float unit = o.space() == Space::World ? world_unit : 1;
    Vec3 pos = o.world_position();
    if (card_ && under_card(o)) pos += card_offset_;
    Vec3 ws = o.world_scale();
    float w = o.size.x * ws.x * unit, h = o.size.y * ws.y * unit;
    return {box_.px_x(pos.x * unit),
            box_.px_y(pos.y * unit),
            std::fabs(w) * box_.scale,
            std::fabs(h) * box_.scale,
            ws.x < 0,
            ws.y < 0};
}

void Renderer::draw_object(const Object& o, const Button* pressed) {
    Vec3 ws = o.world_scale();
    Rect r = rect_of(o);
    switch (o.kind()) {
    case Kind::Empty:
        return;
    case Kind::Mesh: {
        const auto& m = static_cast<const MeshRenderer&>(o);
        if (!m.enabled || !m.material || !on_screen(r)) return;
        if (const Cached* t = surface(*m.material, r)) blit(*t, r, Color::white());
        return;
    }
    case Kind::Sprite: {
        const auto& s = static_cast<const SpriteRenderer&>(o);
        if (!s.enabled || !on_screen(r)) return;
        if (!s.picture)
            fill(r, s.color);
        else if (const Cached* t = picture(*s.picture, r))
            blit(*t, r, s.color);
        return;
    }
    case Kind::Text3D: {
        const auto& t = static_cast<const Text3D&>(o);
        float px = t.font_size * world_unit * std::fabs(ws.y) * box_.scale;
        if (t.outlined) {
            float lum = 0.3f * t.color.r + 0.59f * t.color.g + 0.11f * t.color.b;
            Color edge =
                lum > 0.5f ? Color{0.08f, 0.07f, 0.12f, t.color.a} : Color{1, 1, 1, t.color.a};
            int outline = std::max(1, static_cast<int>(std::lround(px / 14)));
            draw_text(t.text, true, px, t.color, r.cx, r.cy, r.w, Anchor::Center, outline, edge);
        } else {
            draw_text(t.text, false, px, t.color, r.cx, r.cy, r.w, Anchor::Center);
        }
        return;
    }
    case Kind::Text: {
        const auto& t = static_cast<const Text&>(o);
        float px = t.font_size * std::fabs(ws.y) * box_.scale;
        Anchor a = t.align == Align::Left    ? Anchor::Left
                   : t.align == Align::Right ? Anchor::Right
                                             : Anchor::Center;
        draw_text(t.text, t.bold, px, t.color, r.cx, r.cy, r.w, a);
        return;
    }
    case Kind::Image:
    case Kind::Button:
        if (!on_screen(r)) return;
        draw_image(static_cast<const Image&>(o), r, pressed && pressed == &o);
        return;
    }
}

SDL_Rect Renderer::box_pixels() const {
    SDL_FRect e = pixel_edges(
        {box_.px_x(0), box_.px_y(0), canvas_width * box_.scale, canvas_height * box_.scale});
    return {static_cast<int>(e.x), static_cast<int>(e.y), static_cast<int>(e.w),
            static_cast<int>(e.h)};
}

namespace {

// The face of an element that is a plain rectangle, which can go on past
// its edges: as a surface, with the tint it is drawn in.
struct RectFace {
    Material surface;
    Color tint;
    bool picture; // painted as pictures are, else as surfaces
};

std::optional<RectFace> rect_face(const Object& o) {
    auto of_picture = [](const Picture* p, Color tint) -> std::optional<RectFace> {
        if (!p) return RectFace{{{}, Color::white(), Look::Plain, Color::white()}, tint, true};
        if (p->shape != Shape::Rect) return std::nullopt;
        return RectFace{{{}, p->fill, p->look, p->accent}, tint, true};
    };
    switch (o.kind()) {
    case Kind::Mesh: {
        const auto& m = static_cast<const MeshRenderer&>(o);
        if (!m.enabled || !m.material) return std::nullopt;
        return RectFace{*m.material, Color::white(), false};
    }
    case Kind::Sprite: {
        const auto& s = static_cast<const SpriteRenderer&>(o);
        if (!s.enabled) return std::nullopt;
        return of_picture(s.picture, s.color);
    }
    case Kind::Image:
    case Kind::Button: {
        const auto& im = static_cast<const Image&>(o);
        return of_picture(im.picture, im.color);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// Outside the canvas box only the canvas's background goes on (the rule is
// the letterbox's bleed), in the order the canvas draws it, so a phone's
// screen is filled to its edges while the play area keeps its bounds.
void Renderer::draw_bleed() {
    SDL_Rect box = box_pixels();
    int w = box_.out_w, h = box_.out_h;
    const std::array<SDL_Rect, 4> bands{{{0, 0, w, box.y},
                                         {0, box.y + box.h, w, h - box.y - box.h},
                                         {0, box.y, box.x, box.h},
                                         {box.x + box.w, box.y, w - box.x - box.w, box.h}}};
    auto open = [](const SDL_Rect& r) { return r.w > 0 && r.h > 0; };
    if (std::none_of(bands.begin(), bands.end(), open)) return;
    for (const Object* o : drawn_) {
        Rect r = rect_of(*o);
        Vec3 lt = box_.to_canvas(r.cx - r.w / 2, r.cy - r.h / 2);
        Vec3 rb = box_.to_canvas(r.cx + r.w / 2, r.cy + r.h / 2);
        Area reach = box_.bleed(lt.x, rb.y, rb.x, lt.y);
        if (reach.empty()) continue;
        auto face = rect_face(*o);
        if (!face) continue;
        for (const SDL_Rect& band : bands) {
            if (!open(band)) continue;
            Area part{std::max(reach.x0, static_cast<float>(band.x)),
                      std::max(reach.y0, static_cast<float>(band.y)),
                      std::min(reach.x1, static_cast<float>(band.x + band.w)),
                      std::min(reach.y1, static_cast<float>(band.y + band.h))};
            if (part.empty()) continue;
            set_clip(&band);
            const Material& m = face->surface;
            if (m.look == Look::Plain) {
                Color t = face->tint;
                fill({(part.x0 + part.x1) / 2, (part.y0 + part.y1) / 2, part.x1 - part.x0,
                      part.y1 - part.y0},
                     {m.main.r * t.r, m.main.g * t.g, m.main.b * t.b, m.main.a * t.a});
            } else {
                continue_face(m, face->picture, r, part, face->tint);
            }
        }
    }
    set_clip(nullptr);
}

void Renderer::continue_face(const Material& m, bool picture, const Rect& r, const Area& part,
                             Color tint) {
    // Painted in the detail the face itself gets, so the seam does not show.
    float face_area = std::max(r.w, 1.0f) * std::max(r.h, 1.0f);
    float f = picture
                  ? std::clamp(std::sqrt(static_cast<float>(large_picture_pixels) / face_area),
                               0.5f, 1.0f)
                  : std::min(1.0f, std::sqrt(static_cast<float>(max_painted_pixels) / face_area));
    float pw = part.x1 - part.x0, ph = part.y1 - part.y0;
    int tw = std::clamp(static_cast<int>(std::lround(pw * f)), 1, max_texture_);
    int th = std::clamp(static_cast<int>(std::lround(ph * f)), 1, max_texture_);
    float cx = (part.x0 + part.x1) / 2, cy = (part.y0 + part.y1) / 2;
    Face face{r.w * f, r.h * f, (r.cx - cx) * f, (cy - r.cy) * f, r.flip_x, r.flip_y};
    std::string key = platform::format(
        "C{}:{}:{}:{}x{}:{:.1f}x{:.1f}:{:.1f},{:.1f}:{:d}{:d}:{:.3f}", static_cast<int>(m.look),
        colour_key(m.main), colour_key(m.accent), tw, th, face.w, face.h, face.dx, face.dy,
        face.flip_x, face.flip_y, box_.scale * f);
    const Cached* t = nullptr;
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.used = frame_;
        t = &it->second;
    } else {
        t = upload(key, tw, th, m.main.a >= 1 && m.accent.a >= 1, [&](const ArgbPixels& to) {
            return paint_surface(m, box_.scale * f, face, to);
        });
    }
    if (t) blit(*t, {cx, cy, pw, ph}, tint);
}

void Renderer::draw_scenes(const SceneManager& scenes, const Button* pressed) {
    const auto& loaded = scenes.loaded();
    // The whole window, canvas and what lies around it, starts as the first
    // scene's background colour.
    Color back = loaded.empty() ? look::theme::backdrop : loaded.front()->clear_color;
    DrawOp clear;
    clear.kind = DrawOp::Kind::Clear;
    clear.color = {byte(back.r), byte(back.g), byte(back.b), 255};
    list_.add(clear);
    for (const auto& scene : loaded)
        scenes_.emplace_back(scene.get(), scene->build_index());

    drawn_.clear();
    for (const auto& scene : loaded) {
        auto order = scene->draw_order();
        auto world = drawn_.end() - drawn_.begin();
        for (const Object* o : order)
            if (o->space() == Space::World && o->visible()) drawn_.push_back(o);
        // Far first; objects at the same depth keep their scene order.
        std::stable_sort(drawn_.begin() + world, drawn_.end(),
                         [](const Object* a, const Object* b) {
                             return a->world_position().z > b->world_position().z;
                         });
        for (const Object* o : order)
            if (o->space() == Space::UI && o->visible()) drawn_.push_back(o);
    }
    draw_bleed();
    SDL_Rect clip = box_pixels();
    set_clip(&clip);
    Area all = shown_;
    shown_ = {box_.left, box_.top, box_.left + canvas_width * box_.scale, box_.bottom()};
    for (const Object* o : drawn_)
        draw_object(*o, pressed);
    shown_ = all;
    set_clip(nullptr);
    drawn_.clear();
}

void Renderer::draw_toast(const std::string& text, float alpha, bool compact) {
    if (text.empty() || alpha <= 0) return;
    // Canvas units: font size, widest line, padding across and down, gap to
    // the canvas's bottom, corner radius. The compact line is 13 CSS pixels
    // on a phone 390 wide.
    struct Metrics {
        float font, wrap, pad_w, pad_h, bottom, radius;
    };
    const Metrics m = compact ? Metrics{27, 780, 24, 6, 4, 10} : Metrics{28, 640, 64, 44, 40, 26};
    float s = box_.scale;
    int px = std::max(8, static_cast<int>(std::lround(m.font * s)));
    TTF_Font* f = font(false, px);
    if (!f) return;
    float skip = static_cast<float>(TTF_FontLineSkip(f));
    float pad_h = m.pad_h * s;
    // Under the canvas where the safe area leaves room for it (a tall phone),
    // else at the canvas's bottom. A compact line there keeps to the bottom
    // strip; what does not fit ends in an ellipsis.
    // There the padding is slimmer, since the message sits apart anyway.
    float room = static_cast<float>(box_.out_h) - box_.safe.bottom - box_.bottom();
    float pad_under = std::min(pad_h, 16 * s);
    auto lines_in = [&](float height, float pad) {
        return static_cast<int>(std::floor((height - pad - 8 * s) / skip));
    };
    int below = lines_in(room, pad_under);
    std::vector<std::string> lines =
        compact ? fit_lines(text, px, m.wrap * s,
                            std::max(1, below >= 1 ? below : lines_in(compact_strip * s, pad_h)))
                : wrap(text, false, px, m.wrap * s);
    bool under = static_cast<int>(lines.size()) <= below;
    float h = skip * static_cast<float>(lines.size()) + (under ? pad_under : pad_h);
    float cy = under ? box_.bottom() + room / 2 : box_.px_y(-canvas_height / 2 + m.bottom) - h / 2;
    float widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, static_cast<float>(text_width(l, false, px)));
    float w = widest + m.pad_w * s;
    Rect r{box_.px_x(0), cy, w, h};
    int tw = static_cast<int>(std::lround(w)), th = static_cast<int>(std::lround(h));
    if (const Cached* t = round_rect(look::theme::panel, tw, th, m.radius * s)) {
        Color tint{1, 1, 1, alpha};
        blit(*t, {r.cx, r.cy, static_cast<float>(tw), static_cast<float>(th)}, tint);
    }
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];
    Color ink = compact ? look::theme::ink_dim : look::theme::ink;
    ink.a *= alpha;
    draw_text(joined, false, static_cast<float>(px), ink, r.cx, r.cy, widest, Anchor::Center);
}

const std::vector<std::string>& Renderer::fit_lines(const std::string& text, int px, float max_w,
                                                    int max_lines) {
    Fitted& c = fitted_;
    if (c.text == text && c.px == px && c.max_w == max_w && c.max_lines == max_lines)
        return c.lines;
    c = {text, px, max_lines, max_w, wrap(text, false, px, max_w)};
    auto n = static_cast<std::size_t>(std::max(1, max_lines));
    bool cut = c.lines.size() > n;
    std::string last = c.lines[std::min(n, c.lines.size()) - 1];
    for (std::size_t i = n; i < c.lines.size(); ++i)
        last += " " + c.lines[i];
    c.lines.resize(std::min(n, c.lines.size()));
    const std::string dots = "\u2026";
    auto too_wide = [&](const std::string& l) {
        return static_cast<float>(text_width(l + (cut ? dots : ""), false, px)) > max_w;
    };
    if (too_wide(last)) {
        cut = true;
        // Whole words go first, then letters of a word too long for the line.
        while (last.find(' ') != std::string::npos && too_wide(last))
            last.erase(last.find_last_of(' '));
        while (!last.empty() && too_wide(last)) {
            last.pop_back();
            while (!last.empty() && (static_cast<unsigned char>(last.back()) & 0xC0) == 0x80)
                last.pop_back();
        }
    }
    if (cut) {
        while (!last.empty() && std::string_view(" ,;:").find(last.back()) != std::string::npos)
            last.pop_back();
        last += dots;
    }
    c.lines.back() = last;
    return c.lines;
}

} // namespace sdl

namespace sdl {

void Renderer::draw_veil(const std::string& title, const std::string& line) {
    float s = box_.scale;
    auto w = static_cast<float>(box_.out_w), h = static_cast<float>(box_.out_h);
    fill({w / 2, h / 2, w, h}, {0, 0, 0, 0.55f});
    draw_text(title, true, 80 * s, look::theme::ink, box_.px_x(0), box_.px_y(40), 0,
              Anchor::Center);
    draw_text(line, false, 32 * s, look::theme::ink_dim, box_.px_x(0), box_.px_y(-40), 0,
              Anchor::Center);
}

} // namespace sdl
