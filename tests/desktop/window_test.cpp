// The real game binary in a window under Xvfb, drawn by the software
// renderer: screenshots are checked against where the dump says things are.

#include <algorithm>
#include <array>
#include <cmath>
#include <content/look.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <platform/log.hpp>
#include <platform/sqlite_store.hpp>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace fs = std::filesystem;
using platform::Color;

namespace {

constexpr float world_unit = 1422.0f / 10; // canvas units per world unit

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(Color c, int tolerance = 10) const {
        auto ch = [](float v) { return static_cast<int>(std::lround(v * 255)); };
        return std::abs(r - ch(c.r)) <= tolerance && std::abs(g - ch(c.g)) <= tolerance &&
               std::abs(b - ch(c.b)) <= tolerance;
    }
    bool near(Rgb o, int tolerance = 10) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance;
    }
};
std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// One object of the dump: the game writes one object a line.
struct Element {
    std::string scene;
    float x = 0, y = 0, z = 0; // world position in its own space's units
    bool visible = false;
    std::optional<Color> color;
    std::string kind;
    float w = 0, h = 0; // extent at scale 1
};

std::vector<float> numbers_after(const std::string& line, const std::string& key) {
    std::vector<float> out;
    auto at = line.find("\"" + key + "\":[");
    if (at == std::string::npos) return out;
    std::istringstream in(line.substr(at + key.size() + 4));
    for (float v; in >> v;) {
        out.push_back(v);
        char sep = 0;
        if (!(in >> sep) || sep != ',') break;
    }
    return out;
}

std::map<std::string, Element> parse_dump(const std::string& json) {
    std::map<std::string, Element> out;
    std::istringstream in(json);
    std::string scene;
    for (std::string line; std::getline(in, line);) {
        if (auto s = line.find("{\"name\": \""); s != std::string::npos) {
            auto b = s + 10;
            scene = line.substr(b, line.find('"', b) - b);
            continue;
        }
        auto n = line.find("{\"name\":\"");
        if (n == std::string::npos) continue;
        auto b = n + 9;
        std::string name = line.substr(b, line.find('"', b) - b);
        Element e;
        e.scene = scene;
        auto p = numbers_after(line, "world_position");
        if (p.size() == 3) e = {scene, p[0], p[1], p[2], false, std::nullopt, {}};
        e.visible = line.find("\"visible\":true") != std::string::npos;
        if (auto sz = numbers_after(line, "size"); sz.size() == 3) {
            e.w = sz[0];
            e.h = sz[1];
        }
        if (auto c = numbers_after(line, "color"); c.size() == 4)
            e.color = Color{c[0], c[1], c[2], c[3]};
        if (auto k = line.find("\"kind\":\""); k != std::string::npos)
            e.kind = line.substr(k + 8, line.find('"', k + 8) - (k + 8));
        out[scene + "/" + name] = e;
    }
    return out;
}

// The controller fields of each scene, as text: {"scene/field": value}.
std::map<std::string, std::string> parse_fields(const std::string& json) {
    std::map<std::string, std::string> out;
    std::istringstream in(json);
    std::string scene;
    for (std::string line; std::getline(in, line);) {
        if (auto s = line.find("{\"name\": \""); s != std::string::npos) {
            auto b = s + 10;
            scene = line.substr(b, line.find('"', b) - b);
        }
        auto f = line.find("\"fields\": {");
        if (f == std::string::npos) continue;
        std::istringstream items(line.substr(f + 11, line.rfind("}}") - (f + 11)));
        for (std::string item; std::getline(items, item, ',');) {
            auto q1 = item.find('"'), q2 = item.find('"', q1 + 1), colon = item.find(':', q2);
            if (q1 == std::string::npos || q2 == std::string::npos || colon == std::string::npos)
                continue;
            std::string value = item.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            out[scene + "/" + item.substr(q1 + 1, q2 - q1 - 1)] = value;
        }
    }
    return out;
}

