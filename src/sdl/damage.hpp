#pragma once

#include "stretch.hpp"

#include <SDL.h>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace sdl {

// One drawing call of a frame, with everything that decides its pixels.
struct DrawOp {
    enum class Kind : std::uint8_t { Clear, Fill, Copy };
    Kind kind = Kind::Fill;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    int flip = SDL_FLIP_NONE;
    // Its pixels never change while it is cached.
    SDL_Texture* texture = nullptr;
    int tex_w = 0, tex_h = 0;
    SDL_Color color{}; // a fill's colour, a copy's colour and alpha mod
    SDL_FRect dst{};   // whole pixels
    SDL_Rect clip{};   // where it may draw: the whole target when unclipped
    // A scaled copy drawn from the texture stretched to its size once, which
    // gives the scaled copy's pixels and can be cut anywhere (set by the list).
    bool stretched = false;
    // Drawn only as SDL draws it: no fill for a uniform middle (a fade's
    // copy of the window, read anew each fade).
    bool as_is = false;

    bool scaled() const;
    // Scaled or flipped, the software renderer's pixels inside a clip depend
    // on where the clip cuts the draw: such a draw is only redrawn whole.
    bool whole() const;
    // The pixels it may change, inside `target`.
    SDL_Rect reach(const SDL_Rect& target) const;
    bool operator==(const DrawOp& o) const;
};

// A rectangle of a texture whose pixels are all one ARGB value.
struct Core {
    SDL_Rect rect{};
    std::uint32_t argb = 0;
};
// The larger of the two such rectangles grown from the middle pixel of `w` x
// `h` ARGB pixels (`pitch` pixels a row): one from the middle row's run of
// that value, grown up and down, one from the middle column's, grown sideways.
Core uniform_core(const std::uint32_t* px, int pitch, int w, int h);

// Where two calls in the same place of two frames draw other pixels, when
// that is known to be less than both their reaches.
using Narrower = std::function<std::optional<SDL_Rect>(const DrawOp& last, const DrawOp& now)>;

// The rectangles where `now` draws other pixels than `last` did on a target
// of `target`'s size, or the whole target. Each rectangle holds the whole
// reach of every scaled or flipped draw it touches.
std::vector<SDL_Rect> damage_between(const std::vector<DrawOp>& last,
                                     const std::vector<DrawOp>& now, const SDL_Rect& target,
                                     const Narrower& narrow = {});

// Where two unscaled copies at the same place draw other pixels, by their
// textures' pixels (`pixels_of` gives a texture's rows and pitch in pixels,
// or null): the nearest rectangle around the pixels that differ and what
// only one of them covers; empty where they draw the same. Nothing when the
// two differ in more than their textures.
struct TexturePixels {
    const std::uint32_t* px = nullptr;
    int pitch = 0;
};
std::optional<SDL_Rect> changed_pixels(const DrawOp& last, const DrawOp& now,
                                       const std::function<TexturePixels(SDL_Texture*)>& pixels_of);

// A frame's drawing calls, kept until the frame ends and then run on the
// target. When the target keeps its pixels (the software renderer's window,
// a surface), only the rectangles where the frame differs from the last one
// are drawn again, each with every call that reaches into it, in order: the
// pixels are those a whole redraw gives.
class DrawList {
public:
    DrawList() = default;
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;
    ~DrawList();

    void add(const DrawOp& op) { ops_.push_back(op); }
    // The texture is about to go: nothing made from it is kept.
    void forget(SDL_Texture* t);
    // The next frame is drawn whole: the target lost its pixels or something
    // no call records changed.
    void invalidate() { shown_ = false; }
    // Runs this frame's calls on the renderer's current target of `w` x `h`
    // pixels and starts the next frame. `keeps`: the target still holds the
    // last frame this list ran.
    void run(SDL_Renderer* r, int w, int h, bool keeps);
    // The pixel format of the target. Where it has eight bits a channel, the
    // software renderer's fill of one colour gives the pixels its tinted,
    // blended copy gives, and is much cheaper.
    void set_target_format(Uint32 format);
    // Where the last run drew: the whole target, some rectangles or none.
    const std::vector<SDL_Rect>& damage() const { return damage_; }

private:
    void draw(SDL_Renderer* r, const DrawOp& op, SDL_Texture* source, const SDL_Rect& clip,
              bool all);
    SDL_Texture* stretch(SDL_Renderer* r, const DrawOp& op);
    static TexturePixels pixels(SDL_Texture* t);
    // The uniform middle of what a tinted, blended call draws, if one is worth filling.
    const Core* core(SDL_Renderer* r, const DrawOp& op, SDL_Texture* source);
    // Draws `op` in `clip`; a uniform middle `core` of its texture goes on as a fill.
    void draw_cut(SDL_Renderer* r, const DrawOp& op, SDL_Texture* source, const SDL_Rect& clip,
                  bool all, const Core* core);
    // The last call that covers `part` with pixels of its own: drawing starts there.
    std::size_t covered_until(const SDL_Rect& part, const SDL_Rect& target) const;

    std::vector<DrawOp> ops_, last_;
    // Textures stretched to the size they are drawn at, by texture and size.
    struct Stretched {
        SDL_Texture* texture = nullptr;
        std::uint64_t used = 0;
        std::optional<Core> core; // once looked for
    };
    std::map<std::tuple<SDL_Texture*, int, int>, Stretched> stretched_;
    std::uint64_t runs_ = 0;
    std::vector<SDL_Texture*> sources_; // by call: the stretched texture it draws, if any
    std::vector<const Core*> cores_;    // by call: the middle it fills, if any
    std::vector<bool> looked_;          // by call: whether that was looked for
    // The uniform middles of the textures drawn tinted, once looked for.
    std::unordered_map<SDL_Texture*, Core> texture_cores_;
    std::vector<SDL_Rect> damage_;
    BandCopy bands_; // scaled copies drawn without a picture of their size
    int w_ = 0, h_ = 0;
    bool shown_ = false; // the target shows `last_`
    bool fills_ = false; // tinted uniform middles may be filled
};

} // namespace sdl
