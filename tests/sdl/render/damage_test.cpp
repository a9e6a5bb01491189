// A frame drawn only where it changed must give the pixels a whole redraw
// gives: two software renderers on surfaces draw the same scripted game, one
// redrawing what changed, one everything, and every frame is compared.
#include <SDL.h>
#include <SDL_ttf.h>
#include <effects/effects.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sdl/fonts.hpp>
#include <sdl/render.hpp>
#include <set>
#include <string>
#include <support/test_game.hpp>
#include <variant>
#include <vector>

namespace {

using namespace platform;

// One drawing target in three layers: a surface in memory, an SDL software renderer that draws
// into it, and the renderer under test on top. A layer is made only if the one below it was, so a
// test needs to check just `renderer` before it draws or reads pixels.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<sdl::Renderer> renderer;

    Canvas(int w, int h, const sdl::FontFiles& fonts, bool tracking) {
        // The format is 32 bits a pixel with no alpha, which lets row() hand out whole words. The
        // same format is passed to the renderer below, taken from the surface itself so that the
        // two cannot disagree.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        if (sdl) renderer = std::make_unique<sdl::Renderer>(sdl, fonts);
        if (renderer) renderer->set_damage_tracking(tracking);
        if (renderer) renderer->set_surface_format(surface->format->format);
    }
    // Layers go in the reverse order of their making. The reset has to be explicit: left to the
    // member's own destructor it would run after this body, when the SDL renderer it was built on
    // is already destroyed.
    ~Canvas() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    // The struct owns raw SDL pointers, so a copy would free them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // The pitch counts bytes and may include padding, so the row offset is added to a char pointer
    // before the cast to pixel words.
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(surface->pixels) +
                                                      y * surface->pitch);
    }
};

// What the front draws over the scenes on some frames: a pressed button, a
// fading toast, the pause veil.
struct Extras {
    // Borrowed from the game for one frame; null means no button is held.
    const Button* pressed = nullptr;
    std::string toast;
    float toast_alpha = 0;
    bool veil = false;
};

class DamageTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can take the fonts
    // for granted. TTF has to be up before any font is opened.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        fonts_ = sdl::choose_fonts("", "/usr/share/fonts/truetype/dejavu/");
        ASSERT_TRUE(fonts_.error.empty()) << fonts_.error;
    }
    // Runs after the test body has returned, so the canvases, which are locals there, and the
    // renderers they own are gone before TTF shuts down.
    void TearDown() override { TTF_Quit(); }

    sdl::FontChoice fonts_;
};

// The first pixel where the two differ, as "x,y: a vs b", or empty.
std::string first_difference(const Canvas& a, const Canvas& b) {
    // Scans row by row from the top and stops at the first mismatch. The comparison takes the
    // whole word, while the message masks off the top byte, which holds no colour in this format.
    // The size is read from `a` alone, so both canvases must be equally large.
    for (int y = 0; y < a.surface->h; ++y)
        for (int x = 0; x < a.surface->w; ++x)
            if (std::uint32_t pa = a.row(y)[x], pb = b.row(y)[x]; pa != pb) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "%d,%d: %06x redrawn in part, %06x whole", x, y,
                              pa & 0xffffffu, pb & 0xffffffu);
                return buf;
            }
    return {};
}

std::string rects_of(const std::vector<SDL_Rect>& rects) {
    std::string s;
    for (const SDL_Rect& r : rects)
        s += " [" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
             "x" + std::to_string(r.h) + "]";
    return s;
}