// A screenshot and the dump written at the same moment.
struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    std::map<std::string, Element> objects;

    Rgb pixel(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // The canvas fitted into the picture, as a player's window shows it.
    float scale() const { return std::min(w / 800.0f, h / 1422.0f); }
    float left() const { return (w - 800 * scale()) / 2; }
    float top() const { return (h - 1422 * scale()) / 2; }
    std::pair<int, int> at_canvas(float cx, float cy) const {
        return {static_cast<int>(std::floor(left() + (cx + 400) * scale())),
                static_cast<int>(std::floor(top() + (711 - cy) * scale()))};
    }
    // The colour most of a small patch shows, so a stroke of text or a
    // pattern line through the middle does not decide it.
    Rgb dominant(float cx, float cy, int radius = 4) const {
        auto [px, py] = at_canvas(cx, cy);
        std::map<int, std::vector<Rgb>> buckets;
        for (int y = py - radius; y <= py + radius; ++y)
            for (int x = px - radius; x <= px + radius; ++x) {
                Rgb c = pixel(x, y);
                buckets[(c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16)].push_back(c);
            }
        const std::vector<Rgb>* best = nullptr;
        for (const auto& [k, v] : buckets)
            if (!best || v.size() > best->size()) best = &v;
        Rgb sum;
        for (Rgb c : *best) {
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
        int n = static_cast<int>(best->size());
        return {sum.r / n, sum.g / n, sum.b / n};
    }
    const Element& element(const std::string& key) const {
        auto it = objects.find(key);
        if (it == objects.end()) throw std::runtime_error("no " + key + " in the dump");
        return it->second;
    }
    Rgb colour_of(const std::string& key, int radius = 4) const {
        const Element& e = element(key);
        float u = e.kind == "sprite" || e.kind == "mesh" || e.kind == "text3d" ? world_unit : 1;
        return dominant(e.x * u, e.y * u, radius);
    }
};

class Window : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
        std::string templ = (fs::temp_directory_path() / "edgewise-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    void fresh_profile() {
        for (const char* f : {"profile.db", "profile.db-wal", "profile.db-shm"})
            fs::remove(dir / f);
    }

    struct Exit {
        int code = -1;
        std::string errors;
    };

    // Starts the game in a window with this script on a fresh profile, which
    // `prepare` may fill.
    Exit launch(const std::string& script, const std::string& args, const std::string& env = {},
                const std::function<void(platform::ProfileStore&)>& prepare = {}) {
        fresh_profile();
        if (prepare) {
            platform::Log log;
            platform::SqliteStore store(dir / "profile.db", log);
            prepare(store);
        }
        ++runs;
        fs::path script_file = dir / ("script" + std::to_string(runs) + ".txt");
        fs::path err = dir / ("stderr" + std::to_string(runs) + ".txt");
        std::ofstream(script_file) << script;
        std::ostringstream cmd;
        // Parallel tests each look for a free display, from different starts.
        int display = 200 + static_cast<int>(getpid() % 300) * 3;
        cmd << "xvfb-run -a -n " << display << " -s '-screen 0 1280x1024x24' env "
            << "LSAN_OPTIONS=suppressions=" << EDGEWISE_SOURCE_DIR << "/tests/desktop/lsan.supp "
            << env << " '" << EDGEWISE_BINARY << "' --software --profile '"
            << (dir / "profile.db").string() << "' --seed 11 --now '2026-12-23 12:00:00' --script '"
            << script_file.string() << "' " << args << " 2>'" << err.string() << "'";
        Exit exit;
        for (int attempt = 0; attempt < 3; ++attempt) {
            exit.code = std::system(cmd.str().c_str());
            exit.errors = read_all(err);
            // Two servers racing for one display number: try the next one.
            if (exit.code == 0 || exit.errors.find("Xvfb failed to start") == std::string::npos)
                break;
        }
        return exit;
    }

    // The screenshot and dump of the frame the run ended on.
    Shot run(const std::string& script, const std::string& env,
             const std::function<void(platform::ProfileStore&)>& prepare) {
        return run(script, env, std::string(), prepare);
    }
    Shot run(const std::string& script, const std::string& env = {}, const std::string& args = {},
             const std::function<void(platform::ProfileStore&)>& prepare = {}) {
        fs::path png = dir / ("shot" + std::to_string(runs + 1) + ".png");
        fs::path dump = dir / ("dump" + std::to_string(runs + 1) + ".json");
        Exit exit = launch(
            script, "--screenshot '" + png.string() + "' --dump '" + dump.string() + "' " + args,
            env, prepare);
        Shot shot;
        EXPECT_EQ(exit.code, 0) << exit.errors;
        int n = 0;
        unsigned char* data = stbi_load(png.string().c_str(), &shot.w, &shot.h, &n, 3);
        if (!data) {
            ADD_FAILURE() << "no screenshot: " << exit.errors;
            return shot;
        }
        shot.rgb.assign(data, data + static_cast<std::size_t>(shot.w) * shot.h * 3);
        stbi_image_free(data);
        shot.objects = parse_dump(read_all(dump));
        return shot;
    }

    // Runs the game as a player would, without a script, on a fresh profile
    // that `prepare` may fill, while x_pointer.py clicks and hides the window;
    // returns the dump written when it closed. The actions wait on the game
    // (a profile row, rounds of its loop) rather than on the clock, so a
    // loaded machine only makes them slower.
    std::string play(const std::string& actions, const std::string& env = {},
                     const std::function<void(platform::ProfileStore&)>& prepare = {}) {
        fresh_profile();
        if (prepare) {
            platform::Log log;
            platform::SqliteStore store(dir / "profile.db", log);
            prepare(store);
        }
        ++runs;
        fs::path dump = dir / ("played" + std::to_string(runs) + ".json");
        fs::path err = dir / ("played" + std::to_string(runs) + ".txt");
        fs::path sh = dir / ("played" + std::to_string(runs) + ".sh");
        std::ofstream(sh) << "env LSAN_OPTIONS=suppressions=" << EDGEWISE_SOURCE_DIR
                          << "/tests/desktop/lsan.supp " << env << " '" << EDGEWISE_BINARY
                          << "' --software --profile '" << (dir / "profile.db").string()
                          << "' --seed 11 --dump '" << dump.string() << "' &\n"
                          << "python3 '" << EDGEWISE_SOURCE_DIR << "/tests/desktop/x_pointer.py' "
                          << "profile '" << (dir / "profile.db").string() << "' " << actions
                          << " || kill $!\nwait $!\n";
        int display = 200 + static_cast<int>(getpid() % 300) * 3;
        std::string cmd = "xvfb-run -a -n " + std::to_string(display) +
                          " -s '-screen 0 1280x1024x24' sh '" + sh.string() + "' 2>'" +
                          err.string() + "'";
        int code = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            code = std::system(cmd.c_str());
            if (code == 0 || read_all(err).find("Xvfb failed to start") == std::string::npos) break;
        }
        EXPECT_EQ(code, 0) << read_all(err);
        return read_all(dump);
    }

public:
    // Window pixels of a UI element of the dump, in a window of w by h.
    static std::string window_point(const Shot& shot, const std::string& key) {
        const Element& e = shot.element(key);
        auto [x, y] = shot.at_canvas(e.x, e.y);
        return std::to_string(x) + " " + std::to_string(y);
    }

protected:
    int runs = 0;
};

// Dismisses the daily bonus a fresh profile gets.
const std::string to_menu = "wait 5\ntap ContinuePressed\nwait 20\n";

// x_pointer.py's clicks that dismiss the daily bonus once the menu has
// granted it (every profile of these tests is due one), then press `button`.
std::string past_the_bonus(const Shot& menu, const std::string& button) {
    return "until LastBonus click " + Window::window_point(menu, "Menü/ContinueButton") +
           " click " + Window::window_point(menu, button) + " ";
}
// ... the colour game's button, and the game's first frames once the menu
// has started it.
std::string into_a_game(const Shot& menu) {
    return past_the_bonus(menu, "Menü/Color") + "until MODUS=0 settle ";
}

