#include <algorithm>
#include <content/scenes.hpp>
#include <content/settings.hpp>
#include <gtest/gtest.h>
#include <map>
#include <profile/options.hpp>
#include <settings/einstellungen.hpp>
#include <sstream>
#include <support/test_game.hpp>

namespace {

using testing_support::TestGame;

// Opening is a separate step and not part of construction, so that a test can first change the
// store, the motor or the profile files.
struct SettingsGame : TestGame {
    void open() { start(content::scene::settings.index); }
    settings::Einstellungen& ctl() const {
        return controller<settings::Einstellungen>(content::scene::settings.index);
    }
    // The settings scene must be loaded, as its pointer is used unchecked. A name that is absent
    // or is no text gives "<missing>", which fails a comparison with a readable message and does
    // not crash.
    std::string text(std::string_view name) const {
        auto* t =
            dynamic_cast<platform::Text*>(game->scene(content::scene::settings.index)->find(name));
        return t ? t->text : "<missing>";
    }
    // An absent object counts as not shown, so a false result alone does not prove that the object
    // exists.
    bool shown(std::string_view name) const {
        auto* o = game->scene(content::scene::settings.index)->find(name);
        return o && o->visible();
    }
};

// Ties a stored key to the operation that flips it and the text that shows it. The default must be
// 0 or 1, because the tests get the other value as 1 minus it.
struct Row {
    std::string_view key;
    const char* operation;
    const char* value_text;
    const char* default_shown;
    const char* other_shown;
    int default_value;
};

const Row rows[] = {
    {profile::opt_sound, "SoundToggle", "SoundValue", "On", "Off", 1},
    {profile::opt_haptics, "HapticsToggle", "HapticsValue", "On", "Off", 1},
    {profile::opt_motion, "MotionToggle", "MotionValue", "Full", "Reduced", 0},
    {profile::opt_cue, "CueToggle", "CueValue", "Off", "On", 0},
    {profile::opt_textsize, "TextSizeToggle", "TextSizeValue", "Normal", "Large", 0},
};

TEST(Settings, EachRowShowsItsDefaultItsStoredValueAndAValueTheGameNeverWritesAsTheDefault) {
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key));
        // -1 stands for nothing stored and 7 for a value no toggle writes. With a default of 1 the
        // four runs are -1, 1, 0 and 7, and only 0 may show the other text.
        for (int stored : {-1, r.default_value, 1 - r.default_value, 7}) {
            SettingsGame g;
            if (stored >= 0) g.store.set_int(r.key, stored);
            g.open();
            g.frame();
            bool other = stored == 1 - r.default_value;
            EXPECT_EQ(g.text(r.value_text), other ? r.other_shown : r.default_shown)
                << "stored " << stored;
        }
    }
}

TEST(Settings, ATapWritesTheKeyAtOnceAndASecondTapTurnsItBack) {
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key));
        SettingsGame g;
        g.open();
        g.frame();
        ASSERT_TRUE(g.tap(r.operation));
        // The fallback of -1 is neither value of a toggle, so a key that was not written cannot
        // pass. The check comes before the next frame, which is what "at once" means here.
        EXPECT_EQ(g.store.get_int(r.key, -1), 1 - r.default_value);
        g.frame();
        EXPECT_EQ(g.text(r.value_text), r.other_shown) << "shown without leaving the screen";
        // The second tap finds the key stored, where the first found it missing, so both ways of
        // reading the current value are used.
        ASSERT_TRUE(g.tap(r.operation));
        EXPECT_EQ(g.store.get_int(r.key, -1), r.default_value);
        g.frame();
        EXPECT_EQ(g.text(r.value_text), r.default_shown);
    }
}

TEST(Settings, TheVibrationRowShowsOnlyWhereThereIsAMotor) {
    for (bool motor : {true, false}) {
        SettingsGame g;
        g.haptics.has_motor = motor;
        g.open();
        g.frame();
        EXPECT_EQ(g.shown("HapticsRow"), motor);
    }
}