TEST_F(DamageTest, RedrawingWhatChangedGivesTheWholeRedrawsPixels) {
    // Taller than the canvas: the background goes on above and below it.
    const int w = 450, h = 880;
    // The canvases differ in nothing but the tracking flag, so a pixel that differs can only come
    // from redrawing in part.
    Canvas part(w, h, fonts_.files, true), whole(w, h, fonts_.files, false);
    ASSERT_TRUE(part.renderer && whole.renderer) << SDL_GetError();

    testing_support::TestGame game;
    game.start(content::scene::menu.index);
    effects::Effects effects(false);
    const std::string script = "wait 5\ntap ContinuePressed\nwait 20\n"
                               // play: the time bar running, swipes, a loss
                               "tap ColorPlay\nwait 90\n"
                               "swipe left\nwait 8\nswipe right\nwait 8\n"
                               "swipe up\nwait 8\nswipe down\nwait 20\n"
                               "wait 2s\ntap ToMenü\nwait 40\n"
                               // the shop and its pages
                               "tap OpenShop\nwait 40\nswipe left\nwait 30\nback\nwait 40\n";
    // The parser returns either the commands or an error text. The text is fetched only when the
    // assertion fails, as the stream after the macro is not evaluated otherwise; fetching it from
    // a good result would throw.
    auto parsed = shell::parse_script(script);
    ASSERT_TRUE(std::holds_alternative<std::vector<shell::Command>>(parsed))
        << std::get<std::string>(parsed);

    long frames = 0, in_part = 0, faded = 0;
    std::string failure;
    std::set<int> scenes_seen;
    // Called by the driver after its frames, this draws the state on both canvases and compares
    // them. A fatal assertion would only leave the lambda and let the run go on, so a mismatch is
    // kept in `failure` and asserted once the run is over. It captures the locals by reference,
    // which is sound because run() is called while they live.
    game.driver->after_frame = [&] {
        ++frames;
        const SceneManager& scenes = game.game->scenes();
        for (const auto& s : scenes.loaded())
            scenes_seen.insert(s->build_index());
        auto events = game.presentation.take();
        if (!events.empty()) {
            effects::Anchors where = effects::anchors(scenes);
            for (const auto& e : events)
                effects.on(e, where);
        }
        // Time is advanced once per frame, outside the loop over the canvases, so both draw the
        // same effects frame. Advancing inside the loop would give the second canvas a later state
        // and a false difference.
        effects.advance(testing_support::TestGame::dt,
                        effects::card_pull(scenes, game.game->input().drag()));
        effects::Frame fx = effects.frame();
        if (fx.fade > 0) ++faded;
        Extras extra;
        // Held for four frames out of forty, so the button's appearing and its letting go are both
        // drawn. The frame counter starts at 1: the first press covers frames 1 to 3, the next 40
        // to 43.
        if (frames % 40 < 4) extra.pressed = game.game->engine().button_at({0, 0, 0});
        // Shown for the last 60 of every 150 frames. The alpha starts at 0 on frame 90, is 0.5 on
        // frame 100 and stays at 1 from frame 110; then the toast vanishes at once. The comma
        // joins both assignments under the one condition.
        if (frames % 150 >= 90)
            extra.toast = "The profile could not be written: the disk is full",
            extra.toast_alpha = std::min(1.0f, static_cast<float>(frames % 150 - 90) / 20);
        // The last ten of every 200 frames. In a run that long, frames 390 to 399 have the veil
        // and the toast together, as 390 % 150 is 90.
        extra.veil = frames % 200 >= 190;
        for (Canvas* c : {&part, &whole}) {
            sdl::Renderer& r = *c->renderer;
            r.begin_frame();
            r.set_card_offset(effects::card(scenes), fx.card_offset);
            r.set_fade(fx.fade);
            r.draw_scenes(scenes, extra.pressed);
            r.draw_effects(fx);
            if (extra.veil) r.draw_veil("Paused", "Click the window to play on");
            if (!extra.toast.empty()) r.draw_toast(extra.toast, extra.toast_alpha, frames % 2);
            r.end_frame();
            // SDL may queue draw calls. Without the flush the surface could still hold older
            // pixels when the two canvases are compared.
            SDL_RenderFlush(c->sdl);
        }
        const auto& damage = part.renderer->damage();
        // One rectangle as large as the canvas is a whole redraw. Everything else counts as
        // partial, an empty list included, which means that nothing had to be drawn.
        if (!(damage.size() == 1 && damage[0].w == w && damage[0].h == h)) ++in_part;
        if (std::string d = first_difference(part, whole); !d.empty()) {
            failure =
                "frame " + std::to_string(frames) + ", pixel " + d + "; drew" + rects_of(damage);
            game.driver->stop();
        }
    };
    std::string ran = game.driver->run(std::get<std::vector<shell::Command>>(parsed));
    // Asserted before the driver's own result, so a pixel mismatch that stopped the run is the
    // failure reported.
    ASSERT_EQ(failure, "");
    ASSERT_EQ(ran, "");
    // The run went where it should, and the partial redraws were tried.
    for (int scene :
         {content::scene::menu.index, content::scene::play.index, content::scene::shop.index})
        EXPECT_TRUE(scenes_seen.count(scene)) << "scene " << scene << " never shown";
    EXPECT_GT(faded, 0) << "no cross-fade was drawn";
    // If the tracking renderer fell back to whole redraws, both canvases would match trivially and
    // the comparison would prove nothing. More than half of the frames must therefore have been
    // partial.
    EXPECT_GT(in_part, frames / 2) << "of " << frames << " frames";
}

} // namespace

