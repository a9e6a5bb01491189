#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <platform/engine.hpp>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Records every call the engine makes, and can ask for scene changes from
// inside its own callbacks.
struct Recorder final : Behaviour {
    std::vector<std::string>& calls;
    std::string tag;
    std::function<void()> on_frame;
    Recorder(std::vector<std::string>& c, std::string t) : calls(c), tag(std::move(t)) {}
    void scene_start() override { calls.push_back(tag + ":start"); }
    void frame() override {
        calls.push_back(tag + ":frame");
        if (on_frame) {
            auto f = std::move(on_frame);
            f();
            // The request is queued: this step still runs to its end here.
            calls.push_back(tag + ":after-request");
        }
    }
    void fixed_step() override { calls.push_back(tag + ":fixed"); }
};

struct World {
    std::vector<std::string> calls;
    int built = 0;
    Input input;
    FrameTime time;
    SceneManager scenes{
        {{0, "Menü"}, {1, "Play"}, {2, "Shop"}}, [this](int index) {
            ++built;
            auto s = std::make_unique<Scene>(index == 0   ? "Menü"
                                             : index == 1 ? "Play"
                                                          : "Shop",
                                             index);
            s->set_controller(std::make_unique<Recorder>(calls, s->name() + std::to_string(built)));
            return s;
        }};
    Engine engine{input, time, scenes};

    Recorder& rec(std::size_t i) {
        return dynamic_cast<Recorder&>(*scenes.loaded().at(i)->controller());
    }
};

} // namespace

TEST(SceneManager, LoadsTakeEffectAfterTheCallbackAndStartBeforeTheFirstFrame) {
    World w;
    w.scenes.load("Menü");
    w.engine.tick(0.001f);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"Menü1:start", "Menü1:frame"}));
    w.calls.clear();

    w.rec(0).on_frame = [&] { w.scenes.load(1); };
    w.engine.tick(0.001f);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"Menü1:frame", "Menü1:after-request"}));
    ASSERT_EQ(w.scenes.count(), 1);
    EXPECT_EQ(w.scenes.loaded()[0]->name(), "Play");
    w.calls.clear();
    w.engine.tick(0.001f);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"Play2:start", "Play2:frame"}));
}

TEST(SceneManager, OnTopUnloadAndCount) {
    World w;
    w.scenes.load(1);
    w.scenes.apply_pending();
    Scene* play = w.scenes.loaded()[0].get();
    w.scenes.load_on_top(2);
    EXPECT_EQ(w.scenes.count(), 1); // not before the callback ends
    w.scenes.apply_pending();
    ASSERT_EQ(w.scenes.count(), 2);
    EXPECT_EQ(w.scenes.loaded()[1]->name(), "Shop");
    w.engine.tick(0.001f);
    // Both scenes run, bottom first.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"Play1:start", "Shop2:start", "Play1:frame",
                                                 "Shop2:frame"}));

    w.scenes.unload(2);
    w.scenes.apply_pending();
    ASSERT_EQ(w.scenes.count(), 1);
    EXPECT_EQ(w.scenes.loaded()[0].get(), play); // the game below is the same one
    w.scenes.unload(2);                          // nothing left to unload
    w.scenes.apply_pending();
    EXPECT_EQ(w.scenes.count(), 1);
}

TEST(SceneManager, EveryLoadMakesAFreshController) {
    World w;
    w.scenes.load(0);
    w.scenes.apply_pending();
    w.scenes.load("Menü");
    w.scenes.apply_pending();
    EXPECT_EQ(w.built, 2);
    EXPECT_EQ(w.rec(0).tag, "Menü2");
    EXPECT_THROW(w.scenes.load("Nowhere"), std::invalid_argument);
    EXPECT_THROW(w.scenes.load(7), std::invalid_argument);
}

TEST(Engine, FixedStepsRunAtTheirOwnRate) {
    World w;
    w.scenes.load(0);
    w.scenes.apply_pending();
    for (int i = 0; i < 10; ++i)
        w.engine.tick(0.01f); // 0.1 s
    long fixed = std::count(w.calls.begin(), w.calls.end(), "Menü1:fixed");
    EXPECT_GE(fixed, 4);
    EXPECT_LE(fixed, 5);
}

namespace {
struct ButtonWorld : World {
    Scene* scene = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    Image* panel = nullptr;
    std::vector<std::string> pressed;

    ButtonWorld() {
        scenes.load(0);
        scenes.apply_pending();
        scene = scenes.loaded()[0].get();
        a = &scene->add<Button>("A");
        a->size = {200, 100};
        a->bind("A", [this] { pressed.push_back("A"); });
        b = &scene->add<Button>("B");
        b->size = {200, 100};
        b->local_position = {50, 0};
        b->bind("B", [this] { pressed.push_back("B"); });
        panel = &scene->add<Image>("Panel");
        panel->size = {800, 1422};
        panel->blocks_input = true;
        panel->local_scale = Vec3::zero();
    }
    void tap(Vec3 at, Vec3 lift) {
        input.pointer_down(0, at);
        engine.tick(0.016f);
        input.pointer_move(0, lift);
        input.pointer_up(0);
        engine.tick(0.016f);
        engine.tick(0.016f);
    }
};
} // namespace