TEST(Settings, ResetNeedsASecondDifferentTap) {
    SettingsGame g;
    g.open();
    g.frame();
    EXPECT_FALSE(g.shown("ResetConfirmButton"));
    // The tap reports failure while the button is hidden, so the operation cannot be reached
    // without the question.
    EXPECT_FALSE(g.tap("ResetConfirm")) << "no confirmation to press before asking";

    // The same place twice is not a confirmation.
    ASSERT_TRUE(g.tap("ResetPress"));
    ASSERT_TRUE(g.tap("ResetPress"));
    EXPECT_TRUE(g.profile_files.requests.empty());

    // Anything else in between takes the question back.
    ASSERT_TRUE(g.tap("SoundToggle"));
    EXPECT_FALSE(g.shown("ResetConfirmButton"));
    EXPECT_TRUE(g.profile_files.requests.empty());

    // The toggle took the question back, so it has to be asked again before the confirmation can
    // be tapped.
    ASSERT_TRUE(g.tap("ResetPress"));
    ASSERT_TRUE(g.tap("ResetConfirm"));
    // Comparing the whole list also shows that the earlier taps sent nothing and that the
    // confirmation sent just one request.
    EXPECT_EQ(g.profile_files.requests, std::vector<std::string>{"reset"});
    EXPECT_EQ(g.text("Status"), "reset done");
    EXPECT_FALSE(g.shown("ResetConfirmButton"));
}

TEST(Settings, ExportAndImportSayWhatHappened) {
    for (bool fail : {false, true}) {
        SettingsGame g;
        g.profile_files.fail = fail;
        g.open();
        g.frame();
        ASSERT_TRUE(g.tap("ExportPress"));
        EXPECT_EQ(g.text("Status"), fail ? "export failed" : "export done");
        ASSERT_TRUE(g.tap("ImportPress"));
        EXPECT_EQ(g.text("Status"), fail ? "import failed" : "import done");
        // Both requests are recorded even when they fail, so the failure texts come from the
        // answer and not from a request left out.
        EXPECT_EQ(g.profile_files.requests, (std::vector<std::string>{"export", "import"}));
    }
}

// What a player needs of these messages is the file name at their end: the
// whole message shows, in lines the canvas holds, below the rows.
TEST(Settings, AMessageNamingAFileIsWrappedWholeBelowTheRows) {
    const char* messages[]{
        "Saved a copy as profile-export-2026-12-23-120000.db",
        "Imported profile-export-2026-12-23-120000.db; the old profile is kept as "
        "profile.db.before-import-2026-12-23-120000",
        "Started afresh; the old profile is kept as profile.db.reset-2026-12-23-120000",
    };
    // Wrapping may put line breaks in the text, so spaces and breaks are dropped from both sides;
    // any other character lost or added still shows.
    auto squeezed = [](std::string s) {
        std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; });
        return s;
    };
    for (bool large : {false, true})
        for (bool motor : {false, true})
            for (const char* message : messages) {
                SCOPED_TRACE(std::string(large ? "large" : "normal") + (motor ? ", motor" : "") +
                             ": " + message);
                // A new game for each of the twelve combinations: the text size changes the font
                // and the motor decides whether the vibration row shows, and both can move or
                // resize what is measured below.
                SettingsGame g;
                g.store.set_int(profile::opt_textsize, large ? 1 : 0);
                g.haptics.has_motor = motor;
                g.profile_files.message = message;
                g.open();
                g.frame();
                ASSERT_TRUE(g.tap("ExportPress"));
                auto* status = dynamic_cast<platform::Text*>(
                    g.game->scene(content::scene::settings.index)->find("Status"));
                ASSERT_NE(status, nullptr);
                EXPECT_EQ(squeezed(status->text), squeezed(message)) << "nothing is left out";
                std::vector<std::string> lines;
                std::istringstream in(status->text);
                for (std::string line; std::getline(in, line);)
                    lines.push_back(line);
                // The text was just found to be the message and nothing else, so a second line
                // means the message itself was broken.
                ASSERT_GT(lines.size(), 1u);
                // Even all in digits, the widest the font draws, a line
                // stays inside the canvas.
                for (const std::string& line : lines)
                    EXPECT_LE(static_cast<float>(line.size()) * 0.64f * status->font_size,
                              platform::canvas_width)
                        << line;
                // The lines in their box, the box under the last row and
                // above the canvas's foot; asked to confirm a reset, under
                // the confirmation.
                auto fits_below = [&](const char* above) {
                    platform::Object* row =
                        g.game->scene(content::scene::settings.index)->find(above);
                    ASSERT_NE(row, nullptr);
                    // The number of lines is the breaks plus one, each 1.17 times the font size
                    // high: three lines at size 20 need 70.2.
                    float lines_high =
                        static_cast<float>(
                            std::count(status->text.begin(), status->text.end(), '\n') + 1) *
                        1.17f * status->font_size;
                    EXPECT_GE(status->size.y, lines_high) << above;
                    // Positions are centres and y grows upwards, so the top of the box must not be
                    // above the bottom of the row. A box 100 high at -300 has its top at -250.
                    EXPECT_LE(status->world_position().y + status->size.y / 2,
                              row->world_position().y - row->size.y / 2)
                        << above;
                    // The canvas is centred on 0, so its foot lies at minus half its height.
                    EXPECT_GE(status->world_position().y - status->size.y / 2,
                              -platform::canvas_height / 2)
                        << above;
                };
                fits_below("ResetRow");
                ASSERT_TRUE(g.tap("ResetPress"));
                // The same text object is measured again after the tap, as the question may have
                // changed its text, size or place.
                fits_below("ResetConfirmButton");
            }
}

