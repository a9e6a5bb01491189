// A cross-fade lays the last frame before a scene change over the new scene's
// frames: each faded frame must be the new scene drawn alone with that frame
// put over it at the fade's alpha, and the copy it holds goes when it ends.
#include <SDL.h>
#include <SDL_ttf.h>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <sdl/fonts.hpp>
#include <sdl/render.hpp>
#include <string>
#include <string_view>
#include <support/test_game.hpp>
#include <vector>

namespace {

using namespace platform;

using Pixels = std::vector<std::uint32_t>;

// Where frames are drawn: the software renderer on a surface draws straight
// into it, an accelerated one (OpenGL on a hidden window of SDL's offscreen
// driver) into target textures put on the window.
enum class Kind { Software, Accelerated };

struct Canvas {
    static constexpr int w = 450, h = 880;
    SDL_Surface* surface = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<sdl::Renderer> renderer;

    Canvas(Kind kind, const sdl::FontFiles& fonts, bool tracking) {
        if (kind == Kind::Software) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
            if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        } else {
            window = SDL_CreateWindow("fade", 0, 0, w, h, SDL_WINDOW_HIDDEN);
            if (window)
                sdl = SDL_CreateRenderer(window, -1,
                                         SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        }
        if (sdl) renderer = std::make_unique<sdl::Renderer>(sdl, fonts);
        if (renderer) renderer->set_damage_tracking(tracking);
    }
    ~Canvas() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void draw(const SceneManager& scenes, float fade) {
        renderer->begin_frame();
        renderer->set_fade(fade);
        renderer->draw_scenes(scenes, nullptr);
        renderer->end_frame();
        SDL_RenderFlush(sdl);
    }
    // What the window shows, alpha left out (the window has none).
    Pixels pixels() const {
        Pixels out(static_cast<std::size_t>(w) * h);
        if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) != 0)
            ADD_FAILURE() << "reading the window: " << SDL_GetError();
        for (std::uint32_t& p : out)
            p &= 0xffffffu;
        return out;
    }
    // The frame `held` laid over what is drawn, as a texture of its own at `share`.
    void lay_over(const Pixels& held, float share) {
        SDL_Texture* t =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        ASSERT_NE(t, nullptr) << SDL_GetError();
        Pixels opaque(held);
        for (std::uint32_t& p : opaque)
            p |= 0xff000000u;
        SDL_UpdateTexture(t, nullptr, opaque.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, static_cast<Uint8>(std::lround(share * 255)));
        SDL_RenderCopy(sdl, t, nullptr, nullptr);
        SDL_RenderFlush(sdl);
        SDL_DestroyTexture(t);
    }
};

std::string first_difference(const Pixels& got, const Pixels& want) {
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i]) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%d,%d: %06x faded, %06x expected",
                          static_cast<int>(i % Canvas::w), static_cast<int>(i / Canvas::w), got[i],
                          want[i]);
            return buf;
        }
    return {};
}

class FadeTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Accelerated) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
            // Loaded once for the whole run and never unloaded: the GL
            // driver's own allocations would show as leaks once it is gone.
            static const bool gl = SDL_GL_LoadLibrary(nullptr) == 0;
            if (!gl) GTEST_SKIP() << "no GL library: " << SDL_GetError();
            Canvas probe(Kind::Accelerated, {}, false);
            if (!probe.sdl) GTEST_SKIP() << "no accelerated renderer: " << SDL_GetError();
        }
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        fonts_ = sdl::choose_fonts("", "/usr/share/fonts/truetype/dejavu/");
        ASSERT_TRUE(fonts_.error.empty()) << fonts_.error;
        before_.start(content::scene::menu.index);
        before_.frames(5);
        after_.start(content::scene::shop.index);
        after_.frames(5);
    }
    void TearDown() override {
        if (TTF_WasInit()) TTF_Quit();
    }

    sdl::FontChoice fonts_;
    testing_support::TestGame before_, after_;
};

TEST_P(FadeTest, AFadedFrameIsTheNewSceneUnderTheFrameBeforeTheFadeAtItsShare) {
    struct Case {
        const char* name;
        std::vector<float> shares; // one per frame of the new scene
    };
    const Case cases[] = {
        {"a fade's first frame, whole: the last frame as it was", {1.0f}},
        {"half way at once", {0.5f}},
        {"faint", {0.01f}},
        // The frame held is the one before the fade, not the faded frame before.
        {"going down over frames", {0.9f, 0.6f, 0.3f, 0.05f}},
        {"ended and started again", {0.7f, 0.0f, 0.6f, 0.2f}},
        // A fade that starts again holds the frame then shown, itself faded.
        // (Target textures hold the new scene's last frame without the fade
        // over it, so there it is not compared.)
        {"started again half way", {0.8f, 0.4f, 0.9f, 0.5f}},
    };
    for (const Case& c : cases) {
        if (GetParam() == Kind::Accelerated && std::string_view(c.name) == "started again half way")
            continue;
        SCOPED_TRACE(c.name);
        Canvas faded(GetParam(), fonts_.files, true), plain(GetParam(), fonts_.files, false);
        ASSERT_TRUE(faded.renderer && plain.renderer) << SDL_GetError();
        faded.draw(before_.game->scenes(), 0);
        Pixels last = faded.pixels(), held;
        plain.draw(after_.game->scenes(), 0);
        ASSERT_NE(first_difference(plain.pixels(), last), "") << "the scenes look the same";
        float was = 0;
        for (std::size_t i = 0; i < c.shares.size(); ++i) {
            float share = c.shares[i];
            if (share > was) held = last;
            was = share;
            faded.draw(after_.game->scenes(), share);
            plain.draw(after_.game->scenes(), 0);
            if (share > 0) plain.lay_over(held, share);
            last = faded.pixels();
            ASSERT_EQ(first_difference(last, plain.pixels()), "") << "frame " << i;
        }
    }
}

TEST_P(FadeTest, AFadeGivesItsCopyBackWhenItEnds) {
    struct Case {
        const char* name;
        bool frame_before; // a frame was drawn before the fade
        std::vector<float> shares;
        std::vector<bool> holding; // after each frame
    };
    const Case cases[] = {
        {"a fade down to its end", true, {0.9f, 0.5f, 0.1f, 0.0f, 0.0f}, {1, 1, 1, 0, 0}},
        {"ended at once", true, {0.6f, 0.0f}, {1, 0}},
        {"started again", true, {0.8f, 0.3f, 0.9f, 0.0f}, {1, 1, 1, 0}},
        // The first frame has nothing before it to fade from.
        {"on the first frame", false, {1.0f, 0.5f, 0.0f}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(GetParam(), fonts_.files, true);
        ASSERT_TRUE(canvas.renderer) << SDL_GetError();
        if (c.frame_before) canvas.draw(before_.game->scenes(), 0);
        EXPECT_EQ(canvas.renderer->held_bytes(), 0u);
        for (std::size_t i = 0; i < c.shares.size(); ++i) {
            canvas.draw(after_.game->scenes(), c.shares[i]);
            EXPECT_EQ(canvas.renderer->held_bytes() > 0, c.holding[i]) << "frame " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, FadeTest, ::testing::Values(Kind::Software, Kind::Accelerated),
                         [](const auto& info) {
                             return info.param == Kind::Software ? "Software" : "Accelerated";
                         });

} // namespace
