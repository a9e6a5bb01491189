#pragma once

#include "cache.hpp"
#include "damage.hpp"
#include "fonts.hpp"
#include "letterbox.hpp"
#include "raster.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <effects/effects.hpp>
#include <functional>
#include <map>
#include <platform/engine.hpp>
#include <platform/scene_manager.hpp>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace sdl {

// Draws what the loaded scenes hold. Pictures, surfaces and text strings are
// painted once into textures and reused while they are drawn; ones not drawn
// for a while are dropped.
class Renderer {
public:
    Renderer(SDL_Renderer* sdl, FontFiles fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Picks up the current output size; call before drawing a frame.
    void begin_frame();
    const Letterbox& letterbox() const { return box_; }
    // The edges of the window the system covers, in window points; the
    // canvas fits inside them from the next frame on, its background under them.
    void set_safe_area(Insets points) { safe_points_ = points; }

    // `pressed` is the button a finger holds down, drawn pressed in.
    void draw_scenes(const platform::SceneManager& scenes, const platform::Button* pressed);
    // A message at the bottom of the canvas; alpha fades it. Compact, it is a
    // line below the play field: under the canvas where the window has room
    // there, else in the canvas's bottom strip.
    void draw_toast(const std::string& text, float alpha, bool compact = false);
    // The window veiled, with a title and a line below it, while the game waits.
    void draw_veil(const std::string& title, const std::string& line);
    // Drops cached textures that were not drawn lately, and puts the frame on
    // the screen's target.
    void end_frame();
    // The next frame is drawn whole: the window lost its pixels (uncovered,
    // shown again, resized) or may have.
    void invalidate() { list_.invalidate(); }
    // Where the software renderer keeps the window's pixels, a frame redraws
    // only what changed since the last one; off, every frame is drawn whole.
    void set_damage_tracking(bool on) { tracking_ = on; }
    // Drawing on a surface, which has no window to ask: its pixel format,
    // which decides how the frame's draws may be cut (pictures are still
    // painted as for an unknown window).
    void set_surface_format(Uint32 format);
    // The rectangles of the target the last frame drew, in output pixels.
    const std::vector<SDL_Rect>& damage() const { return list_.damage(); }

    // The card drawn this far off its place (world units), its parts with it;
    // nullptr draws everything where it is.
    void set_card_offset(const platform::Object* card, platform::Vec3 offset);
    // Quads and labels over the scenes, in canvas units.
    void draw_effects(const effects::Frame& f);
    // How much of the last picture before a scene change still lies over the
    // new one, 0 to 1. At the start of a fade the picture is the one drawn
    // the frame before.
    void set_fade(float share);
    // The bytes a fade holds of the frame before it; none once it has ended.
    std::size_t held_bytes() const;

    // The bytes the painted pictures and text lines take, and the most they
    // may take: beyond it the least recently drawn are dropped.
    std::size_t cache_bytes() const;
    std::size_t cache_budget() const;

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t used = 0;
        bool opaque = false;
    };
    struct Rect {
        float cx, cy, w, h; // output pixels, centre and size
        bool flip_x = false, flip_y = false;
    };
    enum class Anchor { Center, Left, Right };

    Rect rect_of(const platform::Object& o) const;
    void draw_object(const platform::Object& o, const platform::Button* pressed);
    void draw_bleed();
    void continue_face(const platform::Material& m, bool picture, const Rect& face,
                       const Area& part, platform::Color tint);
    SDL_Rect box_pixels() const;
    static SDL_FRect pixel_edges(const Rect& r);
    void draw_image(const platform::Image& im, const Rect& r, bool pressed);
    void fill(const Rect& r, platform::Color c);
    void blit(const Cached& t, const Rect& r, platform::Color tint);
    const Cached* surface(const platform::Material& m, const Rect& r);
    const Cached* picture(const platform::Picture& p, const Rect& r);
    const Cached* round_rect(platform::Color c, int w, int h, float radius);
    // Paints into the pixels of a new texture; returns whether all are opaque.
    // `opaque`: what will be painted is known to be.
    using Paint = std::function<bool(const ArgbPixels&)>;
    const Cached* upload(const std::string& key, int w, int h, bool opaque, const Paint& paint);
    void bound_caches();
    TTF_Font* font(bool bold, int px, int outline = 0);
    const Cached* text_line(const std::string& line, bool bold, int px, int outline = 0);
    int text_width(const std::string& line, bool bold, int px);
    // An outline of `outline` pixels in `edge` goes under the glyphs when given.
    void draw_text(const std::string& text, bool bold, float px, platform::Color c, float cx,
                   float cy, float box_w, Anchor anchor, int outline = 0,
                   platform::Color edge = {});
    std::vector<std::string> wrap(const std::string& text, bool bold, int px, float max_w);
    // At most `max_lines` lines; what does not fit ends the last one in "…".
    const std::vector<std::string>& fit_lines(const std::string& text, int px, float max_w,
                                              int max_lines);
    bool on_screen(const Rect& r) const;
    // Where the draws that follow may draw; nullptr: anywhere.
    void set_clip(const SDL_Rect* clip);

    bool under_card(const platform::Object& o) const;
    SDL_Texture* new_picture() const;
    SDL_Texture* window_copy() const;
    void drop_held();

    SDL_Renderer* sdl_;
    FontFiles fonts_;
    const platform::Object* card_ = nullptr;
    platform::Vec3 card_offset_;
    // Frames are drawn into a texture and then put on the screen. A fade
    // keeps the last one (`held_`) and draws into a new one until it ends;
    // without target textures frames go straight to the screen, unfaded.
    // Drawn direct (the software renderer), frames go to the window and a
    // fade holds a copy of what the window showed.
    SDL_Texture* picture_ = nullptr;
    SDL_Texture* held_ = nullptr;
    int picture_w_ = 0, picture_h_ = 0;
    bool no_pictures_ = false;
    bool direct_ = false;
    Uint32 window_format_ = SDL_PIXELFORMAT_UNKNOWN;
    bool picture_drawn_ = false; // the picture holds a frame
    bool copy_due_ = false;      // a fade starts: read the window back before drawing
    float fade_ = 0;
    // The frame's draws, run at its end: drawn direct, only where they
    // differ from the last frame's.
    DrawList list_;
    SDL_Rect clip_{};
    bool tracking_ = true;
    bool faded_ = false; // the last frame was faded
    Letterbox last_box_;
    std::vector<std::pair<const platform::Scene*, int>> scenes_, last_scenes_;
    Letterbox box_;
    Insets safe_points_;
    // Where drawing shows now: nothing outside it is drawn.
    Area shown_;
    // The loaded scenes' drawn objects of this frame, in drawing order.
    std::vector<const platform::Object*> drawn_;
    struct Fitted {
        std::string text;
        int px = 0, max_lines = 0;
        float max_w = 0;
        std::vector<std::string> lines;
    } fitted_;
    int max_texture_ = 4096;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, Cached> textures_;
    std::unordered_map<std::string, Cached> texts_;
    // One font object per face and outline, set to each size as it is asked
    // for: opening the face again for every size reads and sets it up anew.
    struct OpenFont {
        TTF_Font* font = nullptr;
        std::uint64_t used = 0;
        bool opaque = false;
        int px = 0;
    };
    std::map<std::pair<bool, int>, OpenFont> open_fonts_;
};

} // namespace sdl