// The message names only the file while the path is set apart from it, so the copied text shows
// which of the two was taken.
TEST(Settings, ATapOnAMessageCopiesTheWholePathItNames) {
    const std::string path = "/home/player/.local/share/Edgewise/Edgewise/"
                             "profile-export-2026-12-23-120000.db";
    struct Case {
        const char* what;
        bool clipboard, fail;
        bool offered;
    };
    // An offer needs both a clipboard and an export that worked; each of the other two cases lacks
    // one of them.
    for (Case c : {Case{"a clipboard", true, false, true}, Case{"none", false, false, false},
                   Case{"a failed export", true, true, false}}) {
        SCOPED_TRACE(c.what);
        SettingsGame g;
        g.profile_files.clipboard = c.clipboard;
        g.profile_files.fail = c.fail;
        g.profile_files.message = "Saved a copy as profile-export-2026-12-23-120000.db";
        g.profile_files.path = path;
        g.open();
        g.frame();
        ASSERT_TRUE(g.tap("ExportPress"));
        EXPECT_EQ(g.shown("StatusButton"), c.offered);
        EXPECT_EQ(g.text("Status").find("Tap here") != std::string::npos, c.offered)
            << g.text("Status");
        // Without an offer the tap itself must fail, and the list of copied texts stays empty.
        EXPECT_EQ(g.tap("CopyPathPress"), c.offered);
        EXPECT_EQ(g.profile_files.copied,
                  c.offered ? std::vector<std::string>{path} : std::vector<std::string>{});
        if (!c.offered) continue;
        // Position 0 means that the message starts with the word, not just that it contains it.
        EXPECT_EQ(g.text("Status").find("Copied"), 0u) << g.text("Status");
        EXPECT_FALSE(g.shown("StatusButton")) << "copied once, the offer goes";
        // The rows stay where they were: the button lies below them.
        ASSERT_TRUE(g.tap("ExportPress"));
        // The second export brings a new message first, so this tap is made with a message on the
        // screen.
        ASSERT_TRUE(g.tap("ResetPress"));
        EXPECT_FALSE(g.shown("StatusButton")) << "no copy offer over the reset's question";
    }
}

TEST(Settings, ReachedFromTheMenuAndLeftByTheBackButtonOrTheBackKey) {
    for (bool key : {false, true}) {
        SettingsGame g;
        g.start();
        g.frame();
        // The result is left unchecked on purpose, as the tap only clears the way to the menu.
        g.tap("ContinuePressed"); // a first start shows the bonus panel
        g.frame();
        ASSERT_TRUE(g.tap("OpenSettings"));
        g.frame();
        ASSERT_NE(g.scene(content::scene::settings.index), nullptr);
        if (key) {
            g.game->input().press_back();
            // The key press is only handed to the input; the frames that follow let the game act
            // on it.
            g.frames(2);
        } else {
            ASSERT_TRUE(g.tap("backpressed"));
        }
        g.frame();
        EXPECT_EQ(g.scene(content::scene::settings.index), nullptr);
        EXPECT_NE(g.scene(content::scene::menu.index), nullptr);
    }
}

