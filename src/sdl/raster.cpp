#include "raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace sdl {

using platform::Color;
using platform::Look;
using platform::Shape;

namespace {

struct V2 {
    float x = 0, y = 0;
};
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, float s) {
    return {a.x * s, a.y * s};
}
float dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
float len(V2 a) {
    return std::sqrt(dot(a, a));
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float fract(float v) {
    return v - std::floor(v);
}
// Coverage of a pixel by the inside (negative side) of a distance in pixels.
float cover(float d) {
    return clamp01(0.5f - d);
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
Color shade(Color c, float t) {
    // t > 0 towards white, t < 0 towards black
    Color to = t > 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
    return mix(c, to, std::fabs(t));
}

float sd_box(V2 p, V2 half, float r) {
    V2 q{std::fabs(p.x) - half.x + r, std::fabs(p.y) - half.y + r};
    V2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return len(o) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Where sd_box's value, and with it a pixel's cover, is the same all along
// a row: between the corners, where q.x is not positive, the distance is
// q.y's alone or at least r inside the edge, which with r of half a pixel
// or more covers the pixel whole. The same sum as in sd_box, so the two
// agree on every pixel.
bool box_row_flat(V2 p, V2 half, float r) {
    return r >= 0.5f && std::fabs(p.x) - half.x + r <= 0;
}

float sd_ellipse(V2 p, V2 half) {
    // Scaled circle: exact for circles, close enough near the edge otherwise.
    float m = std::min(half.x, half.y);
    V2 q{p.x / half.x, p.y / half.y};
    return (len(q) - 1) * m;
}

float sd_segment(V2 p, V2 a, V2 b) {
    V2 pa = p - a, ba = b - a;
    float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return len(pa - ba * h);
}

float sd_polygon(V2 p, const V2* v, int n) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        V2 e = v[j] - v[i], w = p - v[i];
        V2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Five-pointed star of outer radius r; rf sets how deep the points cut in.
float sd_star5(V2 p, float r, float rf) {
    const V2 k1{0.809016994f, -0.587785252f};
    const V2 k2{-k1.x, k1.y};
    p.x = std::fabs(p.x);
    p = p - k1 * (2 * std::max(dot(k1, p), 0.0f));
    p = p - k2 * (2 * std::max(dot(k2, p), 0.0f));
    p.x = std::fabs(p.x);
    p.y -= r;
    V2 ba = V2{-k1.y, k1.x} * rf - V2{0, 1};
    float h = std::clamp(dot(p, ba) / dot(ba, ba), 0.0f, r);
    float s = p.y * ba.x - p.x * ba.y;
    return len(p - ba * h) * (s < 0 ? -1.0f : 1.0f);
}

// Hexagon with flat top and bottom, apothem r.
float sd_hexagon(V2 p, float r) {
    const float kx = -0.866025404f, ky = 0.5f, kz = 0.577350269f;
    p = {std::fabs(p.x), std::fabs(p.y)};
    float m = 2 * std::min(kx * p.x + ky * p.y, 0.0f);
    p = {p.x - m * kx, p.y - m * ky};
    p = {p.x - std::clamp(p.x, -kz * r, kz * r), p.y - r};
    return len(p) * (p.y < 0 ? -1.0f : 1.0f);
}

float hash(int x, int y) {
    auto h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

// Distance from a band of half width `half` around every multiple of `period`.
float sd_bands(float v, float period, float half) {
    float f = fract(v / period + 0.5f) - 0.5f; // -0.5..0.5, 0 on a band
    return std::fabs(f) * period - half;
}

// How much of the accent colour a look shows at p (pixels from the centre,
// y up). The centre of a face always shows the main colour, so the colour a
// task asks for is the one in the middle of the card.
float pattern(Look look, V2 p, float w, float h, float unit) {
    float m = std::min(w, h);
    // One repeat of a pattern: an eighth of the face, but never tiny on screen.
    float P = std::max(m / 7, 18 * unit);
    switch (look) {
    case Look::Plain:
        return 0;
    case Look::Stripes:
        return cover(sd_bands(p.y - P / 2, P, P / 4));
    case Look::Diagonal:
        return cover(sd_bands((p.x + p.y) * 0.70710678f - P / 2, P, P / 4));
    case Look::Dots: {
        V2 q{fract(p.x / P) - 0.5f, fract(p.y / P) - 0.5f};
        return cover(len(q) * P - 0.24f * P);
    }
    case Look::Checker: {
        float c = P * 0.75f;
        float gx = p.x / c + 0.5f, gy = p.y / c + 0.5f;
        bool odd =
            ((static_cast<long>(std::floor(gx)) + static_cast<long>(std::floor(gy))) & 1) != 0;
        float ex = std::fabs(fract(gx) - 0.5f), ey = std::fabs(fract(gy) - 0.5f);
        float edge = (0.5f - std::max(ex, ey)) * c; // pixels to the nearest cell edge
        return odd ? clamp01(0.5f + edge) : clamp01(0.5f - edge);
    }
    case Look::Outline: {
        float b = std::max(2.0f, 0.07f * m);
        float inside = std::min(w / 2 - std::fabs(p.x), h / 2 - std::fabs(p.y));
        return cover(inside - b);
    }
    case Look::Rings: {
        float r = len(p);
        return cover(sd_bands(r - P * 0.75f, P, P / 4));
    }
    case Look::Grid: {
        float lw = std::max(1.5f * unit, 0.07f * P);
        float dx = sd_bands(p.x - P / 2, P, lw / 2), dy = sd_bands(p.y - P / 2, P, lw / 2);
        return cover(std::min(dx, dy));
    }
    case Look::Gradient:
        return clamp01((h / 2 - p.y) / h);
    case Look::Radial:
        return clamp01(len(p) / (0.62f * std::max(w, h)));
    case Look::Waves: {
        float k = std::numbers::pi_v<float> / P;
        float a = 0.22f * P;
        float y = p.y - a * std::sin(k * p.x);
        float slope = a * k * std::cos(k * p.x);
        float d = sd_bands(y - P / 2, P, 0.09f * P) / std::sqrt(1 + slope * slope);
        return cover(d);
    }
    case Look::Triangles: {
        float row = std::floor(p.y / P);
        float x = p.x / P + (static_cast<long>(row) & 1 ? 0.5f : 0.0f);
        V2 q{(fract(x) - 0.5f) * P, (fract(p.y / P) - 0.5f) * P};
        const V2 tri[3] = {{-0.36f * P, -0.3f * P}, {0.36f * P, -0.3f * P}, {0, 0.32f * P}};
        return cover(sd_polygon(q, tri, 3));
    }
    case Look::Bricks: {
        float bh = P * 0.5f, bw = P;
        float row = std::floor(p.y / bh);
        float x = p.x / bw + (static_cast<long>(row) & 1 ? 0.5f : 0.0f);
        float mortar = std::max(1.5f * unit, 0.05f * P);
        float dx = std::fabs(fract(x) - 0.5f) * bw, dy = std::fabs(fract(p.y / bh) - 0.5f) * bh;
        float d = std::min(bw / 2 - dx, bh / 2 - dy) - mortar / 2;
        return cover(d);
    }
    case Look::Stars: {
        float c = P * 1.6f;
        int cx = static_cast<int>(std::floor(p.x / c)), cy = static_cast<int>(std::floor(p.y / c));
        float best = 1e9f;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                int gx = cx + i, gy = cy + j;
                if (hash(gx, gy) < 0.35f) continue;
                V2 centre{(static_cast<float>(gx) + 0.2f + 0.6f * hash(gx + 17, gy)) * c,
                          (static_cast<float>(gy) + 0.2f + 0.6f * hash(gx, gy + 31)) * c};
                float r = (0.07f + 0.12f * hash(gx + 5, gy + 9)) * c;
                best = std::min(best, sd_star5(p - centre, r, 0.45f));
            }
        return cover(best);
    }
    case Look::Sunburst: {
        float r = len(p);
        if (r < 1) return 0;
        constexpr int rays = 18;
        float a = std::atan2(p.y, p.x) / (2 * std::numbers::pi_v<float>)*rays;
        float f = std::fabs(fract(a) - 0.5f); // 0 in the middle of an accent ray
        float arc = 2 * std::numbers::pi_v<float> * r / rays;
        return cover((f - 0.25f) * arc);
    }
    case Look::Hexagons: {
        float s = P * 1.1f;
        V2 r{s, s * 1.7320508f}, half = r * 0.5f;
        auto wrap = [](V2 v, V2 per) {
            return V2{v.x - per.x * std::floor(v.x / per.x), v.y - per.y * std::floor(v.y / per.y)};
        };
        V2 a = wrap(p, r) - half, b = wrap(p - half, r) - half;
        V2 g = dot(a, a) < dot(b, b) ? a : b;
        float d = std::fabs(sd_hexagon({g.y, g.x}, s / 2));
        return cover(d - std::max(1.5f * unit, 0.06f * P));
    }
    }
    return 0;
}

// lround per channel was the bulk of painting time; the values are never negative.
inline std::uint8_t to_byte(float v) {
    return static_cast<std::uint8_t>(clamp01(v) * 255 + 0.5f);
}

// Where painted pixels go: straight-alpha RGBA bytes, or the renderer's own
// 32-bit ARGB words in a texture's memory. A colour becomes a pixel's value
// once, so a run of equal pixels is only copied.
struct RgbaSink {
    using Word = std::array<std::uint8_t, 4>;
    Pixels out;
    RgbaSink(int w, int h) {
        out.w = w;
        out.h = h;
        out.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    std::uint8_t* row(int y) { return &out.rgba[static_cast<std::size_t>(y) * out.w * 4]; }
    static Word word(Color c) { return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}; }
    static void store(std::uint8_t* row, int x, const Word& v) {
        std::copy(v.begin(), v.end(), row + static_cast<std::size_t>(x) * 4);
    }
    static void fill(std::uint8_t* row, int n, const Word& v) {
        for (int x = 0; x < n; ++x)
            store(row, x, v);
    }
};

struct ArgbSink {
    using Word = std::uint32_t;
    const ArgbPixels& to;
    std::uint32_t all_alpha = 0xff;
    std::uint32_t* row(int y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to.pixels) +
                                                static_cast<std::ptrdiff_t>(y) * to.pitch);
    }
    Word word(Color c) {
        std::uint32_t a = to_byte(c.a);
        all_alpha &= a;
        return a << 24 | std::uint32_t{to_byte(c.r)} << 16 | std::uint32_t{to_byte(c.g)} << 8 |
               to_byte(c.b);
    }
    static void store(std::uint32_t* row, int x, Word v) { row[x] = v; }
    static void fill(std::uint32_t* row, int n, Word v) { std::fill(row, row + n, v); }
};

// What a picture's colour at p depends on, so that painting can skip the
// pixels it already knows: x only through |x| (the right half mirrors the
// left; a pixel's x is exactly the negated x of its mirror), or only y.
enum class Sym { None, Mirror, Row };

struct Nowhere {
    bool operator()(V2) const { return false; }
};

template <class Sink> struct Painter {
    int w, h;
    Sink& sink;
    // Off, every pixel is worked out: the reference the shortcuts must match.
    bool shortcuts = true;
    // `same(p)`: f gives p the colour of every other such pixel of its row
    // (the inside of a panel away from its corners), so a row works it out
    // once and copies it there.
    template <class F, class Same = Nowhere>
    void run(F&& f, Sym sym = Sym::None, Same&& same = Same{}) {
        if (!shortcuts) sym = Sym::None;
        int x_end = sym == Sym::Mirror ? (w + 1) / 2 : sym == Sym::Row ? 1 : w;
        for (int y = 0; y < h; ++y) {
            auto* row = sink.row(y);
            std::optional<typename Sink::Word> known;
            for (int x = 0; x < x_end; ++x) {
                V2 p{static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2,
                     static_cast<float>(h) / 2 - (static_cast<float>(y) + 0.5f)};
                bool flat = shortcuts && same(p);
                typename Sink::Word v = flat && known ? *known : sink.word(f(p));
                if (flat) known = v;
                if (sym == Sym::Row) {
                    sink.fill(row, w, v);
                } else {
                    sink.store(row, x, v);
                    if (sym == Sym::Mirror) sink.store(row, w - 1 - x, v);
                }
            }
        }
    }
};

// How a look's pattern depends on where it is, on a face centred at 0.
Sym look_sym(Look look) {
    switch (look) {
    case Look::Plain:
    case Look::Stripes:
    case Look::Gradient:
        return Sym::Row;
    case Look::Radial:
    case Look::Rings:
    case Look::Outline:
        return Sym::Mirror;
    default:
        return Sym::None;
    }
}

Color with_alpha(Color c, float a) {
    c.a *= a;
    return c;
}

float corner_radius(float w, float h, float unit) {
    float m = std::min(w, h);
    return std::min({0.5f * m, std::max(0.24f * m, 4.0f), 34 * unit});
}

template <class Sink>
void surface_into(Painter<Sink>& painter, const platform::Material& m, float unit,
                  const Face& face) {
    Sym sym = look_sym(m.look);
    if (sym == Sym::Mirror && face.dx != 0) sym = Sym::None;
    painter.run(
        [&](V2 p) {
            V2 q{p.x - face.dx, p.y - face.dy};
            if (face.flip_x) q.x = -q.x;
            if (face.flip_y) q.y = -q.y;
            return mix(m.main, m.accent, pattern(m.look, q, face.w, face.h, unit));
        },
        sym);
}

template <class Sink> void round_rect_into(Painter<Sink>& painter, Color c, float radius) {
    V2 half{static_cast<float>(painter.w) / 2, static_cast<float>(painter.h) / 2};
    radius = std::min({radius, half.x, half.y});
    painter.run([&](V2 p) { return with_alpha(c, cover(sd_box(p, half, radius))); }, Sym::Mirror,
                [&](V2 p) { return box_row_flat(p, half, radius); });
}

template <class Sink>
void picture_into(Painter<Sink>& painter, const platform::Picture& pic, float unit) {
    auto fw = static_cast<float>(painter.w), fh = static_cast<float>(painter.h);
    V2 half{fw / 2, fh / 2};
    float m = std::min(fw, fh);
    Color fill = pic.fill, accent = pic.accent;
    auto face = [&](V2 p) { return mix(fill, accent, pattern(pic.look, p, fw, fh, unit)); };
    // A shape symmetric about the middle, in a look that is too.
    Sym mirror = look_sym(pic.look) == Sym::None ? Sym::None : Sym::Mirror;

    switch (pic.shape) {
    case Shape::Rect:
        return painter.run(face, look_sym(pic.look));
    case Shape::RoundRect: {
        float r = corner_radius(fw, fh, unit);
        bool row_look = look_sym(pic.look) == Sym::Row;
        return painter.run(
            [&](V2 p) {
                float d = sd_box(p, half, r);
                Color c = face(p);
                // A faint lip along the bottom gives buttons some body.
                float lh = std::min(0.1f * fh, 7 * unit);
                float lip = clamp01((-half.y + lh - p.y) / lh);
                c = mix(c, shade(c, -0.18f), lip * 0.6f);
                return with_alpha(c, cover(d));
            },
            mirror,
            // The lip and a look that varies only downwards leave the colour
            // the same along a row; the cover then is too between the corners.
            [&](V2 p) { return row_look && box_row_flat(p, half, r); });
    }
    case Shape::Circle:
        return painter.run([&](V2 p) { return with_alpha(face(p), cover(sd_ellipse(p, half))); },
                           mirror);
    case Shape::Ring: {
        float t = std::max(2.0f, 0.13f * m);
        return painter.run(
            [&](V2 p) {
                float d = std::fabs(len(p) - (m / 2 - t / 2)) - t / 2;
                return with_alpha(fill, cover(d));
            },
            Sym::Mirror);
    }
    case Shape::Check: {
        V2 a{-0.34f * m, 0.02f * m}, b{-0.1f * m, -0.24f * m}, c{0.36f * m, 0.28f * m};
        float t = 0.075f * m;
        return painter.run([&](V2 p) {
            float d = std::min(sd_segment(p, a, b), sd_segment(p, b, c)) - t;
            return with_alpha(fill, cover(d));
        });
    }
    case Shape::Padlock: {
        V2 body_c{0, -0.16f * m}, body_h{0.34f * m, 0.26f * m};
        V2 arc_c{0, 0.12f * m};
        float arc_r = 0.2f * m, arc_t = 0.1f * m;
        return painter.run([&](V2 p) {
            float body = sd_box(p - body_c, body_h, 0.07f * m);
            V2 q = p - arc_c;
            float shackle = q.y > 0 ? std::fabs(len(q) - arc_r) - arc_t / 2
                            : q.y > body_c.y - arc_c.y
                                ? std::fabs(std::fabs(q.x) - arc_r) - arc_t / 2
                                : 1e9f;
            float d = std::min(body, shackle);
            V2 k = p - V2{0, -0.12f * m};
            float hole = std::min(len(k) - 0.065f * m,
                                  sd_box(k - V2{0, -0.09f * m}, {0.03f * m, 0.09f * m}, 0));
            Color c = mix(fill, accent, cover(hole));
            // A soft highlight on the body's upper half.
            c = mix(c, shade(c, 0.12f), p.y > body_c.y && body < 0 && hole > 0 ? 0.5f : 0.0f);
            return with_alpha(c, cover(d));
        });
    }
    case Shape::Star:
        return painter.run([&](V2 p) {
            return with_alpha(fill, cover(sd_star5(p - V2{0, -0.03f * m}, 0.5f * m, 0.45f)));
        });
    case Shape::Gem: {
        const V2 gem[5] = {{-0.24f * m, 0.3f * m},
                           {-0.46f * m, 0.08f * m},
                           {0, -0.42f * m},
                           {0.46f * m, 0.08f * m},
                           {0.24f * m, 0.3f * m}};
        return painter.run([&](V2 p) {
            float d = sd_polygon(p, gem, 5);
            Color c = fill;
            if (p.y > 0.08f * m) // crown, lit from above
                c = shade(fill, std::fabs(p.x) < 0.12f * m ? 0.45f : 0.22f);
            else if (p.x < 0) // the pavilion's shaded side
                c = shade(fill, -0.18f);
            return with_alpha(c, cover(d));
        });
    }
    case Shape::Disc: {
        float r = 0.48f * m;
        return painter.run([&](V2 p) {
            float d = len(p) - r;
            Color c = fill;
            float rim = std::fabs(len(p) - 0.36f * m) - 0.035f * m;
            c = mix(c, shade(fill, -0.25f), cover(rim));
            // light from the upper left
            float lit = clamp01((-p.x + p.y) / (2 * r));
            c = mix(c, shade(c, 0.25f), lit * 0.5f);
            return with_alpha(c, cover(d));
        });
    }
    case Shape::Arrow: {
        // Points left, the way back; a negative x scale turns it round.
        V2 tip{-0.32f * m, 0}, tail{0.34f * m, 0};
        V2 up{-0.02f * m, 0.3f * m}, down{-0.02f * m, -0.3f * m};
        float t = 0.075f * m;
        return painter.run([&](V2 p) {
            float d = std::min({sd_segment(p, tip, tail), sd_segment(p, tip, up),
                                sd_segment(p, tip, down)}) -
                      t;
            return with_alpha(fill, cover(d));
        });
    }
    }
    return painter.run(face);
}

Pixels rgba(int w, int h, auto&& paint) {
    RgbaSink sink(std::max(w, 1), std::max(h, 1));
    Painter<RgbaSink> painter{sink.out.w, sink.out.h, sink, false};
    paint(painter);
    return std::move(sink.out);
}

bool argb(const ArgbPixels& to, auto&& paint) {
    ArgbSink sink{to};
    Painter<ArgbSink> painter{to.w, to.h, sink};
    paint(painter);
    return sink.all_alpha == 0xff;
}

} // namespace

Pixels paint_surface(const platform::Material& m, int w, int h, float unit) {
    return paint_surface(m, w, h, unit,
                         {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))});
}

Pixels paint_surface(const platform::Material& m, int w, int h, float unit, const Face& face) {
    return rgba(w, h, [&](auto& p) { surface_into(p, m, unit, face); });
}

Pixels paint_round_rect(Color c, int w, int h, float radius) {
    return rgba(w, h, [&](auto& p) { round_rect_into(p, c, radius); });
}

Pixels paint_picture(const platform::Picture& p, int w, int h, float unit) {
    return rgba(w, h, [&](auto& to) { picture_into(to, p, unit); });
}

bool paint_surface(const platform::Material& m, float unit, const Face& face,
                   const ArgbPixels& out) {
    return argb(out, [&](auto& p) { surface_into(p, m, unit, face); });
}

bool paint_round_rect(Color c, float radius, const ArgbPixels& out) {
    return argb(out, [&](auto& p) { round_rect_into(p, c, radius); });
}

bool paint_picture(const platform::Picture& p, float unit, const ArgbPixels& out) {
    return argb(out, [&](auto& to) { picture_into(to, p, unit); });
}

} // namespace sdl