int brightness(Rgb c) {
    return c.r + c.g + c.b;
}

// Where the canvas lies in a window of another shape: the menu's coin pill,
// whose left end is 375 units left of the middle, just inside the canvas box.
void expect_coin_pill_in_place(const Shot& s) {
    Rgb beside = s.dominant(-388, 650, 1), pill = s.dominant(-368, 650, 1);
    EXPECT_TRUE(pill.near(look::theme::panel, 8)) << "no pill at its end: " << pill;
    EXPECT_FALSE(beside.near(pill, 3)) << "the pill reaches past its end: " << beside;
}

TEST_F(Window, FitsTheCanvasInAWindowOfAnotherShapeWithItsBackgroundToTheEdges) {
    Shot plain = run(to_menu);
    ASSERT_FALSE(plain.rgb.empty());
    EXPECT_GT(plain.h, plain.w);

    // Wider than the canvas: the canvas in the middle, and beside it the
    // menu's backdrop going on to the window's edges without a seam.
    Shot wide = run(to_menu, "EDGEWISE_WINDOW_SIZE=700x800");
    ASSERT_EQ(wide.w, 700);
    ASSERT_EQ(wide.h, 800);
    int edge = static_cast<int>(std::lround(wide.left()));
    ASSERT_GT(edge, 100);
    for (int y : {5, 200, 400, 600, 795}) {
        Rgb left = wide.pixel(edge + 3, y), right = wide.pixel(wide.w - edge - 4, y);
        EXPECT_GT(brightness(left), 48) << "no backdrop at y " << y;
        for (int x : {2, edge / 2, edge - 3})
            EXPECT_TRUE(wide.pixel(x, y).near(left, 3))
                << "at " << x << "," << y << ": " << wide.pixel(x, y) << " beside " << left;
        for (int x : {wide.w - edge + 2, wide.w - 3})
            EXPECT_TRUE(wide.pixel(x, y).near(right, 3))
                << "at " << x << "," << y << ": " << wide.pixel(x, y) << " beside " << right;
    }
    expect_coin_pill_in_place(wide);
    // The same element lands at the same canvas place in both windows.
    EXPECT_TRUE(wide.colour_of("Menü/LevelBadge").near(plain.colour_of("Menü/LevelBadge"), 6));
}