namespace {

// Patterned pictures drawn a pixel larger or smaller than painted (scaled),
// mirrored, and moved across the canvas's edges, where its clip cuts them: the
// software renderer samples such draws by where they are cut.
TEST_F(DamageTest, ScaledAndFlippedDrawsCutByTheCanvasEdgeComeOutTheSame) {
    const int w = 450, h = 880;
    Canvas part(w, h, fonts_.files, true), whole(w, h, fonts_.files, false);
    ASSERT_TRUE(part.renderer && whole.renderer) << SDL_GetError();
    testing_support::TestGame game;
    game.start(content::scene::play.index);
    game.frames(30);
    Scene& scene = *game.game->scenes().loaded().front();
    Picture checker;
    checker.name = "probe_checker";
    checker.look = Look::Checker;
    checker.fill = {0.9f, 0.2f, 0.1f, 1};
    checker.accent = {0.1f, 0.3f, 0.9f, 1};
    // The probes have to point at the picture the scene hands back, not at the local it was added
    // from; the same goes for the material below.
    Picture& pic = scene.add_picture(checker);
    Material stripes;
    stripes.name = "probe_stripes";
    stripes.main = {0.2f, 0.8f, 0.3f, 1};
    stripes.look = Look::Stripes;
    stripes.accent = {0.9f, 0.9f, 0.2f, 1};
    Material& mat = scene.add_material(stripes);

    // A probe's place is worked out as start plus step times frame, not added up, so each frame's
    // position can be found directly from its number when one fails.
    struct Probe {
        Object* object;
        Vec3 start, step;
    };
    auto& top = scene.add<SpriteRenderer>("probe_top", nullptr, Space::UI);
    top.picture = &pic;
    top.color = {1, 0.9f, 0.8f, 0.85f};
    top.size = {203.3f, 151.7f, 1};
    auto& left = scene.add<SpriteRenderer>("probe_left", nullptr, Space::UI);
    left.picture = &pic;
    left.size = {120.4f, 180.2f, 1};
    // A negative x scale mirrors the picture, which is how the flipped draw is reached.
    left.local_scale = {-1, 1, 1};
    // Added without UI space, unlike the two sprites, so its size and steps are in far smaller
    // numbers than theirs.
    auto& bottom = scene.add<MeshRenderer>("probe_bottom");
    bottom.material = &mat;
    bottom.size = {1.73f, 1.11f, 1};
    // Scaled over the top edge, flipped over the left one, a surface over the bottom one.
    const Probe probes[] = {{&top, {-150, 690, 0}, {1.37f, 0.61f, 0}},
                            {&left, {-380, 0, 0}, {0.83f, 0.91f, 0}},
                            {&bottom, {0.5f, -4.9f, 0}, {0.013f, -0.007f, 0}}};
    int in_part = 0;
    for (int frame = 0; frame < 60; ++frame) {
        for (const Probe& p : probes) {
            p.object->local_position = p.start + p.step * static_cast<float>(frame);
            // Widths shrink by 0.174 on even frames and grow by 0.29 on odd ones. Each pair adds
            // 0.116, about 3.5 over the 60 frames, so the size changes on every frame yet never
            // drifts far or reaches zero, even for the surface that starts at 1.73.
            p.object->size.x += 0.29f * (frame % 2 ? 1.0f : -0.6f);
        }
        game.frames(1);
        for (Canvas* c : {&part, &whole}) {
            c->renderer->begin_frame();
            // No button is pressed and no effects are drawn here: the probes and the scene itself
            // are all that can differ.
            c->renderer->draw_scenes(game.game->scenes(), nullptr);
            c->renderer->end_frame();
            SDL_RenderFlush(c->sdl);
        }
        const auto& damage = part.renderer->damage();
        if (!(damage.size() == 1 && damage[0].w == w && damage[0].h == h)) ++in_part;
        std::string d = first_difference(part, whole);
        ASSERT_EQ(d, "") << "frame " << frame << ", drew" << rects_of(damage);
    }
    EXPECT_GT(in_part, 30) << "the probes' frames were drawn whole";
}

} // namespace