TEST(Engine, TapsPressTheTopmostVisibleButton) {
    ButtonWorld w;
    w.tap({60, 0}, {60, 0}); // where A and B overlap: B is drawn later, so on top
    w.tap({-80, 0}, {-80, 0});
    EXPECT_EQ(w.pressed, (std::vector<std::string>{"B", "A"}));

    w.pressed.clear();
    w.b->local_scale = Vec3::zero(); // hidden buttons are not hit
    w.tap({60, 0}, {60, 0});
    w.a->active = false;
    w.tap({-80, 0}, {-80, 0});
    EXPECT_EQ(w.pressed, (std::vector<std::string>{"A"}));
}

TEST(Engine, ADragOrAPanelIsNoPress) {
    ButtonWorld w;
    w.tap({-80, 0}, {-80 + 40, 0}); // moved further than a tap may
    EXPECT_TRUE(w.pressed.empty());
    w.panel->local_scale = Vec3::one();
    w.tap({-80, 0}, {-80, 0});
    EXPECT_TRUE(w.pressed.empty());
    EXPECT_EQ(w.engine.find_button("A"), nullptr); // a script cannot tap it either
}

TEST(Engine, ScenesOnTopAreHitFirst) {
    ButtonWorld w;
    w.scenes.load_on_top(2);
    w.scenes.apply_pending();
    Scene& shop = *w.scenes.loaded()[1];
    auto& back = shop.add<Button>("Back");
    back.size = {100, 100};
    back.local_position = {-80, 0};
    back.bind("backpressed", [&] { w.pressed.push_back("back"); });
    w.tap({-80, 0}, {-80, 0});
    EXPECT_EQ(w.pressed, (std::vector<std::string>{"back"}));
    EXPECT_EQ(w.engine.find_button("backpressed"), &back);
}

// Draw order is the tree's, not the order elements were made in: a button
// made last but placed under an earlier element is drawn, and hit, below a
// later root. The tap and the search by operation must both go by it.
TEST(Engine, ButtonsAreFoundInDrawOrderNotCreationOrder) {
    struct Case {
        bool overlap; // the child lies under the root, or apart from it
        bool root_shown;
        bool child_shown;
        const char* tapped; // whom a tap at the root's place presses ("" for none)
        const char* found;  // whom find_button("Go") returns ("" for none)
    };
    for (const Case& c : {
             Case{true, true, true, "root", "root"},
             Case{false, true, true, "root", "root"},
             Case{true, false, true, "child", "child"},
             Case{false, false, true, "", "child"},
             Case{true, true, false, "root", "root"},
             Case{true, false, false, "", ""},
         }) {
        SCOPED_TRACE(std::string(c.overlap ? "overlap " : "apart ") + c.tapped + "/" + c.found);
        ButtonWorld w;
        auto& holder = w.scene->add<Image>("Holder");
        auto& root = w.scene->add<Button>("Root");
        root.size = {100, 100};
        root.local_position = {0, 300};
        root.bind("Go", [&] { w.pressed.push_back("root"); });
        auto& child = w.scene->add<Button>("Child", &holder);
        child.size = {100, 100};
        child.local_position = {0, c.overlap ? 300.0f : -300.0f};
        child.bind("Go", [&] { w.pressed.push_back("child"); });
        if (!c.root_shown) hide(root);
        if (!c.child_shown) hide(child);

        w.tap({0, 300}, {0, 300});
        std::vector<std::string> tapped;
        if (*c.tapped) tapped.emplace_back(c.tapped);
        EXPECT_EQ(w.pressed, tapped);
        Button* want = std::string(c.found) == "root"    ? &root
                       : std::string(c.found) == "child" ? &child
                                                         : nullptr;
        EXPECT_EQ(w.engine.find_button("Go"), want);
    }
}

// A frame time far too long for a float accumulator to count down once
// spun the fixed-step loop for ever; whatever a front end passes, a frame
// ends, runs at most the capped steps, and the next frames step as before.
TEST(Engine, NoFrameTimeHangsTheFixedSteps) {
    const float huge = 1e14f;
    const float cases[] = {huge,
                           static_cast<float>(1 << 20),
                           1e38f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           -1.0f,
                           1.0f};
    for (float dt : cases) {
        World w;
        w.scenes.load("Menü");
        w.engine.tick(dt);
        auto fixed = [&] { return std::count(w.calls.begin(), w.calls.end(), "Menü1:fixed"); };
        long first = fixed();
        EXPECT_LE(first, Engine::max_fixed_steps) << dt;
        if (dt == 1.0f) {
            EXPECT_EQ(first, 50);
        }
        // One second of normal frames afterwards: 50 steps, give or take the remainder.
        w.calls.clear();
        for (int i = 0; i < 60; ++i)
            w.engine.tick(1.0f / 60);
        if (!(dt < 0)) {
            EXPECT_GE(fixed(), 49) << dt;
            EXPECT_LE(fixed(), 51) << dt;
        }
    }
}