TEST_F(Window, ATallWindowShowsTheScenesBackgroundAboveAndBelowTheCanvas) {
    struct Case {
        const char* what;
        std::string script;
    };
    const Case cases[] = {{"menu", to_menu},
                          {"play", to_menu + "tap ColorPlay\nwait 30\n"},
                          {"shop", to_menu + "tap OpenShop\nwait 30\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shot s = run(c.script, "EDGEWISE_WINDOW_SIZE=390x844");
        ASSERT_EQ(s.w, 390);
        ASSERT_EQ(s.h, 844);
        if (c.what == std::string("menu")) expect_coin_pill_in_place(s);
        int top = static_cast<int>(std::floor(s.top()));
        int bottom = static_cast<int>(std::ceil(s.top() + 1422 * s.scale()));
        int band = s.h * 5 / 100;
        ASSERT_GT(top, band);
        // Beside the play scene's time bar, in the columns near the sides.
        for (int x : {s.w * 5 / 100, s.w * 95 / 100}) {
            Rgb above = s.pixel(x, top + 3), below = s.pixel(x, bottom - 4);
            EXPECT_GT(brightness(above), 48) << above;
            EXPECT_GT(brightness(below), 48) << below;
            for (int y = 0; y < band; y += 5) {
                EXPECT_TRUE(s.pixel(x, y).near(above, 4))
                    << x << "," << y << " is " << s.pixel(x, y) << ", the canvas's top " << above;
                int yb = s.h - 1 - y;
                EXPECT_TRUE(s.pixel(x, yb).near(below, 4))
                    << x << "," << yb << " is " << s.pixel(x, yb) << ", the canvas's bottom "
                    << below;
            }
        }
    }
}

TEST_F(Window, MenuShowsKnownElementsWhereTheDumpPutsThem) {
    // A fresh profile opens on the bonus panel, drawn over the level badge.
    Shot bonus = run("wait 5\n");
    ASSERT_FALSE(bonus.rgb.empty());
    ASSERT_TRUE(bonus.element("Menü/DailyBonus").visible);
    EXPECT_FALSE(bonus.colour_of("Menü/LevelBadge", 9).near(look::theme::accent));

    // Closed, the panel is scaled to nothing and the badge shows.
    Shot menu = run(to_menu);
    ASSERT_FALSE(menu.rgb.empty());
    ASSERT_FALSE(menu.element("Menü/DailyBonus").visible);
    ASSERT_TRUE(menu.element("Menü/LevelBadge").visible);
    EXPECT_TRUE(menu.colour_of("Menü/LevelBadge", 9).near(look::theme::accent))
        << menu.colour_of("Menü/LevelBadge", 9);
}

// The software renderer draws straight into the window and keeps a copy of
// it only when a scene change fades: the old screen must lie over the new
// one, fading, not missing and not some other picture.
TEST_F(Window, ASceneChangeFadesFromTheLastScreenShown) {
    Shot before = run(to_menu);
    Shot fading = run(to_menu + "tap ColorPlay\nwait 1\n");
    Shot after = run(to_menu + "tap ColorPlay\nwait 30\n");
    ASSERT_FALSE(before.rgb.empty() || fading.rgb.empty() || after.rgb.empty());
    ASSERT_EQ(before.w, after.w);
    ASSERT_EQ(fading.w, after.w);
    int changed = 0, between = 0;
    for (int y = 0; y < after.h; y += 7)
        for (int x = 0; x < after.w; x += 7) {
            Rgb a = before.pixel(x, y), b = after.pixel(x, y), m = fading.pixel(x, y);
            if (brightness(a) - brightness(b) < 60 && brightness(b) - brightness(a) < 60) continue;
            // The fade's own second frame: the new screen is still far from
            // fully there. Pixels the new scene animates may not match.
            ++changed;
            int lo = std::min(brightness(a), brightness(b)) - 6;
            int hi = std::max(brightness(a), brightness(b)) + 6;
            if (brightness(m) >= lo && brightness(m) <= hi && !m.near(b, 8)) ++between;
        }
    ASSERT_GT(changed, 50);
    EXPECT_GT(between, changed * 2 / 3) << between << " of " << changed;
}

TEST_F(Window, ShopPalettePageShowsEachPalettesColours) {
    Shot shop = run(to_menu + "tap OpenShop\nwait 30\n");
    ASSERT_FALSE(shop.rgb.empty());
    const auto& palettes = look::palettes();
    for (std::size_t p = 0; p < palettes.size(); ++p)
        for (std::size_t k = 0; k < 4; ++k) {
            std::string key =
                "Shop/Palette" + std::to_string(p + 1) + "Swatch" + std::to_string(k + 1);
            SCOPED_TRACE(key);
            ASSERT_TRUE(shop.element(key).visible);
            Color ink{palettes[p].colours[k].ink};
            EXPECT_TRUE(shop.colour_of(key).near(ink)) << shop.colour_of(key);
        }
}

TEST_F(Window, SaysSoWhenTheScreenshotCannotBeWritten) {
    fs::path png = dir / "missing" / "shot.png";
    Exit exit = launch("wait 3\n", "--screenshot '" + png.string() + "'");
    EXPECT_NE(exit.code, 0);
    EXPECT_NE(exit.errors.find("screenshot"), std::string::npos) << exit.errors;
    EXPECT_FALSE(fs::exists(png));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// Whether two pictures of the same size agree pixel for pixel in rows y0..y1.
bool same_rows(const Shot& a, const Shot& b, int y0, int y1) {
    if (a.w != b.w || a.h != b.h || a.rgb.empty() || b.rgb.empty()) return false;
    auto row = [](const Shot& s, int y) { return s.rgb.begin() + static_cast<long>(y) * s.w * 3; };
    return std::equal(row(a, y0), row(a, y1), row(b, y0));
}

TEST_F(Window, AFontSettingThatIsNoFontFallsBackToTheDefaultAndSaysSo) {
    Shot plain = run("wait 5\n");
    ASSERT_FALSE(plain.rgb.empty());
    fs::create_directory(dir / "folder.ttf");
    std::ofstream(dir / "empty.ttf").close();
    std::ofstream(dir / "text.ttf") << "not a font at all, only some words in a file";
    ASSERT_EQ(mkfifo((dir / "fifo.ttf").c_str(), 0600), 0);
    for (const char* font : {"folder.ttf", "empty.ttf", "text.ttf", "fifo.ttf", "missing.ttf"}) {
        SCOPED_TRACE(font);
        std::string env = "EDGEWISE_FONT='" + (dir / font).string() + "'";
        Shot shot = run("wait 5\n", env);
        ASSERT_FALSE(shot.rgb.empty());
        // Drawn in the default font: the top of the picture is the same; the
        // notice at the bottom is not.
        EXPECT_TRUE(same_rows(shot, plain, 0, shot.h / 2));
        EXPECT_FALSE(same_rows(shot, plain, shot.h * 9 / 10, shot.h));
        std::string errors = read_all(dir / ("stderr" + std::to_string(runs) + ".txt"));
        EXPECT_NE(errors.find("default font"), std::string::npos) << errors;
    }
}

TEST_F(Window, AProfileThatCannotBeSavedStaysOnScreenAfterTheFirstSeconds) {
    std::ofstream(dir / "not-a-folder").close();
    std::string unsavable = " --profile '" + (dir / "not-a-folder" / "profile.db").string() + "'";
    // Past the seconds a one-off message shows for.
    const std::string script = "wait 6s\n";
    Shot saving = run(script);
    Shot unsaved = run(script, {}, unsavable);
    ASSERT_FALSE(unsaved.rgb.empty());
    EXPECT_TRUE(same_rows(unsaved, saving, 0, unsaved.h * 9 / 10));
    EXPECT_FALSE(same_rows(unsaved, saving, unsaved.h * 19 / 20, unsaved.h))
        << "no notice at the bottom";
}

TEST_F(Window, TheLastingNoticeIsReadableAndKeepsClearOfTheCanvasBottomEdge) {
    std::ofstream(dir / "not-a-folder").close();
    std::string unsavable = " --profile '" + (dir / "not-a-folder" / "profile.db").string() + "'";
    // In a game, where the bottom edge holds an answer.
    const std::string script = to_menu + "tap ColorPlay\nwait 6s\n";
    struct Case {
        const char* size;
        float clear_above; // canvas y the notice stays below
    };
    // A 9:16 window has no room under the canvas: the notice keeps to the
    // canvas's bottom strip, below the bottom edge and its answer. A phone's
    // has: the notice goes there and the canvas stays as it was.
    for (Case c : {Case{"450x800", -660}, Case{"390x844", -711}}) {
        SCOPED_TRACE(c.size);
        std::string env = std::string("EDGEWISE_WINDOW_SIZE=") + c.size;
        Shot saving = run(script, env);
        Shot unsaved = run(script, env, unsavable);
        ASSERT_FALSE(unsaved.rgb.empty());
        ASSERT_TRUE(unsaved.element("Play/spriteRenderer_DOWN").visible);
        int clear = unsaved.at_canvas(0, c.clear_above).second;
        EXPECT_TRUE(same_rows(unsaved, saving, 0, clear))
            << "the notice reaches above row " << clear;
        // The rows of the notice's letters: bright where the saving game is not.
        int first = unsaved.h, last = -1;
        for (int y = clear; y < unsaved.h; ++y)
            for (int x = 0; x < unsaved.w; ++x)
                if (brightness(unsaved.pixel(x, y)) > 400 &&
                    !unsaved.pixel(x, y).near(saving.pixel(x, y), 40)) {
                    first = std::min(first, y);
                    last = std::max(last, y);
                }
        ASSERT_GE(last, first) << "no notice below row " << clear;
        // Capitals and descenders of a line of 27 units span about 26 units,
        // of the old 17-unit line 18.
        EXPECT_GE(static_cast<float>(last - first + 1), 23 * unsaved.scale())
            << "letters from row " << first << " to " << last;
    }
}

TEST_F(Window, AScriptWaitingABillionFramesRunsThemOneByOne) {
    // Each frame of a wait is drawn; a billion of them queued up front did not fit in memory.
    Exit exit = launch("wait 1000000000\n", "--frames 30");
    EXPECT_EQ(exit.code, 0) << exit.errors;
}

bool have_python() {
    return std::system("command -v python3 >/dev/null 2>&1") == 0;
}

TEST_F(Window, MouseClicksPressTheButtonsUnderThemThroughTheLetterbox) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    for (const char* size : {"700x800", "390x844"}) {
        SCOPED_TRACE(size);
        const std::string window = std::string("EDGEWISE_WINDOW_SIZE=") + size;
        // Where the bonus panel's button and the first mode tile are in that window.
        Shot bonus = run("wait 5\n", window);
        ASSERT_TRUE(bonus.element("Menü/ContinueButton").visible);
        std::string dump = play(into_a_game(bonus) + "close", window);
        auto objects = parse_dump(dump);
        EXPECT_TRUE(objects.count("Play/Rend")) << "the second click did not start a game";
    }
}

TEST_F(Window, PausesWhileHiddenAndGoesOnWhereItStood) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    Shot menu = run("wait 5\n", {});
    // Not the first game: that one is a tutorial with all the time in the world.
    auto played_before = [](platform::ProfileStore& s) {
        s.set_string("LASTMODE", "00");
        s.set_int("COINS", 120);
    };
    // Longer away than a task lasts; the click after showing the window again
    // only wakes the game.
    std::string dump =
        play(into_a_game(menu) + "unmap 5 map settle click 10 10 settle close", {}, played_before);
    auto fields = parse_fields(dump);
    ASSERT_TRUE(fields.count("Play/TimeLeft")) << dump;
    float allowance = std::stof(fields["Play/Gesammtzeit"]);
    float left = std::stof(fields["Play/TimeLeft"]);
    ASSERT_LT(allowance, 6);
    EXPECT_GT(left, 0.2f * allowance) << "the task's time ran while the window was hidden";
    EXPECT_EQ(fields["Play/RICHTUNG"], "0");
}