namespace {

// A uniform middle grown from the middle pixel: across a pill its straight
// part, down a tall bar the part between the round ends, nothing of a pattern.
TEST(UniformCore, FindsTheLargerRunGrownFromTheMiddle) {
    struct Case {
        const char* name;
        std::vector<std::string> rows; // '#' the middle's value, anything else another
        SDL_Rect core;
    };
    // The larger area wins. In the pill, six columns at full height make 18 pixels against 8 for
    // the full middle row; in the tall bar, three full rows make 12 against 10 for the two columns
    // that run from end to end.
    const Case cases[] = {
        {"all one value", {"####", "####", "####"}, {0, 0, 4, 3}},
        {"pill: round ends cut the rows", {".######.", "########", ".######."}, {1, 0, 6, 3}},
        {"tall bar: round ends cut the columns",
         {".##.", "####", "####", "####", ".##."},
         {0, 1, 4, 3}},
        {"a frame around the middle", {"......", ".####.", ".####.", "......"}, {1, 1, 4, 2}},
        {"a notch above the middle stops the rows there",
         {"##.##", "#####", "#####", "#####"},
         {0, 1, 5, 3}},
        {"a pattern: the middle pixel alone", {"#.#.", ".#.#", "#.#.", ".#.#"}, {2, 2, 1, 1}},
        {"one pixel", {"#"}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        // The width is taken from the first row, so all rows of a case must be equally long.
        int h = static_cast<int>(c.rows.size()), w = static_cast<int>(c.rows[0].size());
        // Rows padded past the width: the pitch is kept to.
        const int pitch = w + 3;
        // The padding holds a value that neither letter stands for, so code that took the width
        // for the pitch would read it as pixels and get another core.
        std::vector<std::uint32_t> px(static_cast<std::size_t>(pitch * h), 0xff123456u);
        // The two values differ by one in the lowest bit of blue: a near match must still end the
        // run.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<std::size_t>(y * pitch + x)] =
                    c.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#'
                        ? 0x80ff0000u
                        : 0x80ff0001u;
        // The pitch is passed in pixels here, not in bytes as SDL gives it.
        sdl::Core got = sdl::uniform_core(px.data(), pitch, w, h);
        EXPECT_EQ(rects_of({got.rect}), rects_of({c.core})) << c.name;
        // The middle is at w / 2, h / 2, so with even sizes it is the pixel right of and below the
        // centre: 2,2 in a 4x4 pattern.
        EXPECT_EQ(got.argb,
                  c.rows[static_cast<std::size_t>(h / 2)][static_cast<std::size_t>(w / 2)] == '#'
                      ? 0x80ff0000u
                      : 0x80ff0001u)
            << c.name;
    }
}

// A tinted, blended copy whose texture has a uniform middle is drawn there as
// a fill: the fill's pixels must be the software blit's, for opaque and
// translucent texture pixels, colour and alpha tints, on both kinds of
// target, cut by a clip.
TEST(DrawList, AFilledUniformMiddleGivesTheBlitsPixels) {
    struct Case {
        const char* name;
        std::uint32_t middle; // ARGB of the texture's middle
        SDL_Color tint;
    };
    // The extremes matter most. A clear middle must leave the background alone whatever its tint,
    // and alpha 1 under a fade of 1 comes to almost nothing, where a different rounding would
    // show.
    const Case cases[] = {
        {"opaque, coloured", 0xff808080u, {200, 100, 50, 255}},
        {"opaque, faded", 0xffffffffu, {255, 255, 255, 22}},
        {"opaque, coloured and faded", 0xffc0a040u, {245, 197, 66, 163}},
        {"translucent, coloured", 0x80c0a040u, {10, 200, 255, 255}},
        {"translucent, faded", 0x7f3c9af1u, {255, 255, 255, 254}},
        {"clear, coloured", 0x00ffffffu, {200, 10, 10, 255}},
        {"nearly clear, faded", 0x01ffffffu, {255, 255, 255, 1}},
    };
    const int w = 64, h = 48, tw = 40, th = 30;
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
        for (const Case& c : cases) {
            std::string name = std::string(c.name) + " on " + SDL_GetPixelFormatName(format);
            // SDL textures belong to the renderer that made them, so each target needs a texture
            // of its own, filled with the same pixels.
            struct Target {
                SDL_Surface* surface;
                SDL_Renderer* sdl;
                SDL_Texture* texture;
                sdl::DrawList list;
            };
            Target cut{}, blit{};
            for (Target* t : {&cut, &blit}) {
                t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
                ASSERT_TRUE(t->surface) << SDL_GetError();
                t->sdl = SDL_CreateSoftwareRenderer(t->surface);
                ASSERT_TRUE(t->sdl) << SDL_GetError();
                t->texture = SDL_CreateTexture(t->sdl, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, tw, th);
                void* pixels = nullptr;
                int pitch = 0;
                // Locking needs a streaming texture and gives memory to be written, not read, so
                // the loop sets every pixel. The uniform part spans columns 2 to 36 and rows 1 to
                // 27; the uneven border makes a fill that is off by a pixel on any side show up.
                ASSERT_EQ(SDL_LockTexture(t->texture, nullptr, &pixels, &pitch), 0);
                // A border of other pixels, which the blit draws around the fill.
                for (int y = 0; y < th; ++y)
                    for (int x = 0; x < tw; ++x)
                        static_cast<std::uint32_t*>(pixels)[y * pitch / 4 + x] =
                            x < 2 || y < 1 || x >= tw - 3 || y >= th - 2
                                ? 0x9f20c0e0u + static_cast<std::uint32_t>(x * 7 + y)
                                : c.middle;
                SDL_UnlockTexture(t->texture);
                t->list.set_target_format(format);
            }
            for (Target* t : {&cut, &blit}) {
                // A background that varies, in every channel.
                sdl::DrawOp clear;
                clear.kind = sdl::DrawOp::Kind::Clear;
                clear.color = {30, 60, 90, 255};
                t->list.add(clear);
                sdl::DrawOp ramp;
                // Copied without blending, the texture's own pixels become the background of the
                // draw under test.
                ramp.kind = sdl::DrawOp::Kind::Copy;
                ramp.texture = t->texture;
                ramp.tex_w = tw;
                ramp.tex_h = th;
                ramp.color = {255, 255, 255, 255};
                ramp.blend = SDL_BLENDMODE_NONE;
                ramp.dst = {0, 0, static_cast<float>(tw), static_cast<float>(th)};
                ramp.clip = {0, 0, w, h};
                t->list.add(ramp);
                // Starts from the background copy, so the texture and its size carry over and only
                // tint, blending, place and clip change.
                sdl::DrawOp op = ramp;
                op.color = c.tint;
                op.blend = SDL_BLENDMODE_BLEND;
                op.dst = {9, 7, static_cast<float>(tw), static_cast<float>(th)};
                // The copy covers rows 7 to 36 and the clip starts at row 12, so its first five
                // rows are cut, the top border among them. Part of it lies over the background
                // copy, which ends at column 39 and row 29, and the rest over the clear colour.
                op.clip = {0, 12, w, h - 12};
                t->list.add(op);
                // Both lists hold the same calls; this flag is the only thing that differs between
                // the targets.
                t->list.run(t->sdl, w, h, t == &cut);
                SDL_RenderFlush(t->sdl);
            }
            std::string difference;
            for (int y = 0; y < h && difference.empty(); ++y)
                for (int x = 0; x < w && difference.empty(); ++x) {
                    // Compares whole words, so on the ARGB target the alpha left behind has to
                    // match as well as the colour.
                    auto at = [&](const Target& t) {
                        return static_cast<const std::uint32_t*>(
                            t.surface->pixels)[y * t.surface->pitch / 4 + x];
                    };
                    if (at(cut) != at(blit)) {
                        char buf[80];
                        std::snprintf(buf, sizeof buf, "%d,%d: %08x filled, %08x blitted", x, y,
                                      at(cut), at(blit));
                        difference = buf;
                    }
                }
            EXPECT_EQ(difference, "") << name;
            for (Target* t : {&cut, &blit}) {
                // The list is told first, while the pointer is still valid; then the texture goes
                // before its renderer, and the renderer before the surface it draws into.
                t->list.forget(t->texture);
                SDL_DestroyTexture(t->texture);
                SDL_DestroyRenderer(t->sdl);
                SDL_FreeSurface(t->surface);
            }
        }
}

} // namespace

namespace {

// Two copies in the same place with other textures draw other pixels only
// where the textures differ or one reaches past the other: a shrinking bar's
// end, not its whole length.
TEST(ChangedPixels, CoversOnlyWhatTheTexturesDrawDifferently) {
    // Textures as rows of letters; a letter is a pixel value.
    struct Tex {
        std::vector<std::string> rows;
    };
    // Two kinds of "nothing" are told apart: an empty optional means that the copies cannot be
    // compared pixel by pixel, a 0x0 rectangle that they were compared and are the same.
    struct Case {
        const char* name;
        Tex last, now;
        std::optional<SDL_Rect> changed; // in the target, the copies at 10,20
        float now_x = 10;
        SDL_Color now_color{255, 255, 255, 255};
        float now_w = 0; // drawn this wide, when not the texture's width
    };
    // In the first case the rows agree up to column 6. Column 7 has 'a' against 'b', and columns 8
    // and 9 exist only in the longer bar, so the change starts at 10 + 7 = 17 and is 3 wide.
    const Case cases[] = {
        {"a bar two pixels shorter: its end",
         {{"aaaaaaaaab", "aaaaaaaaab"}},
         {{"aaaaaaab", "aaaaaaab"}},
         SDL_Rect{17, 20, 3, 2}},
        {"a bar longer by one", {{"aaab"}}, {{"aaaab"}}, SDL_Rect{13, 20, 2, 1}},
        {"one pixel other",
         {{"abc", "def", "ghi"}},
         {{"abc", "dxf", "ghi"}},
         SDL_Rect{11, 21, 1, 1}},
        {"taller", {{"ab"}}, {{"ab", "cd"}}, SDL_Rect{10, 21, 2, 1}},
        {"the same pixels", {{"ab", "cd"}}, {{"ab", "cd"}}, SDL_Rect{0, 0, 0, 0}},
        {"moved", {{"ab"}}, {{"ab"}}, std::nullopt, 11},
        {"tinted otherwise", {{"ab"}}, {{"ab"}}, std::nullopt, 10, {255, 0, 0, 255}},
        {"scaled", {{"ab"}}, {{"ab"}}, std::nullopt, 10, {255, 255, 255, 255}, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::uint32_t>> pixels;
        // Builds a tightly packed opaque texture from the letters and a copy that draws it
        // unscaled and untinted at 10,20.
        auto make = [&](const Tex& t, sdl::DrawOp& op) {
            std::vector<std::uint32_t> px;
            for (const std::string& row : t.rows)
                for (char ch : row)
                    px.push_back(0xff000000u | static_cast<std::uint32_t>(ch));
            op.kind = sdl::DrawOp::Kind::Copy;
            op.blend = SDL_BLENDMODE_BLEND;
            op.tex_w = static_cast<int>(t.rows[0].size());
            op.tex_h = static_cast<int>(t.rows.size());
            op.dst = {10, 20, static_cast<float>(op.tex_w), static_cast<float>(op.tex_h)};
            op.color = {255, 255, 255, 255};
            op.clip = {0, 0, 100, 100};
            pixels.push_back(std::move(px));
        };
        sdl::DrawOp last, now;
        pixels.reserve(2);
        make(c.last, last);
        make(c.now, now);
        // Stand-ins: only ever handed back to the pixels' lookup.
        last.texture = reinterpret_cast<SDL_Texture*>(&pixels[0]);
        now.texture = reinterpret_cast<SDL_Texture*>(&pixels[1]);
        // The overrides come after make(), which would otherwise set the place and colour back to
        // the defaults.
        now.dst.x = c.now_x;
        now.color = c.now_color;
        if (c.now_w > 0) now.dst.w = c.now_w;
        auto pixels_of = [&](SDL_Texture* t) {
            const auto& px = *reinterpret_cast<const std::vector<std::uint32_t>*>(t);
            int w = t == last.texture ? last.tex_w : now.tex_w;
            return sdl::TexturePixels{px.data(), w};
        };
        std::optional<SDL_Rect> got = sdl::changed_pixels(last, now, pixels_of);
        // Fatal, so that below a result is only compared when the case expects one too.
        ASSERT_EQ(got.has_value(), c.changed.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(rects_of({*got}), rects_of({*c.changed})) << c.name;
        }
    }
}

// The cache may drop a texture and make a new one at its address: once
// forgotten, a texture's calls of the last frame are drawn again.
TEST(DrawList, AForgottenTexturesPlaceIsDrawnAgain) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(surface) << SDL_GetError();
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(r) << SDL_GetError();
    // The texture is never given any pixels: the test looks at the damage rectangles, not at the
    // picture.
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 4);
    ASSERT_TRUE(t) << SDL_GetError();
    {
        // The inner scope ends the list's life before the texture and the renderer it was used
        // with are destroyed.
        sdl::DrawList list;
        // Every frame issues exactly the same calls, so the damage can differ only by what the
        // list remembers of the frame before.
        auto frame = [&] {
            sdl::DrawOp clear;
            clear.kind = sdl::DrawOp::Kind::Clear;
            list.add(clear);
            sdl::DrawOp copy;
            copy.kind = sdl::DrawOp::Kind::Copy;
            copy.texture = t;
            copy.tex_w = 8;
            copy.tex_h = 4;
            copy.color = {255, 255, 255, 255};
            copy.dst = {3, 5, 8, 4};
            copy.clip = {0, 0, 32, 32};
            list.add(copy);
            list.run(r, 32, 32, true);
            return rects_of(list.damage());
        };
        // With no earlier frame to compare with, everything is drawn; the repeat then draws
        // nothing. After forget(), only the copy's rectangle comes back, as the clear is still
        // known to be unchanged.
        EXPECT_EQ(frame(), " [0,0 32x32]");
        EXPECT_EQ(frame(), "");
        list.forget(t);
        EXPECT_EQ(frame(), " [3,5 8x4]");
    }
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

} // namespace
