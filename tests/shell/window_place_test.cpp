// The window's place in settings.ini: read back as written, and the player's
// other settings untouched.
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <platform/services.hpp>
#include <shell/window_place.hpp>
#include <sstream>
#include <support/temp_files.hpp>
#include <sys/stat.h>

namespace {

using shell::WindowPlace;

// The parser is tried alone, with no file involved. The form is width x height + x + y, where each
// plus is a separator and the number behind it may carry its own minus: "+-30" reads as -30, while
// "-5" without the plus is refused. The whole text must match, so even one trailing space gives no
// place.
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
    // The text is added to the message because all cases fail on the same line.
    for (const Case& c : cases)
        EXPECT_EQ(shell::parse_window_place(c.text), c.place) << c.text;
}

// This works on the settings text alone. An existing window line is replaced where it stands and
// later ones are dropped, so exactly one is left. Without one, the line goes to the end, and a
// last line that lacks its newline, like "font=/f.ttf", gets it first so that the two do not run
// together.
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
    // A file that does not exist yet reads as no place.
    EXPECT_EQ(shell::read_window_place(file), std::nullopt);
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the next read.
    std::ofstream(file) << "font=/f.ttf\nwindow=garbage\n";
    EXPECT_EQ(shell::read_window_place(file), std::nullopt);
    ASSERT_TRUE(shell::write_window_place(file, {640, 960, -5, 40}));
    EXPECT_EQ(shell::read_window_place(file), (WindowPlace{640, 960, -5, 40}));
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    // The garbage line was replaced in place, and -5 is written behind its plus, in the same form
    // the parser accepts.
    EXPECT_EQ(text.str(), "font=/f.ttf\nwindow=640x960+-5+40\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.ini.part"));
}

// The parent folder is missing and the writer does not create it; the failure comes back as false.
TEST(WindowPlace, SaysSoWhenTheFileCannotBeWritten) {
    testing_support::TempDir dir("window-place");
    EXPECT_FALSE(
        shell::write_window_place(dir / "no-such-folder" / "settings.ini", {450, 800, 0, 0}));
}

// settings.ini is read through the checked reader: what is not a regular file
// of a sane size is no place and is never replaced, and nothing blocks.
TEST(WindowPlace, ASettingsFileThatIsNoFileGivesNoPlaceAndIsLeftAlone) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"a dangling link", [](const fs::path& f) { fs::create_symlink(f.string() + ".gone", f); }},
        {"a file over the size limit",
         [](const fs::path& f) {
             // The first line would be a sound place by itself, so only the size can make the read
             // give none. The filler alone is as long as the limit, and the 19 bytes of the first
             // line take the file over it.
             std::ofstream(f) << "window=450x800+1+2\n"
                              << std::string(platform::Settings::max_file_bytes, '#');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir("window-place");
        auto file = dir / "settings.ini";
        c.make(file);
        // symlink_status looks at the link itself and not at its target, so a link replaced by a
        // regular file would show, and a dangling link still has a type to compare.
        auto kind = fs::symlink_status(file).type();
        // On a thread, so that a read that blocks fails here instead of
        // hanging the suite: a writer that opens and closes the FIFO ends it.
        auto read = std::async(std::launch::async, [&] { return shell::read_window_place(file); });
        if (read.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // The failure is not fatal, because the reader must still be released: leaving the
            // test here would wait for the thread in the destructor of the future.
            ADD_FAILURE() << "the read blocked";
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(read.get(), std::nullopt);
        auto write = std::async(std::launch::async, [&] {
            return shell::write_window_place(file, {640, 960, 0, 0});
        });
        if (write.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the write blocked";
            ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_FALSE(write.get());
        EXPECT_EQ(fs::symlink_status(file).type(), kind);
        EXPECT_FALSE(fs::exists(dir / "settings.ini.part"));
    }
}

} // namespace