TEST_F(Window, ArrowKeysAndWasdAnswerATaskLikeASwipe) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    Shot menu = run("wait 5\n", {});
    // The first game is a tutorial: its task waits as long as it takes. F11
    // (fullscreen and back is the window manager's) leaves the keys working.
    struct Case {
        const char* keys;
        const char* direction; // RICHTUNG the script's swipe leaves
    } cases[] = {{"key Right", "3"}, {"key a", "4"}, {"key F11 settle key Up", "1"}};
    for (const Case& c : cases) {
        std::string dump = play(into_a_game(menu) + c.keys + " settle close");
        auto fields = parse_fields(dump);
        EXPECT_EQ(fields["Play/RICHTUNG"], c.direction) << c.keys << "\n" << dump;
    }
}

// The edge sprites of the play scene, with the direction that swipes to them.
const std::array<std::pair<const char*, const char*>, 4> edges{{{"spriteRenderer_TOP", "up"},
                                                                {"spriteRenderer_DOWN", "down"},
                                                                {"spriteRenderer_LEFT", "left"},
                                                                {"spriteRenderer_RIGHT", "right"}}};

TEST_F(Window, ColorGameShowsTheCardInOnePaletteColourAndEachEdgeInAnother) {
    const auto& palette = look::palettes()[0].colours;
    auto in_palette = [&](Rgb c) {
        return std::any_of(palette.begin(), palette.end(),
                           [&](const auto& pc) { return c.near(Color{pc.ink}); });
    };
    std::string script = to_menu + "tap ColorPlay\nwait 30\n";
    Shot shot;
    // Each run replays the same game; the dump tells where the next swipe goes.
    for (int swipes = 0; swipes <= 3; ++swipes) {
        SCOPED_TRACE("after " + std::to_string(swipes) + " swipes");
        shot = run(script);
        ASSERT_FALSE(shot.rgb.empty());
        ASSERT_TRUE(shot.element("Play/Rend").visible);
        Rgb card = shot.colour_of("Play/Rend");
        EXPECT_TRUE(in_palette(card)) << "card " << card;
        ASSERT_TRUE(shot.element("Play/Rend").color.has_value());
        EXPECT_TRUE(card.near(*shot.element("Play/Rend").color)) << "card " << card;

        std::set<int> seen;
        const char* right = nullptr;
        for (auto [sprite, direction] : edges) {
            std::string key = std::string("Play/") + sprite;
            Rgb c = shot.colour_of(key, 2);
            EXPECT_TRUE(in_palette(c)) << key << " " << c;
            EXPECT_TRUE(c.near(*shot.element(key).color)) << key << " " << c;
            for (std::size_t k = 0; k < palette.size(); ++k)
                if (c.near(Color{palette[k].ink})) seen.insert(static_cast<int>(k));
            if (c.near(card)) right = direction;
        }
        EXPECT_EQ(seen.size(), 4u) << "each edge shows a colour of its own";
        ASSERT_NE(right, nullptr) << "no edge shows the card's colour";
        script += std::string("swipe ") + right + "\nwait 40\n";
    }
}

} // namespace

