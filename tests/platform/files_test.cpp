#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <platform/files.hpp>
#include <sstream>
#include <support/temp_files.hpp>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {
std::string contents(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p, std::ios::binary).rdbuf();
    return s.str();
}
} // namespace

// A FIFO, a device or a folder must never be opened as if it were a file:
// opening a FIFO blocks the start, reading a folder reads nothing.
TEST(FilesRead, OnlyTheKindsOfFileTheCallerAccepts) {
    TempDir dir("files");
    std::ofstream(dir / "file") << "hello";
    fs::create_symlink(dir / "file", dir / "link");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        platform::Readable accepts;
        bool regular;
        const char* read; // nullptr: an error
    };
    const Case cases[] = {
        {dir / "file", platform::Readable::RegularOnly, true, "hello"},
        {dir / "link", platform::Readable::RegularOnly, true, "hello"},
        {dir / "folder", platform::Readable::RegularOnly, false, nullptr},
        {dir / "folder", platform::Readable::PipesToo, false, nullptr},
        {dir / "fifo", platform::Readable::RegularOnly, false, nullptr},
        {dir / "missing", platform::Readable::RegularOnly, false, nullptr},
        {"/dev/zero", platform::Readable::RegularOnly, false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::is_regular_file(c.path), c.regular) << c.path;
        std::string error;
        auto text = platform::read_file(c.path, 100, error, c.accepts);
        if (c.read) {
            ASSERT_TRUE(text) << c.path << ": " << error;
            EXPECT_EQ(*text, c.read);
        } else {
            EXPECT_FALSE(text) << c.path;
            EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        }
    }
}

TEST(FilesRead, RefusesMoreThanTheLimitAlsoFromAnEndlessDevice) {
    TempDir dir("files");
    std::ofstream(dir / "big") << std::string(101, 'x');
    std::string error;
    EXPECT_FALSE(platform::read_file(dir / "big", 100, error));
    EXPECT_NE(error.find("larger"), std::string::npos);
    EXPECT_TRUE(platform::read_file(dir / "big", 101, error));
    // A character device has no size to check first: the read itself stops.
    error.clear();
    EXPECT_FALSE(platform::read_file("/dev/zero", 1000, error, platform::Readable::PipesToo));
    EXPECT_NE(error.find("larger"), std::string::npos);
}

TEST(FilesAtomicWrite, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempDir dir("files");
    fs::path target = dir / "out.json";
    std::ofstream(target) << "old and longer than the new text";
    EXPECT_EQ(platform::write_file_atomically(target, "new"), "");
    EXPECT_EQ(contents(target), "new");
    // Through a symlink the file is replaced and the link stays.
    fs::create_symlink(target, dir / "link");
    EXPECT_EQ(platform::write_file_atomically(dir / "link", "via link"), "");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(contents(target), "via link");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path))
        ++files;
    EXPECT_EQ(files, 2u);
}

TEST(FilesAtomicWrite, AFailureIsReportedAndKeepsTheOldFile) {
    TempDir dir("files");
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path path;
        const char* why;
    };
    const Case cases[] = {
        {"/dev/full", "no space"},         // a device is written straight through, checked
        {dir / "folder", "folder"},        // never replaced by a file
        {dir / "no" / "such" / "x", "no"}, // no folder to put it in
    };
    for (const Case& c : cases) {
        std::string err = platform::write_file_atomically(c.path, "text");
        EXPECT_NE(err, "") << c.path;
        std::string lower;
        for (char ch : err)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(lower.find(c.why), std::string::npos) << err;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST(FilesAtomicWrite, AWriteCutShortKeepsTheOldFile) {
    TempDir dir("files");
    fs::path target = dir / "keep";
    std::ofstream(target) << "old";
    // A file size limit fails the write part-way, as a full disk would, and
    // also for root.
    struct rlimit was {};
    ::getrlimit(RLIMIT_FSIZE, &was);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    small.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string err = platform::write_file_atomically(target, std::string(100, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, handler);
    EXPECT_NE(err, "");
    EXPECT_EQ(contents(target), "old");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path))
        ++files;
    EXPECT_EQ(files, 1u);
}
