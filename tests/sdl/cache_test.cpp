// The painted pictures and text lines are kept within a byte budget: the
// least recently drawn go first, never one the frame draws, and one dropped
// is painted again the same when it comes back.
#include <gtest/gtest.h>
#include <map>
#include <sdl/cache.hpp>
#include <string>
#include <vector>

namespace {

struct Entry {
    int w = 0, h = 0;
    std::uint64_t used = 0;
};
using Map = std::map<std::string, Entry>;

std::vector<std::string> keys(const Map& m) {
    std::vector<std::string> out;
    for (const auto& [k, e] : m)
        out.push_back(k);
    return out;
}

TEST(CacheBudget, DropsTheLeastRecentlyDrawnUntilWithinAndKeepsThisFramesOwn) {
    // 100 bytes each (5 x 5 pixels); frame 10 is the one being drawn.
    const Map pictures{{"a", {5, 5, 3}}, {"b", {5, 5, 9}}, {"c", {5, 5, 10}}};
    const Map texts{{"t1", {5, 5, 1}}, {"t2", {5, 5, 7}}};
    struct Case {
        const char* what;
        std::size_t budget;
        std::vector<std::string> pictures_left, texts_left, dropped;
    };
    const Case cases[]{
        {"everything fits", 500, {"a", "b", "c"}, {"t1", "t2"}, {}},
        {"one too many: the oldest, a text line", 400, {"a", "b", "c"}, {"t2"}, {"t1"}},
        {"oldest first across both", 250, {"b", "c"}, {}, {"t1", "a", "t2"}},
        {"this frame's stays over the budget", 0, {"c"}, {}, {"t1", "a", "t2", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map p = pictures, t = texts;
        std::vector<std::string> dropped;
        sdl::keep_within({&p, &t}, c.budget, 10, [&](Entry& e) {
            for (const auto* m : {&p, &t})
                for (const auto& [k, v] : *m)
                    if (&v == &e) dropped.push_back(k);
        });
        EXPECT_EQ(keys(p), c.pictures_left);
        EXPECT_EQ(keys(t), c.texts_left);
        EXPECT_EQ(dropped, c.dropped);
    }
}

} // namespace

#if __has_include(<SDL.h>)
#include <SDL.h>
#include <platform/scene_manager.hpp>
#include <sdl/render.hpp>

namespace {

using namespace platform;

// A software renderer drawing into memory: no display needed.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    Canvas() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 450, 800, 32, SDL_PIXELFORMAT_RGB888);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
    }
    ~Canvas() {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    std::vector<std::uint8_t> pixels() const {
        auto* p = static_cast<const std::uint8_t*>(surface->pixels);
        return {p, p + static_cast<std::size_t>(surface->pitch) * surface->h};
    }
};

// A scene of `n` ringed circles of one size, each an image hidden until
// shown, so a frame paints just the ones it shows.
struct Pictures {
    std::vector<Image*> images;
    SceneManager scenes;
    Pictures(int n, float size, float shade_step)
        : scenes({{0, "Pictures"}}, [this, n, size, shade_step](int index) {
              auto s = std::make_unique<Scene>("Pictures", index);
              for (int i = 0; i < n; ++i) {
                  Picture& p =
                      s->add_picture({"p" + std::to_string(i), Shape::Circle,
                                      Color{0.1f + shade_step * static_cast<float>(i), 0.5f, 0.7f},
                                      Color::black(), "", Look::Rings});
                  auto& im = s->add<Image>("i" + std::to_string(i));
                  im.picture = &p;
                  im.size = {size, size, 0};
                  hide(im);
                  images.push_back(&im);
              }
              return s;
          }) {
        scenes.load(0);
        scenes.apply_pending();
    }
    // Draws a frame that shows picture `shown` alone, faded by `fade`.
    void draw(sdl::Renderer& renderer, int shown, float fade = 0) {
        for (Image* im : images)
            hide(*im);
        show(*images[static_cast<std::size_t>(shown)]);
        renderer.begin_frame();
        renderer.set_fade(fade);
        renderer.draw_scenes(scenes, nullptr);
        renderer.end_frame();
    }
};

TEST(RendererCache, StaysWithinItsBudgetAndPaintsADroppedPictureAgainTheSame) {
    Canvas canvas;
    ASSERT_NE(canvas.sdl, nullptr) << SDL_GetError();
    // Many large pictures, each shown alone for a frame: more than the
    // budget holds, so the first is dropped before it comes back.
    constexpr int n = 24;
    Pictures pictures(n, 700, 0.03f);
    sdl::Renderer renderer(canvas.sdl, {});
    auto draw = [&](int shown) {
        pictures.draw(renderer, shown);
        return canvas.pixels();
    };
    auto first = draw(0);
    std::size_t one = renderer.cache_bytes();
    ASSERT_GT(one, 0u);
    ASSERT_GT(one * n, renderer.cache_budget()) << "the pictures would all fit";
    for (int i = 1; i < n; ++i) {
        draw(i);
        EXPECT_LE(renderer.cache_bytes(), renderer.cache_budget()) << "after picture " << i;
    }
    EXPECT_EQ(draw(0), first) << "the dropped picture came back different";
}

TEST(RendererCache, AFadesCopyOfTheWindowTakesTheRoomOfThePicturesItHides) {
    Canvas canvas;
    ASSERT_NE(canvas.sdl, nullptr) << SDL_GetError();
    // Pictures a little smaller than the window: the cache holds two of them
    // beside a fade's copy, more without one.
    constexpr int n = 3;
    Pictures pictures(n, 580, 0.2f);
    sdl::Renderer renderer(canvas.sdl, {});
    auto draw = [&](int shown, float fade) { pictures.draw(renderer, shown, fade); };
    draw(0, 0);
    draw(1, 0);
    const std::size_t one = renderer.cache_bytes() / 2, full = renderer.cache_budget();
    ASSERT_GT(one, 0u);
    ASSERT_LE(one * n, full) << "without a fade all the pictures fit";
    draw(2, 1);
    ASSERT_GT(renderer.held_bytes(), 0u) << "the fade keeps no copy";
    EXPECT_LE(renderer.cache_bytes() + renderer.held_bytes(), full)
        << "the copy came on top of the hidden pictures";
    EXPECT_LT(renderer.cache_budget(), full);
    draw(2, 0.5f);
    draw(2, 0);
    EXPECT_EQ(renderer.held_bytes(), 0u);
    EXPECT_EQ(renderer.cache_budget(), full) << "the room stays taken after the fade";
}

} // namespace
#endif