namespace {

// What a colour looks like under the veil the play scene lays behind its
// revive offer and its summary.
Color under_veil(Color c) {
    const Color veil{0.04f, 0.03f, 0.08f};
    const float a = 0.72f;
    return {c.r * (1 - a) + veil.r * a, c.g * (1 - a) + veil.g * a, c.b * (1 - a) + veil.b * a, 1};
}

// The swipes that lose the tutorial's first task in each direction; a wrong
// swipe down needs the second task, whose right edge is the top one.
const std::string tutorial = to_menu + "tap ColorPlay\nwait 10\n";
struct Loss {
    const char* direction;
    std::string script;
};
const Loss losses[] = {
    {"up", tutorial + "swipe up\nwait 30\n"},
    {"left", tutorial + "swipe left\nwait 30\n"},
    {"right", tutorial + "swipe right\nwait 30\n"},
    {"down", tutorial + "swipe down\nwait 10\nswipe down\nwait 30\n"},
};

// An element's box on the canvas, in canvas units: left, bottom, right, top.
struct Box {
    float l, b, r, t;
    bool overlaps(const Box& o) const { return l < o.r && o.l < r && b < o.t && o.b < t; }
};
Box box_of(const Element& e, float unit) {
    return {(e.x - e.w / 2) * unit, (e.y - e.h / 2) * unit, (e.x + e.w / 2) * unit,
            (e.y + e.h / 2) * unit};
}

} // namespace

TEST_F(Window, AParkedCardCoversNeitherTheScoreNorTheTimeBarAndSinksBehindTheVeil) {
    for (const Loss& l : losses) {
        SCOPED_TRACE(l.direction);
        Shot lost = run(l.script);
        ASSERT_FALSE(lost.rgb.empty());
        ASSERT_TRUE(lost.element("Play/Revive_I").visible) << "the task was not lost";

        Box card = box_of(lost.element("Play/CardFrame"), world_unit);
        Box score = box_of(lost.element("Play/PunkteAnzeige"), 1);
        Box bar = box_of(lost.element("Play/TimeTrack"), world_unit);
        EXPECT_FALSE(card.overlaps(score)) << "the card reaches into the points' box";
        EXPECT_FALSE(card.overlaps(bar)) << "the card reaches into the time bar";

        // Above and below the offer the card shows where it was parked, dimmed
        // like everything behind the offer; beside it the panel hides it.
        if (l.direction != std::string("up") && l.direction != std::string("down")) continue;
        const Element& frame = lost.element("Play/CardFrame");
        float edge_x = (frame.x + frame.w / 2 - 0.05f) * world_unit;
        Rgb seen = lost.dominant(edge_x, frame.y * world_unit, 1);
        EXPECT_TRUE(seen.near(under_veil(look::theme::ink), 14)) << "card frame shows " << seen;
    }
}

TEST_F(Window, TheVeilCoversTheWholeCanvasBehindTheSummary) {
    Shot over = run(tutorial + "swipe up\nwait 4s\n");
    ASSERT_FALSE(over.rgb.empty());
    ASSERT_TRUE(over.element("Play/continue_B").visible) << "no summary";
    // The edge bars beside the panel and the canvas corners are all dimmed.
    for (const char* edge : {"Play/spriteRenderer_LEFT", "Play/spriteRenderer_RIGHT"}) {
        const Element& e = over.element(edge);
        ASSERT_TRUE(e.color);
        // The outer half of the bar, beside the panel.
        float outward = e.x > 0 ? 14.0f : -14.0f;
        Rgb seen = over.dominant(e.x * world_unit + outward, e.y * world_unit, 1);
        EXPECT_TRUE(seen.near(under_veil(*e.color), 14)) << edge << " shows " << seen;
    }
    for (auto [x, y] :
         {std::pair{-395.0f, 705.0f}, {395.0f, 705.0f}, {-395.0f, -705.0f}, {395.0f, -705.0f}}) {
        Rgb c = over.dominant(x, y, 2);
        EXPECT_LT(c.r + c.g + c.b, 3 * 40) << "corner " << x << "," << y << " is " << c;
    }
}

TEST_F(Window, TheTimeBarTurnsRedInItsLastThirtyPercent) {
    // The tutorial's first task allows 20 s.
    struct Moment {
        const char* wait;
        Color expected;
    };
    for (Moment m :
         {Moment{"wait 5s\n", look::theme::accent}, Moment{"wait 13s\n", look::theme::accent},
          Moment{"wait 14.5s\n", look::theme::danger}, Moment{"wait 19s\n", look::theme::danger}}) {
        SCOPED_TRACE(m.wait);
        Shot s = run(to_menu + "tap ColorPlay\n" + m.wait);
        ASSERT_FALSE(s.rgb.empty());
        Rgb bar = s.colour_of("Play/ZEITBALKEN", 2);
        EXPECT_TRUE(bar.near(m.expected, 16)) << bar;
    }
}

