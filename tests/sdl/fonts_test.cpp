// Regression tests for a font setting that names something that is no font:
// the game falls back to the default font and says why, and never hangs on a
// FIFO or reads a huge file whole.
#include <fstream>
#include <gtest/gtest.h>
#include <sdl/fonts.hpp>
#include <support/temp_files.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Starts like a TrueType face; enough for the file check.
const std::string fake_face = std::string("\x00\x01\x00\x00", 4) + std::string(60, 'f');

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the caller's next line reads it. An existing file is replaced.
void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST(FontFile, OnlyARegularFontFileOfSaneSizeIsRead) {
    TempDir dir("fonts");
    write(dir / "good.ttf", fake_face);
    write(dir / "empty.ttf", "");
    write(dir / "text.ttf", "this is not a font, only a text long enough");
    fs::create_directory(dir / "folder.ttf");
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo((dir / "fifo.ttf").c_str(), 0600), 0);
    // A link has to be judged by what it points to: this one must pass just as good.ttf does.
    fs::create_symlink(dir / "good.ttf", dir / "link.ttf");
    // Sparse: larger than any font, yet it takes no disk.
    {
        // The content starts like a good face, so size is the one reason left to refuse it. The
        // stream is closed before the file is stretched to one byte over the limit.
        std::ofstream(dir / "huge.ttf", std::ios::binary) << fake_face;
        fs::resize_file(dir / "huge.ttf", sdl::max_font_bytes + 1);
    }
    struct Case {
        const char* name;
        const char* problem; // empty: read
    };
    const Case cases[] = {
        {"good.ttf", ""},
        {"link.ttf", ""},
        {"missing.ttf", "no such file"},
        {"empty.ttf", "empty"},
        {"folder.ttf", "folder"},
        {"fifo.ttf", "not a regular file"},
        {"text.ttf", "not a TrueType or OpenType font"},
        {"huge.ttf", "larger than any font"},
    };
    // Read onto the heap, or mapped: the same files pass and fail alike.
    for (bool map : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (map ? ", mapped" : ", read"));
            sdl::FontBytes bytes;
            // The returned text is the verdict: empty when the file was read, otherwise the reason
            // it was not.
            std::string why =
                sdl::read_font_file((dir / c.name).string(), bytes, sdl::max_font_bytes, map);
            if (*c.problem == 0) {
                EXPECT_EQ(why, "");
                EXPECT_EQ(bytes.view(), fake_face);
            } else {
                // Matching a part of the message leaves the rest of its wording free. A refused
                // file must also leave the buffer empty, so that a caller cannot take leftovers
                // for a font.
                EXPECT_NE(why.find(c.problem), std::string::npos) << why;
                EXPECT_TRUE(bytes.empty()) << "nothing read";
            }
        }
}

// Each test gets its own folder holding a complete default font. The endings "regular" and "bold"
// let a test tell from the bytes which of the two faces was chosen.
struct Fonts : ::testing::Test {
    TempDir dir{"fonts"};
    // Members are initialised in the order they are declared, so this has to stay below dir. It is
    // just the path, with a closing slash; SetUp creates the folder.
    std::string default_dir = (dir / "default").string() + "/";
    void SetUp() override {
        fs::create_directory(dir / "default");
        write(dir / "default" / "DejaVuSans.ttf", fake_face + "regular");
        write(dir / "default" / "DejaVuSans-Bold.ttf", fake_face + "bold");
    }
};

// Falling back is not a failure: error stays empty and both default faces are loaded, while
// problem names the rejected setting and what is used instead.
TEST_F(Fonts, AnUnusableFontSettingFallsBackToTheDefaultAndSaysWhy) {
    fs::create_directory(dir / "a folder");
    sdl::FontChoice c = sdl::choose_fonts((dir / "a folder").string(), default_dir);
    EXPECT_EQ(c.error, "");
    EXPECT_EQ(c.files.regular.view(), fake_face + "regular");
    EXPECT_EQ(c.files.bold.view(), fake_face + "bold");
    EXPECT_NE(c.problem.find("a folder"), std::string::npos) << c.problem;
    EXPECT_NE(c.problem.find("default font"), std::string::npos) << c.problem;
}

// The file holds the same bytes that pass the file check above, so the refusal comes from the
// callback. That callback refuses everything, and the default face must still be returned.
TEST_F(Fonts, AFaceTheFontLibraryRefusesFallsBackToo) {
    write(dir / "broken.ttf", fake_face);
    sdl::FontChoice c = sdl::choose_fonts((dir / "broken.ttf").string(), default_dir,
                                          [](std::string_view) { return false; });
    EXPECT_EQ(c.files.regular.view(), fake_face + "regular");
    EXPECT_NE(c.problem.find("cannot open"), std::string::npos) << c.problem;
}

// With a usable setting the bold face stays empty even though a default bold file exists. An empty
// setting means no choice was made, so the default loads without a problem being reported.
TEST_F(Fonts, AGoodFontSettingIsUsedAloneAndTheDefaultOnlyWithoutOne) {
    write(dir / "mine.ttf", fake_face + "mine");
    sdl::FontChoice mine = sdl::choose_fonts((dir / "mine.ttf").string(), default_dir,
                                             [](std::string_view) { return true; });
    EXPECT_EQ(mine.problem, "");
    EXPECT_EQ(mine.files.regular.view(), fake_face + "mine");
    EXPECT_TRUE(mine.files.bold.empty()) << "a configured face is drawn bold, not mixed";

    sdl::FontChoice none = sdl::choose_fonts("", default_dir);
    EXPECT_EQ(none.problem, "");
    EXPECT_EQ(none.files.regular.view(), fake_face + "regular");
}

// The bold default is still there; losing the regular face alone is enough for an error, and the
// text must name the package that supplies it.
TEST_F(Fonts, WithoutTheDefaultFontThereIsAnError) {
    fs::remove(dir / "default" / "DejaVuSans.ttf");
    sdl::FontChoice c = sdl::choose_fonts("", default_dir);
    EXPECT_NE(c.error.find("fonts-dejavu-core"), std::string::npos) << c.error;
}

} // namespace
