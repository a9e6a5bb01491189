#pragma once

#include "stretch.hpp"

#include <SDL.h>
#include <cstdint>
#include <map>
#include <tuple>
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

    bool scaled() const;
    // Scaled or flipped, the software renderer's pixels inside a clip depend
    // on where the clip cuts the draw: such a draw is only redrawn whole.
    bool whole() const;
    // The pixels it may change, inside `target`.
    SDL_Rect reach(const SDL_Rect& target) const;
    bool operator==(const DrawOp& o) const;
};

// The rectangles where `now` draws other pixels than `last` did on a target
// of `target`'s size, or the whole target. Each rectangle holds the whole
// reach of every scaled or flipped draw it touches.
std::vector<SDL_Rect> damage_between(const std::vector<DrawOp>& last,
                                     const std::vector<DrawOp>& now, const SDL_Rect& target);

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
    // Where the last run drew: the whole target, some rectangles or none.
    const std::vector<SDL_Rect>& damage() const { return damage_; }

private:
    void draw(SDL_Renderer* r, const DrawOp& op, SDL_Texture* source, const SDL_Rect& clip,
              bool all);
    SDL_Texture* stretch(SDL_Renderer* r, const DrawOp& op);
    // The last call that covers `part` with pixels of its own: drawing starts there.
    std::size_t covered_until(const SDL_Rect& part, const SDL_Rect& target) const;

    std::vector<DrawOp> ops_, last_;
    // Textures stretched to the size they are drawn at, by texture and size.
    struct Stretched {
        SDL_Texture* texture = nullptr;
        std::uint64_t used = 0;
    };
    std::map<std::tuple<SDL_Texture*, int, int>, Stretched> stretched_;
    std::uint64_t runs_ = 0;
    std::vector<SDL_Texture*> sources_; // by call: the stretched texture it draws, if any
    std::vector<SDL_Rect> damage_;
    BandCopy bands_; // scaled copies drawn without a picture of their size
    int w_ = 0, h_ = 0;
    bool shown_ = false; // the target shows `last_`
};

} // namespace sdl