TEST(Settings, ThePrivacyPageOpensFromHereToo) {
    SettingsGame g;
    g.open();
    g.frame();
    ASSERT_TRUE(g.tap("PrivacyPress"));
    ASSERT_EQ(g.opened.size(), 1u);
    EXPECT_EQ(g.opened[0], content::privacy_url(g.settings));
}

// Large text grows a text by the large factor where its box leaves room, and
// never past the box; every scene is built the same way.
TEST(Settings, LargeTextGrowsTextsThatHaveRoomAndNoTextBeyondItsBox) {
    // Each call builds a game of its own with the option stored before the scene starts, so the
    // sizes are those of a scene opened that way. They are keyed by name; where texts share one,
    // the last is kept.
    auto fonts = [](bool large, int scene) {
        SettingsGame g;
        g.store.set_int(profile::opt_textsize, large ? 1 : 0);
        g.start(scene);
        g.frame();
        std::map<std::string, std::pair<float, platform::Vec3>> out;
        for (const auto& o : g.game->scene(scene)->objects())
            if (auto* t = dynamic_cast<const platform::Text*>(o.get()))
                out[t->name()] = {t->font_size, t->size};
        return out;
    };
    for (const auto& id : content::all_scenes) {
        SCOPED_TRACE(std::string(id.name));
        auto normal = fonts(false, id.index), large = fonts(true, id.index);
        // Equal counts guard the lookup below, which throws if a name is absent from the large
        // scene.
        ASSERT_EQ(normal.size(), large.size());
        int grown = 0;
        for (const auto& [name, n] : normal) {
            float l = large.at(name).first;
            EXPECT_GE(l, n.first) << name << " shrank";
            // The small margin allows for rounding in the product of two floats.
            EXPECT_LE(l, n.first * profile::large_text_scale + 1e-3f) << name;
            // Only growth near the full factor counts: a text of size 40 must pass 46, so one held
            // back by a tight box does not.
            if (l > n.first * 1.15f) ++grown;
        }
        EXPECT_GT(grown, 0) << "no text of the scene grew";
    }
    // One that has room: the menu's title.
    EXPECT_FLOAT_EQ(fonts(true, content::scene::menu.index).at("Title").first,
                    fonts(false, content::scene::menu.index).at("Title").first * 1.2f);
}

// The screen where the player turns large text on shows it at once, and the
// same as when it is opened again; turned off, it is back to normal.
TEST(Settings, TurningLargeTextOnOrOffResizesThisScreenAtOnce) {
    auto sizes = [](const TestGame& g) {
        std::map<std::string, float> out;
        for (const auto& o : g.game->scene(content::scene::settings.index)->objects())
            if (auto* t = dynamic_cast<const platform::Text*>(o.get()))
                out[t->name()] = t->font_size;
        return out;
    };
    auto opened_with = [&](bool large) {
        SettingsGame g;
        g.store.set_int(profile::opt_textsize, large ? 1 : 0);
        g.open();
        g.frame();
        return sizes(g);
    };
    const auto normal = opened_with(false), large = opened_with(true);
    // Were the two maps equal, the comparisons below could not tell whether the toggle did
    // anything.
    ASSERT_NE(normal, large);

    // Nothing is stored for the text size, so this game starts at normal and the first tap turns
    // large text on.
    SettingsGame g;
    g.open();
    g.frame();
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "turned on" : "turned off");
        ASSERT_TRUE(g.tap("TextSizeToggle"));
        g.frame();
        EXPECT_EQ(g.text("TextSizeValue"), on ? "Large" : "Normal");
        // The sizes are compared exactly, on a scene that was never reopened. Turning the option
        // off must give back the very same numbers, with no rounding left from growing and
        // shrinking.
        EXPECT_EQ(sizes(g), on ? large : normal);
    }
}

} // namespace
