/*
 * Checks where the profile is kept when nobody names one, from the path rule up to the running
 * program. The rule is tested with its inputs passed as arguments, then the step that fills in a
 * missing name, then the session, which must throw without one. After that the real binary runs
 * under a changed environment and has to leave a file in the expected place. The last test reads
 * the project's sources as text, so that the path rule stays in one header.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <shell/data_folder.hpp>
#include <shell/session.hpp>
#include <string>
#include <support/temp_files.hpp>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(DataFolder, XdgDataHomeFirstThenHomeThenTheCurrentFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    // An empty variable counts as unset. With xdg "" and home "/home/p" the path is built from
    // home, and with neither the base is ".". A set xdg replaces home and ".local/share" together.
    const Case cases[]{
        {"/x/data", "/home/p", "/x/data/Edgewise/Edgewise"},
        {"", "/home/p", "/home/p/.local/share/Edgewise/Edgewise"},
        {nullptr, "/home/p", "/home/p/.local/share/Edgewise/Edgewise"},
        {nullptr, "", "./.local/share/Edgewise/Edgewise"},
        {nullptr, nullptr, "./.local/share/Edgewise/Edgewise"},
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from a null pointer, so null gets its own text, which also
        // tells it from an empty value in the trace.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(shell::per_user_data_dir(c.xdg, c.home), fs::path(c.folder));
    }
}

TEST(DataFolder, OnlyAnUnnamedProfileGoesToTheDataFolder) {
    shell::Options o;
    EXPECT_EQ(shell::with_profile_named(o).profile,
              (shell::per_user_data_dir() / "profile.db").string());
    // SQLite's ":memory:" is no file name, so it must pass through without a folder put before it.
    for (const char* given : {":memory:", "/some/where/p.db"}) {
        o.profile = given;
        EXPECT_EQ(shell::with_profile_named(o).profile, given);
    }
}

// The session keeps the profile where the front end says; it has no folder
// of its own to fall back on.
TEST(DataFolder, TheSessionRefusesAProfileNobodyNamed) {
    EXPECT_THROW(shell::Session(shell::Options{}, true, {}), std::invalid_argument);
}

// The headless runner is a native front end: without --profile it keeps the
// profile in the per-user data folder, as the window does.
TEST(DataFolder, TheHeadlessRunnerKeepsAnUnnamedProfileInTheDataFolder) {
    testing_support::TempDir home("data-folder");
    fs::path script = home / "script.txt";
    std::ofstream(script) << "wait 3\n";
    for (bool xdg : {true, false}) {
        SCOPED_TRACE(xdg ? "XDG_DATA_HOME set" : "HOME only");
        fs::path folder = xdg ? home / "xdg" / "Edgewise" / "Edgewise"
                              : home / ".local" / "share" / "Edgewise" / "Edgewise";
        // XDG_DATA_HOME is emptied rather than left out in the second round, because the child
        // would otherwise inherit the value of whoever runs the tests and use that folder.
        std::string env = "HOME='" + home.path.string() + "' " +
                          (xdg ? "XDG_DATA_HOME='" + (home / "xdg").string() + "'"
                               : std::string("XDG_DATA_HOME="));
        std::string cmd = "env " + env + " '" + EDGEWISE_BINARY +
                          "' --headless --seed 1 --script '" + script.string() + "' 2>'" +
                          (home / "err.txt").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        EXPECT_TRUE(fs::is_regular_file(folder / "profile.db")) << folder;
    }
}

// Nothing below the native front ends guesses a platform folder: the guess
// is read in one header, which only the window and the headless runner use.
TEST(DataFolder, OnlyTheNativeFrontEndsGuessIt) {
    const fs::path src = fs::path(EDGEWISE_SOURCE_DIR) / "src";
    // The guess is caught as one string and also as a quoted ".local" joined on as a path
    // component.
    const std::regex guess(R"(XDG_DATA_HOME|\.local/share|\"\.local\")");
    const std::regex use(R"(#include\s*[<"](shell/)?data_folder\.hpp)");
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), src);
        bool header = rel == fs::path("shell/data_folder.hpp");
        // The two exemptions differ: a front end may include the header, but one that spells out
        // the path itself is still reported.
        bool front_end = *rel.begin() == "desktop" || rel == fs::path("shell/headless.cpp");
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            // Comments are cut off first, so prose that mentions the folder is not reported.
            if (line.find("//") != std::string::npos) line = line.substr(0, line.find("//"));
            if ((!header && std::regex_search(line, guess)) ||
                (!front_end && std::regex_search(line, use)))
                found.push_back(rel.string() + ":" + std::to_string(n) + ": " + line);
        }
    }
    for (const auto& f : found)
        ADD_FAILURE() << f;
}

} // namespace