namespace {

// 16-bit samples the disk audio driver wrote, or none when it wrote no file.
std::vector<std::int16_t> samples(const fs::path& raw) {
    std::string bytes = read_all(raw);
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

int loudest(const std::vector<std::int16_t>& v) {
    int p = 0;
    for (auto s : v)
        p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

// The tutorial's first task is answered down.
const std::string right_answer = to_menu + "tap ColorPlay\nwait 10\nswipe down\nwait 10\n";

TEST_F(Window, ARightAnswerSoundsAndMuteKeepsItSilent) {
    struct Case {
        const char* what;
        std::string env;
        int stored_sound; // the settings screen's choice, -1: never made
        bool heard;
    };
    const Case cases[]{
        {"sound on", "", -1, true},
        {"EDGEWISE_MUTE=1", "EDGEWISE_MUTE=1", -1, false},
        {"sound off on the settings screen", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path raw = dir / ("audio" + std::to_string(runs + 1) + ".raw");
        Shot shot = run(right_answer,
                        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "' " + c.env,
                        [&](platform::ProfileStore& s) {
                            if (c.stored_sound >= 0) s.set_int("opt.sound", c.stored_sound);
                        });
        ASSERT_FALSE(shot.rgb.empty());
        ASSERT_EQ(
            parse_fields(read_all(dir / ("dump" + std::to_string(runs) + ".json")))["Play/Punkte"],
            "1")
            << "the swipe was not a right answer";
        auto pcm = samples(raw);
        ASSERT_GT(pcm.size(), 4800u) << "the device played no sound at all, not even silence";
        if (c.heard)
            EXPECT_GT(loudest(pcm), 2000);
        else
            EXPECT_EQ(loudest(pcm), 0);
    }
}

TEST_F(Window, WithoutAnAudioDevicePlaysSilentlyAndSaysSoOnce) {
    Exit exit = launch(right_answer, "", "SDL_AUDIODRIVER=none-such");
    EXPECT_EQ(exit.code, 0) << exit.errors;
    std::size_t first = exit.errors.find("no sound");
    ASSERT_NE(first, std::string::npos) << exit.errors;
    EXPECT_EQ(exit.errors.find("no sound", first + 1), std::string::npos) << exit.errors;
}

TEST_F(Window, AWobblingTapLeavesTheTaskWaitingAndAFlickAnswers) {
    struct Case {
        const char* what;
        const char* touch;
        const char* richtung;
        bool lost;
    };
    const Case cases[]{
        {"a tap that wobbles", "down 0 0\nmove 2 1\nmove -1 3\nmove 3 -1\nup\nwait 5\n", "0",
         false},
        // Down is right: it answers, and the next task waits.
        {"a 60-unit flick", "down 0 0\nmove 0 -60\nup\nwait 10\n", "0", false},
        {"a 60-unit flick the wrong way", "down 0 0\nmove 0 60\nup\nwait 10\n", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(to_menu + "tap ColorPlay\nwait 10\n" + c.touch);
        auto fields = parse_fields(read_all(dir / ("dump" + std::to_string(runs) + ".json")));
        EXPECT_EQ(fields["Play/RICHTUNG"], c.richtung);
        EXPECT_EQ(fields["Play/Lost"], c.lost ? "true" : "false");
    }
}

} // namespace

namespace {

TEST_F(Window, AMouseTapThatWobblesTwoPixelsLeavesTheTaskWaiting) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    Shot menu = run("wait 5\n", {});
    auto played_before = [](platform::ProfileStore& s) {
        s.set_string("LASTMODE", "00");
        s.set_int("COINS", 120);
    };
    struct Case {
        const char* what;
        const char* moves; // window pixels from where the button went down
        bool decides;
    };
    const Case cases[]{
        {"a 2 px wobble", "1,0 2,1 0,2 -1,1 1,-1", false},
        // 60 canvas units are 34 pixels in the 450 px wide window.
        {"a 34 px flick up", "0,-12 0,-24 0,-34", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The card sits at the centre of the 450 x 800 window.
        std::string dump = play(into_a_game(menu) + "drag 225 400 " + c.moves + " settle close", {},
                                played_before);
        auto fields = parse_fields(dump);
        ASSERT_TRUE(fields.count("Play/RICHTUNG")) << dump.substr(0, 400);
        // Flying, or judged right or wrong.
        bool decided = fields["Play/RICHTUNG"] != "0" || fields["Play/Punkte"] == "1" ||
                       fields["Play/Lost"] == "true";
        EXPECT_EQ(decided, c.decides) << "RICHTUNG " << fields["Play/RICHTUNG"] << ", Punkte "
                                      << fields["Play/Punkte"] << ", Lost " << fields["Play/Lost"];
    }
}

} // namespace

namespace {

// A game that is not the first (the first is a tutorial with all the time in
// the world) in the 450 x 800 window, and the clicks that start it.
void played_before(platform::ProfileStore& s) {
    s.set_string("LASTMODE", "00");
    s.set_int("COINS", 120);
}
std::string start_game(const Shot& menu) {
    return into_a_game(menu);
}

// Flying, or judged right or wrong.
bool answered(std::map<std::string, std::string>& fields) {
    return fields["Play/RICHTUNG"] != "0" || fields["Play/Punkte"] == "1" ||
           fields["Play/Lost"] == "true";
}

TEST_F(Window, EscapePausesAGameAndAClickGoesOnAfterACountIn) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    Shot menu = run("wait 5\n", {});
    struct Case {
        const char* what;
        const char* actions;
        bool answered;
    };
    // A task of this game lasts under 6 s; the count-in about a second.
    const Case cases[]{
        {"paused longer than a task", "key Escape 7 settle", false},
        {"a key during the count-in is no answer",
         "key Escape settle click 10 10 0.2 key Right settle", false},
        // The count-in runs on the clock from the click the game has taken.
        {"after the count-in a key answers",
         "key Escape settle click 10 10 settle 2.5 key Right settle", true},
        {"Escape during the count-in pauses again",
         "key Escape settle click 10 10 0.2 key Escape 7 settle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fields =
            parse_fields(play(start_game(menu) + c.actions + " close", {}, played_before));
        ASSERT_TRUE(fields.count("Play/TimeLeft")) << "not in a game";
        EXPECT_EQ(answered(fields), c.answered)
            << "RICHTUNG " << fields["Play/RICHTUNG"] << ", Punkte " << fields["Play/Punkte"]
            << ", Lost " << fields["Play/Lost"];
        if (!c.answered) {
            EXPECT_GT(std::stof(fields["Play/TimeLeft"]), 0) << "the task's time ran out";
        }
    }
}

TEST_F(Window, EscapeOnTheRecordsScreenGoesBackToTheMenu) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    Shot menu = run("wait 5\n", {});
    std::string records = past_the_bonus(menu, "Menü/RecordsButton") + "settle ";
    for (const char* keys : {"", "key Escape settle "}) {
        SCOPED_TRACE(keys);
        auto objects = parse_dump(play(records + keys + "close"));
        bool on_records = std::any_of(objects.begin(), objects.end(), [](const auto& o) {
            return o.first.rfind("Score/", 0) == 0;
        });
        EXPECT_EQ(on_records, *keys == 0);
        EXPECT_EQ(objects.count("Menü/RecordsButton"), *keys == 0 ? 0u : 1u);
    }
}

TEST_F(Window, RightInTheShopTurnsToTheNextPageAndLeftBack) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    Shot menu = run("wait 5\n", {});
    std::string shop = past_the_bonus(menu, "Menü/ShopButton") + "settle ";
    struct Case {
        const char* keys;
        const char* page;
    };
    // A page turns in half a second or so: 30 rounds of the loop.
    for (Case c :
         {Case{"key Right settle 30 ", "1"}, Case{"key Right settle 30 key d settle 30 ", "2"},
          Case{"key Right settle 30 key Right settle 30 key Left settle 30 ", "1"}}) {
        SCOPED_TRACE(c.keys);
        auto fields = parse_fields(play(shop + c.keys + "close"));
        EXPECT_EQ(fields["Shop/Seite"], c.page);
    }
}

// A PPM that x_pointer.py's grab wrote: what the X server shows of the window.
Shot read_grab(const fs::path& ppm) {
    Shot shot;
    int n = 0;
    unsigned char* data = stbi_load(ppm.string().c_str(), &shot.w, &shot.h, &n, 3);
    if (!data) return shot;
    shot.rgb.assign(data, data + static_cast<std::size_t>(shot.w) * shot.h * 3);
    stbi_image_free(data);
    return shot;
}

// Share of the pixels in a rectangle that differ from another picture's.
float differing(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
    int differ = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            if (!a.pixel(x, y).near(b.pixel(x, y), 6)) ++differ;
    return all ? static_cast<float>(differ) / static_cast<float>(all) : 1;
}

TEST_F(Window, APausedWindowDrawsItselfAgainWhenUncoveredOrShownAgain) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    Shot menu = run("wait 5\n", {});
    fs::path paused = dir / "paused.ppm", uncovered = dir / "uncovered.ppm",
             shown = dir / "shown.ppm";
    play(start_game(menu) + "key Escape settle grab '" + paused.string() +
             "' cover 50 100 300 300 settle uncover settle grab '" + uncovered.string() +
             "' unmap settle map settle grab '" + shown.string() + "' close",
         {}, played_before);
    Shot before = read_grab(paused), after_cover = read_grab(uncovered),
         after_show = read_grab(shown);
    ASSERT_FALSE(before.rgb.empty());
    ASSERT_FALSE(after_cover.rgb.empty());
    ASSERT_FALSE(after_show.rgb.empty());
    // The veil is on screen: a dimmed game and its bright title.
    int bright = 0;
    for (int y = 0; y < before.h; ++y)
        for (int x = 0; x < before.w; ++x)
            if (brightness(before.pixel(x, y)) > 600) ++bright;
    EXPECT_GT(bright, 100) << "no veil title in the paused window";
    EXPECT_LT(differing(after_cover, before, 50, 100, 350, 400), 0.01f)
        << "the covering window's pixels stayed";
    EXPECT_LT(differing(after_show, before, 0, 0, before.w, before.h), 0.01f)
        << "shown again, the window was not drawn";
}

TEST_F(Window, NeverSmallerThanTheSizeEveryScreenIsReadableAt) {
    // Asked for, the size opens at the minimum.
    Shot asked = run("wait 5\n", "EDGEWISE_WINDOW_SIZE=100x100");
    EXPECT_EQ(asked.w, 270);
    EXPECT_EQ(asked.h, 480);
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    // Made smaller from outside, as a window manager that ignores the hint
    // would: it grows back.
    fs::path small = dir / "small.ppm";
    play("settle resize 40 40 settle grab '" + small.string() + "' close");
    Shot grabbed = read_grab(small);
    EXPECT_EQ(grabbed.w, 270);
    EXPECT_EQ(grabbed.h, 480);
}

} // namespace

namespace {

TEST_F(Window, ASecondStartOnTheSameProfileBringsTheRunningWindowForward) {
    if (!have_python()) GTEST_SKIP() << "python3 is not installed";
    fs::path run_dir = dir / "run";
    fs::create_directory(run_dir);
    fs::permissions(run_dir, fs::perms::owner_all);
    fs::path sh = dir / "second.sh", second = dir / "second.txt", code = dir / "code.txt";
    std::string game = "'" + std::string(EDGEWISE_BINARY) + "' --software --profile '" +
                       (dir / "profile.db").string() + "'";
    std::string pointer =
        "python3 '" + std::string(EDGEWISE_SOURCE_DIR) + "/tests/desktop/x_pointer.py' ";
    // The first game hidden; the second, started as a menu would, must not
    // sit behind a message box nobody sees (the timeout ends it if it does).
    std::ofstream(sh) << "export XDG_RUNTIME_DIR='" << run_dir.string() << "'\n"
                      << "export LSAN_OPTIONS=suppressions=" << EDGEWISE_SOURCE_DIR
                      << "/tests/desktop/lsan.supp\n"
                      << game << " &\n"
                      << pointer << "settle unmap settle || kill $!\n"
                      << "timeout 30 " << game << " 2>'" << second.string() << "'\n"
                      << "echo $? >'" << code.string() << "'\n"
                      << pointer << "viewable; shown=$?\n"
                      << pointer << "close || kill $!\n"
                      << "wait $!\nexit $shown\n";
    int display = 200 + static_cast<int>(getpid() % 300) * 3;
    std::string cmd = "xvfb-run -a -n " + std::to_string(display) +
                      " -s '-screen 0 1280x1024x24' sh '" + sh.string() + "' 2>'" +
                      (dir / "first.txt").string() + "'";
    int exit = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        exit = std::system(cmd.c_str());
        if (exit == 0 ||
            read_all(dir / "first.txt").find("Xvfb failed to start") == std::string::npos)
            break;
    }
    EXPECT_EQ(exit, 0) << "the running window was not shown again\n" << read_all(dir / "first.txt");
    EXPECT_EQ(read_all(code), "3\n") << read_all(second);
    EXPECT_NE(read_all(second).find("already running"), std::string::npos) << read_all(second);
    // The socket goes with the game that listened on it.
    for (const auto& e : fs::directory_iterator(run_dir))
        EXPECT_FALSE(e.is_socket()) << e.path() << " is left";
}

} // namespace
