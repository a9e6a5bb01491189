// The window's place in settings.ini: read back as written, and the player's
// other settings untouched.
#include <fstream>
#include <gtest/gtest.h>
#include <shell/window_place.hpp>
#include <sstream>
#include <support/temp_files.hpp>

namespace {

using shell::WindowPlace;

TEST(WindowPlace, ParsesSoundPlacesOnly) {
    struct Case {
        const char* text;
        std::optional<WindowPlace> place;
    } cases[] = {
        {"450x800+415+112", WindowPlace{450, 800, 415, 112}},
        {"600x900+-1200+-30", WindowPlace{600, 900, -1200, -30}}, // a screen left of the first
        {"180x320+0+0", WindowPlace{180, 320, 0, 0}},
        {"179x800+0+0", std::nullopt}, // below the window's minimum
        {"450x800+0", std::nullopt},
        {"450x800+0+0 ", std::nullopt},
        {"450x800-5+0", std::nullopt},
        {"x800+0+0", std::nullopt},
        {"450x99999+0+0", std::nullopt},
        {"450x800+0+99999999999", std::nullopt}, // out of int range
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::parse_window_place(c.text), c.place) << c.text;
}

TEST(WindowPlace, WritingKeepsTheOtherSettings) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "window=500x900+10+-20\n"},
        {"privacy_url=https://example.org/p\nfont=/f.ttf",
         "privacy_url=https://example.org/p\nfont=/f.ttf\nwindow=500x900+10+-20\n"},
        {"# mine\nwindow=450x800+1+2\nfont=/f.ttf\nwindow=1x1+0+0\n",
         "# mine\nwindow=500x900+10+-20\nfont=/f.ttf\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::with_window_place(c.before, {500, 900, 10, -20}), c.after) << c.before;
}

TEST(WindowPlace, RoundTripsThroughTheFile) {
    testing_support::TempDir dir("window-place");
    auto file = dir / "settings.ini";
    EXPECT_EQ(shell::read_window_place(file), std::nullopt);
    std::ofstream(file) << "font=/f.ttf\nwindow=garbage\n";
    EXPECT_EQ(shell::read_window_place(file), std::nullopt);
    ASSERT_TRUE(shell::write_window_place(file, {640, 960, -5, 40}));
    EXPECT_EQ(shell::read_window_place(file), (WindowPlace{640, 960, -5, 40}));
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(text.str(), "font=/f.ttf\nwindow=640x960+-5+40\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.ini.part"));
}

TEST(WindowPlace, SaysSoWhenTheFileCannotBeWritten) {
    testing_support::TempDir dir("window-place");
    EXPECT_FALSE(
        shell::write_window_place(dir / "no-such-folder" / "settings.ini", {450, 800, 0, 0}));
}

} // namespace
