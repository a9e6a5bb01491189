#include <content/settings.hpp>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <platform/services.hpp>
#include <support/temp_files.hpp>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

const std::vector<platform::SettingKey> keys{
    {"url", "TEST_URL", [](std::string_view v) { return platform::is_web_address(v); }},
    {"name", "TEST_NAME", {}},
};

// An environment of our own, so no test depends on the real one.
platform::Settings::Getenv environment(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

} // namespace

// Settings written the way people write ini files keep the game starting:
// comments on their own lines, blanks, CRLF; a bad value falls back to the
// default with a line in the log.
TEST(SettingsFile, ReadsCommonIniSpellingsAndLogsWhatItLeavesOut) {
    struct Case {
        const char* text;
        const char* url;  // expected, or "" for the default
        const char* name; // expected, or "" for the default
        const char* logged;
    };
    const Case cases[] = {
        {"url=https://a.example/p\nname=Ann\n", "https://a.example/p", "Ann", ""},
        {"url=https://a.example/p\r\nname=Ann\r\n", "https://a.example/p", "Ann", ""},
        {"# comment\n; comment\n  url = https://a.example/p   \n\tname=Ann \t\n",
         "https://a.example/p", "Ann", ""},
        {"name=Ann", "", "Ann", ""}, // no newline at the end
        // A comment after a value is part of the value: a bad address.
        {"url=https://a.example/p   # the page\n", "", "", "not a valid url"},
        {"url=file:///etc/passwd\n", "", "", "not a valid url"},
        {"url=\nname=\n", "", "", ""}, // empty means the default
        {"just words\n", "", "", "line 1: not key=value"},
        {"name=Ann\ncolour=red\n", "", "Ann", "line 2: unknown key 'colour'"},
        {"url=https://a.example/p\nurl=ftp://b\n", "", "", "line 2"},
    };
    for (const Case& c : cases) {
        TempDir dir("settings");
        std::ofstream(dir / "my.ini", std::ios::binary) << c.text;
        platform::Log log;
        auto s = platform::Settings::load(dir / "my.ini", keys, log, environment({}));
        EXPECT_EQ(s.get("url", "default"), *c.url ? c.url : "default") << c.text;
        EXPECT_EQ(s.get("name", "default"), *c.name ? c.name : "default") << c.text;
        if (*c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << c.text;
        else
            EXPECT_TRUE(log.lines().empty()) << c.text << ": " << log.lines().front();
    }
}

TEST(SettingsFile, TheEnvironmentOverridesTheFileWithTheSameChecks) {
    TempDir dir("settings");
    std::ofstream(dir / "my.ini") << "url=https://file.example/\nname=File\n";
    platform::Log log;
    auto s = platform::Settings::load(
        dir / "my.ini", keys, log,
        environment({{"TEST_URL", "javascript:alert(1)"}, {"TEST_NAME", "Env"}}));
    EXPECT_EQ(s.get("name"), "Env");
    EXPECT_EQ(s.get("url", "default"), "default");
    EXPECT_TRUE(log.contains("TEST_URL"));
    // An empty variable leaves the file's value, as it always has.
    auto empty =
        platform::Settings::load(dir / "my.ini", keys, log, environment({{"TEST_NAME", ""}}));
    EXPECT_EQ(empty.get("name"), "File");
}

// A FIFO or a folder where the file should be must not hang or stop the start.
TEST(SettingsFile, OnlyARegularFileIsOpened) {
    TempDir dir("settings");
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.ini");
    for (const char* name : {"fifo.ini", "folder.ini", "missing.ini"}) {
        platform::Log log;
        auto s =
            platform::Settings::load(dir / name, keys, log, environment({{"TEST_NAME", "Env"}}));
        EXPECT_EQ(s.get("name"), "Env") << name;
        EXPECT_EQ(log.lines().empty(), std::string(name) == "missing.ini") << name;
    }
}

TEST(GameSettings, ReadmeExampleAndTheGameNames) {
    TempDir dir("settings");
    std::ofstream(dir / "font.ttf") << "not checked here";
    // The example in the README, with the font path made real.
    std::ofstream(dir / "settings.ini") << "# the shop's privacy-policy page (http or https only)\n"
                                           "privacy_url=https://example.org/privacy\n"
                                           "# another font for the window\n"
                                           "font="
                                        << (dir / "font.ttf").string() << "\n";
    platform::Log log;
    auto s = content::load_settings(dir.path, log, environment({}));
    EXPECT_EQ(content::privacy_url(s), "https://example.org/privacy");
    EXPECT_EQ(content::font_path(s), (dir / "font.ttf").string());
    EXPECT_TRUE(log.lines().empty());

    // An address that is no web page is a bad value: the default address. A
    // font path is passed on; the window checks the file and says so on screen.
    auto folder = content::load_settings(
        {}, log,
        environment({{"EDGEWISE_FONT", dir.path.string()}, {"EDGEWISE_PRIVACY_URL", "x"}}));
    EXPECT_EQ(content::font_path(folder), dir.path.string());
    EXPECT_EQ(content::privacy_url(folder), content::default_privacy_url);
    EXPECT_TRUE(log.contains("EDGEWISE_PRIVACY_URL"));
}

TEST(GameSettings, MuteAndReducedMotionFromTheFileOrTheEnvironment) {
    struct Case {
        const char* file;
        std::map<std::string, std::string> env;
        bool muted, reduced;
    };
    const Case cases[]{
        {"", {}, false, false},
        {"mute=1\nreduced_motion=1\n", {}, true, true},
        {"mute=1\n", {{"EDGEWISE_MUTE", "0"}}, false, false},
        {"", {{"EDGEWISE_MUTE", "1"}, {"EDGEWISE_REDUCED_MOTION", "1"}}, true, true},
        // Only 0 and 1 are values; anything else is logged and left at the default.
        {"mute=yes\n", {{"EDGEWISE_REDUCED_MOTION", "on"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir("settings");
        std::ofstream(dir / "settings.ini") << c.file;
        platform::Log log;
        auto s = content::load_settings(dir.path, log, environment(c.env));
        EXPECT_EQ(content::muted(s), c.muted);
        EXPECT_EQ(content::reduced_motion(s), c.reduced);
    }
}
